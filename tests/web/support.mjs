// What the web tests share: the places CTest gives them, the approved
// profile file and ways to change it, a run of a program as a command in a
// scratch folder, the one approval path, a static server for the page's
// folder, and Chromium driven by playwright-core.
//
// The environment, from tests/CMakeLists.txt: NODE (the node to run the
// programs with), RODHEAT_JS and RODHEAT_VERIFY_JS (the programs for Node),
// APPROVE (tests/approve) and the PYTHON to run it, APPROVED_DIR, SOURCE_DIR
// and PRLIMIT; for the page, SITE (its folder), CHROMIUM and BROWSER_DRIVER
// (playwright-core's folder).
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { extname, join, normalize, sep } from "node:path";

export function place(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run this test through CTest`);
  return value;
}

export const approvedPath = () => join(place("APPROVED_DIR"), "Zapis.txt");
export const approvedBytes = () => readFile(approvedPath());
export const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// The approved file as rows of fields, each field the text of one value.
export async function approvedRows() {
  const text = (await approvedBytes()).toString("latin1");
  return text
    .split("\n")
    .slice(0, -1)
    .map((line) => line.trim().split(/ +/));
}

// Rows back to a profile file as rodheat writes it.
export const profileFile = (rows, end = "\n") =>
  Buffer.from(rows.map((row) => row.map((field) => `${field}        `).join("") + end).join(""), "latin1");

// A folder of its own for a test, taken away afterwards.
export async function scratch(t) {
  const dir = await mkdtemp(join(tmpdir(), "rodheat-web-"));
  t.after(() => rm(dir, { recursive: true, force: true }));
  return dir;
}

// Runs COMMAND with ARGS in DIR, standard input closed; resolves to its
// status and what it wrote to standard output and standard error.
export function command(cmd, args, dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(cmd, args, { cwd: dir, stdio: ["ignore", "pipe", "pipe"] });
    const out = [];
    const err = [];
    child.stdout.on("data", (chunk) => out.push(chunk));
    child.stderr.on("data", (chunk) => err.push(chunk));
    child.on("error", reject);
    child.on("close", (status, signal) =>
      resolve({ status, signal, stdout: Buffer.concat(out).toString(), stderr: Buffer.concat(err).toString() }),
    );
  });
}

// A program for Node run as `node PROGRAM ARGS...` in DIR; PREFIX goes
// before it (prlimit and its settings, say).
export const node = (program, args, dir, prefix = []) =>
  prefix.length
    ? command(prefix[0], [...prefix.slice(1), place("NODE"), program, ...args], dir)
    : command(place("NODE"), [program, ...args], dir);

// The lines a program printed, as the page shows them.
export const lines = (text) => (text === "" ? [] : text.replace(/\n$/, "").split("\n"));

// FILE compared with tests/approved/NAME by the one approval path: what
// differs is kept beside the approved file as NAME.received.
export async function approvalCheck(name, file) {
  const result = await command(place("PYTHON"), [place("APPROVE"), "check", name, file], process.cwd());
  return { same: result.status === 0, said: result.stdout + result.stderr };
}

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".txt": "text/plain; charset=utf-8",
};

// Serves FOLDER under PREFIX on 127.0.0.1, as a plain static host does:
// files as they are, the types of the common ones, anything else
// (WebAssembly too) as bytes. Every request is kept in `requests`, with its
// path, status, the bytes sent and its headers; CHANGE(path, bytes) may
// give a file other bytes.
export async function serve(t, folder, { prefix = "/", change = (path, bytes) => bytes } = {}) {
  const requests = [];
  const server = createServer(async (request, response) => {
    const record = { path: request.url, headers: request.headers, status: 404, bytes: 0 };
    requests.push(record);
    try {
      const url = new URL(request.url, "http://localhost");
      if (request.method !== "GET" || !url.pathname.startsWith(prefix)) throw new Error("not here");
      let path = normalize(join(folder, decodeURIComponent(url.pathname.slice(prefix.length))));
      if (!path.startsWith(normalize(folder + sep)) && path !== normalize(folder)) throw new Error("outside");
      if ((await stat(path)).isDirectory()) path = join(path, "index.html");
      const bytes = change(url.pathname.slice(prefix.length) || "index.html", await readFile(path));
      record.status = 200;
      record.bytes = bytes.length;
      response.writeHead(200, { "Content-Type": types[extname(path)] ?? "application/octet-stream" });
      response.end(bytes);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found");
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return { origin, url: origin + prefix, requests };
}

// Chromium, headless, in a new empty profile, with what the page does
// watched: `problems` collects every console error, uncaught error, failed
// request and request to another origin than ORIGIN (which is refused).
// Playwright turns Chromium's sandbox off unless told it is on: it is,
// except for root, which Chromium refuses to sandbox. ARGS are further
// flags for Chromium.
export async function browser(t, origin, { args = [] } = {}) {
  const require = createRequire(import.meta.url);
  const { chromium } = require(place("BROWSER_DRIVER"));
  const profile = await mkdtemp(join(tmpdir(), "rodheat-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: place("CHROMIUM"),
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      ...args,
    ],
    acceptDownloads: true,
  });
  t.after(async () => {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  });
  const problems = [];
  await context.route(
    () => true,
    (route) => {
      const url = route.request().url();
      if (new URL(url).origin === origin) return route.continue();
      problems.push(`a request to another host: ${url}`);
      return route.abort();
    },
  );
  const page = context.pages()[0] ?? (await context.newPage());
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console error: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  page.on("requestfailed", (request) => {
    if (new URL(request.url()).origin === origin)
      problems.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
  });
  return { context, page, problems };
}

// Opens the page and waits for its run to be over, however it ended.
export async function openPage(page, url) {
  await page.goto(url);
  await page.waitForSelector("html[data-run]");
  return page.evaluate(() => document.documentElement.dataset.run);
}

// Writes BYTES to a new file NAME in DIR and gives its path.
export async function fileIn(dir, name, bytes) {
  const path = join(dir, name);
  await writeFile(path, bytes);
  return path;
}
