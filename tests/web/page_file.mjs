// The run's file: the page shows the SHA-256 sum of the approved file as
// its run's and as the reference, says they agree, also where the browser
// offers no digest of its own, and its download is the approved file byte
// for byte; a page given another reference says they differ.
import assert from "node:assert/strict";
import test from "node:test";

import { approvalCheck, approvedBytes, browser, openPage, place, scratch, serve, sha256 } from "./support.mjs";

test("the run's SHA-256 sum is the approved file's, and the page says so", async (t) => {
  const approved = sha256(await approvedBytes());
  const site = await serve(t, place("SITE"));
  const { page, problems } = await browser(t, site.origin);
  assert.equal(await openPage(page, site.url), "done");
  assert.equal(await page.textContent("#zapis-sha256"), approved);
  assert.equal((await page.textContent("#reference-sha256")).trim(), approved);
  assert.deepEqual(await page.$eval("#agreement", (p) => [...p.classList]), ["agreement", "same"]);
  assert.deepEqual(problems, []);
});

test("the download is the approved Zapis.txt", async (t) => {
  const site = await serve(t, place("SITE"));
  const { page } = await browser(t, site.origin);
  await openPage(page, site.url);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
  assert.equal(download.suggestedFilename(), "Zapis.txt");
  const file = `${await scratch(t)}/Zapis.txt`;
  await download.saveAs(file);
  const check = await approvalCheck("Zapis.txt", file);
  assert.ok(check.same, check.said);
});

test("a reference the run does not match is called different", async (t) => {
  const approved = sha256(await approvedBytes());
  const other = approved.replace(/^./, (c) => (c === "0" ? "1" : "0"));
  const site = await serve(t, place("SITE"), {
    change: (path, bytes) => (path === "index.html" ? Buffer.from(bytes.toString().replace(approved, other)) : bytes),
  });
  const { page } = await browser(t, site.origin);
  await openPage(page, site.url);
  assert.equal((await page.textContent("#reference-sha256")).trim(), other);
  assert.equal(await page.textContent("#zapis-sha256"), approved);
  assert.deepEqual(await page.$eval("#agreement", (p) => [...p.classList]), ["agreement", "differs"]);
});

// A host that is not this machine, over plain HTTP, is no secure context:
// the browser offers the page no digest there, and the page works it out.
test("over plain HTTP from another host, the sum is still the approved file's", async (t) => {
  const approved = sha256(await approvedBytes());
  const site = await serve(t, place("SITE"));
  const port = new URL(site.origin).port;
  const host = `http://rodheat.example:${port}`;
  const { page, problems } = await browser(t, host, { args: ["--host-resolver-rules=MAP rodheat.example 127.0.0.1"] });
  assert.equal(await openPage(page, `${host}/`), "done");
  assert.deepEqual(await page.evaluate(() => [isSecureContext, typeof crypto.subtle]), [false, "undefined"]);
  assert.equal(await page.textContent("#zapis-sha256"), approved);
  assert.deepEqual(await page.$eval("#agreement", (p) => [...p.classList]), ["agreement", "same"]);
  assert.deepEqual(problems, []);
});
