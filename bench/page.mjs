// The page's cost beside the native program's, measured side by side in one
// run: rounds that alternate which goes first, each timing the native
// program with hyperfine and opening the page in headless Chromium, each
// time in a new tab, until its file and pictures are ready. Prints medians
// and ratios; judges nothing, since wall times are the machine's.
//
//   node bench/page.mjs RODHEAT SITE CHROMIUM DRIVER
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { browser, serve } from "../tests/web/support.mjs";

const [rodheat, site, chromium, driver] = process.argv.slice(2);
if (!driver) {
  console.error("usage: node bench/page.mjs RODHEAT SITE CHROMIUM DRIVER");
  process.exit(2);
}
process.env.CHROMIUM = chromium;
process.env.BROWSER_DRIVER = driver;
const rounds = Number(process.env.ROUNDS ?? 6);
const runs = Number(process.env.RUNS ?? 15);

const cleanups = [];
const scope = { after: (f) => cleanups.push(f) };
const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const work = mkdtempSync(join(tmpdir(), "rodheat-bench-"));
cleanups.push(() => rmSync(work, { recursive: true, force: true }));
function native(round) {
  const json = join(work, `round${round}.json`);
  const result = spawnSync(
    "hyperfine",
    ["-N", "--style", "none", "--warmup", "3", "--runs", String(runs), "--export-json", json, rodheat],
    { cwd: work, encoding: "utf8" },
  );
  if (result.status !== 0) throw new Error(`hyperfine: ${result.stderr}`);
  return JSON.parse(readFileSync(json, "utf8")).results[0].times.map((s) => s * 1000);
}

// For scale, the browser's own floor: an empty page whose one module marks
// itself ready, served from the same kind of server.
const empty = join(work, "empty");
mkdirSync(empty);
writeFileSync(join(empty, "index.html"), '<!doctype html><title>empty</title><script type="module" src="m.js"></script>\n');
writeFileSync(
  join(empty, "m.js"),
  'performance.mark("rodheat-ready");\ndocument.documentElement.dataset.run = "done";\n',
);

const server = await serve(scope, site);
const floor = await serve(scope, empty);
const { context } = await browser(scope, server.origin);
await context.route(`${floor.origin}/**`, (route) => route.continue());
async function opened(url = server.url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector("html[data-run]");
  const [state, ready, run] = await page.evaluate(() => [
    document.documentElement.dataset.run,
    performance.getEntriesByName("rodheat-ready")[0]?.startTime,
    performance.getEntriesByName("rodheat-run")[0]?.duration,
  ]);
  await page.close();
  if (state !== "done") throw new Error(`the page's run: ${state}`);
  return { ready, run };
}

const times = { native: [], ready: [], run: [], floor: [] };
let firstOpen;
for (let round = 0; round < rounds; round++) {
  const page = async () => {
    for (let i = 0; i < runs; i++) {
      const { ready, run } = await opened();
      firstOpen ??= ready;
      times.ready.push(ready);
      times.run.push(run);
      times.floor.push((await opened(floor.url)).ready);
    }
  };
  if (round % 2 === 0) {
    times.native.push(...native(round));
    await page();
  } else {
    await page();
    times.native.push(...native(round));
  }
}
for (const cleanup of cleanups.reverse()) await cleanup();

const files = readdirSync(site);
const bytes = files.reduce((sum, f) => sum + readFileSync(join(site, f)).length, 0);
const gzipped = files.reduce((sum, f) => sum + gzipSync(readFileSync(join(site, f)), { level: 9 }).length, 0);
const openings = server.requests.filter((r) => r.path === "/").length;
const loaded = server.requests.reduce((sum, r) => sum + r.bytes, 0) / openings;
const n = median(times.native);
const ready = median(times.ready);
const run = median(times.run);
const ms = (v) => (v < 10 ? v.toFixed(2) : v.toFixed(1));
console.log("| what | median | / native run |");
console.log("|---|---:|---:|");
console.log(`| native rodheat, the whole process (hyperfine) | ${ms(n)} ms | 1 |`);
console.log(`| the page's run of rodheat, main alone (performance.now) | ${ms(run)} ms | ${(run / n).toFixed(1)} |`);
console.log(`| the page, from opening to the file and pictures ready | ${ms(ready)} ms | ${(ready / n).toFixed(0)} |`);
const bare = median(times.floor);
console.log(`| for scale: an empty page, from opening to its one module run | ${ms(bare)} ms | ${(bare / n).toFixed(0)} |`);
console.log(
  `\n${times.native.length} native runs and ${times.ready.length} openings of the page, in ${rounds} rounds ` +
    `that alternate which goes first; the first opening of all took ${ms(firstOpen)} ms.`,
);
console.log(
  `The page's folder: ${files.length} files, ${bytes.toLocaleString("en")} bytes ` +
    `(${gzipped.toLocaleString("en")} gzipped); one opening loads ${Math.round(loaded).toLocaleString("en")} bytes.`,
);
