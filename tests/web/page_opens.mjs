// The page opened as a visitor opens it, from a folder below the host's
// root as GitHub Pages serves a project: its run is over with no console
// error and no request to another host, it keeps nothing in the browser,
// all it loads stays under 1 MB, it names the project's version, and every
// link of its own leads somewhere;
// opened as a file, which cannot run it, it says so; and a run that fails
// is shown as failed.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import test from "node:test";
import { pathToFileURL } from "node:url";

import { browser, openPage, place, serve } from "./support.mjs";

test("the page opens cleanly, from its own folder alone", async (t) => {
  const site = await serve(t, place("SITE"), { prefix: "/rodheat/" });
  const { context, page, problems } = await browser(t, site.origin);
  assert.equal(await openPage(page, site.url), "done", await page.textContent("#run-status"));
  // The checker is loaded beside the run.
  await page.waitForSelector("html[data-programs]");
  assert.equal(await page.evaluate(() => document.documentElement.dataset.programs), "loaded");

  assert.deepEqual(problems, []);
  const notServed = site.requests.filter((r) => r.status !== 200).map((r) => r.path);
  assert.deepEqual(notServed, []);
  assert.deepEqual(
    site.requests.filter((r) => r.headers.cookie !== undefined).map((r) => r.path),
    [],
    "a request carried a cookie",
  );
  assert.deepEqual(await context.cookies(), []);
  const kept = await page.evaluate(() => [document.cookie, localStorage.length, sessionStorage.length]);
  assert.deepEqual(kept, ["", 0, 0], "the page keeps something in the browser");

  const loaded = site.requests.reduce((sum, r) => sum + r.bytes, 0);
  assert.ok(loaded < 1_000_000, `the page loaded ${loaded} bytes`);
  // The page and the two programs at least: not an empty success.
  for (const file of ["/rodheat/", "/rodheat/rodheat.wasm", "/rodheat/rodheat_verify.wasm"])
    assert.ok(site.requests.some((r) => r.path === file), `${file} was not loaded`);
});

test("the page names the project's version, and every placeholder of its source is filled in", async () => {
  const cmake = readFileSync(join(place("SOURCE_DIR"), "CMakeLists.txt"), "utf8");
  const version = cmake.match(/project\(rodheat VERSION ([\d.]+)/)[1];
  const html = readFileSync(join(place("SITE"), "index.html"), "utf8");
  assert.doesNotMatch(html, /@[A-Z_]+@/);
  assert.match(html, new RegExp(`rodheat ${version.replaceAll(".", "\\.")}, free software`));
});

test("the page's own links lead to files of its folder", async (t) => {
  const site = await serve(t, place("SITE"), { prefix: "/rodheat/" });
  const { page } = await browser(t, site.origin);
  await openPage(page, site.url);
  const links = await page.$$eval("a[href]", (as) => as.map((a) => a.href).filter((h) => !h.startsWith("blob:")));
  assert.ok(links.length > 0);
  for (const link of links.filter((l) => new URL(l).origin === site.origin)) {
    const response = await fetch(link);
    assert.equal(response.status, 200, link);
  }
});

test("opened as a file, the page says it must be served", async (t) => {
  const { page } = await browser(t, "null");
  assert.equal(await openPage(page, pathToFileURL(`${place("SITE")}/index.html`).href), "failed");
  assert.match(await page.textContent("#run-status"), /serve its folder/);
});

// The checker served in the run's place: run with no argument, it cannot
// read Zapis.txt in its empty folder and exits with status 1.
test("a run that fails is shown as failed, with what it printed", async (t) => {
  const site = place("SITE");
  const swapped = { "rodheat.js": "rodheat_verify.js", "rodheat.wasm": "rodheat_verify.wasm" };
  const server = await serve(t, site, {
    change: (path, bytes) => (swapped[path] ? readFileSync(join(site, swapped[path])) : bytes),
  });
  const { page } = await browser(t, server.origin);
  assert.equal(await openPage(page, server.url), "failed");
  assert.match(await page.textContent("#run-status"), /status 1\b/);
  assert.match(await page.textContent("#run pre"), /Zapis\.txt/);
  assert.equal(await page.textContent("#zapis-sha256"), "");
  assert.equal(await page.getAttribute("#download", "href"), null);
});
