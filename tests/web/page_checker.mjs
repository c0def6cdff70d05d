// The checker: a file dropped on the page or chosen gets the verdict that
// `rodheat_verify NAME` gives on the command line (the program for Node,
// run in a folder holding the same file): the same exit status, and the
// same lines on standard output and on standard error. A right file
// passes; a wrong one fails with its first fault.
import assert from "node:assert/strict";
import test from "node:test";

import {
  approvedBytes,
  approvedRows,
  browser,
  fileIn,
  lines,
  node,
  openPage,
  place,
  profileFile,
  scratch,
  serve,
} from "./support.mjs";

// Hands FILES ({name, bytes}) to the page as a drop on the element at
// TARGET, as a file manager's drag does.
async function drop(page, target, files) {
  const transfer = await page.evaluateHandle(
    (files) => {
      const transfer = new DataTransfer();
      for (const { name, base64 } of files)
        transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
      return transfer;
    },
    files.map(({ name, bytes }) => ({ name, base64: Buffer.from(bytes).toString("base64") })),
  );
  for (const type of ["dragenter", "dragover", "drop"])
    await page.dispatchEvent(target, type, { dataTransfer: transfer });
}

const choose = (page, files) =>
  page.setInputFiles(
    "#file",
    files.map(({ name, bytes }) => ({ name, mimeType: "text/plain", buffer: Buffer.from(bytes) })),
  );

// The verdicts shown so far, newest first, once COUNT of them are finished.
async function verdicts(page, count) {
  await page.waitForFunction(
    (count) => document.querySelectorAll("#verdicts .verdict[data-status]").length >= count,
    count,
  );
  return page.$$eval("#verdicts .verdict", (articles) =>
    articles.map((a) => ({
      name: a.querySelector("h3").textContent,
      status: a.dataset.status,
      command: a.querySelector(".prompt")?.textContent.trim(),
      stdout: [...a.querySelectorAll(".stdout")].map((s) => s.textContent.replace(/\n$/, "")),
      stderr: [...a.querySelectorAll(".stderr")].map((s) => s.textContent.replace(/\n$/, "")),
    })),
  );
}

test("each file gets the command line's verdict", async (t) => {
  const approved = await approvedBytes();
  const rows = await approvedRows();
  const changed = (r, i, value) => rows.map((row, k) => (k === r ? row.map((f, j) => (j === i ? value : f)) : row));
  // Each file, how it reaches the page, the argument the page must give the
  // program for its name, and whether it is right.
  const cases = [
    { name: "Zapis.txt", bytes: approved, how: "drop", right: true },
    { name: "windows.txt", bytes: profileFile(rows, "\r\n"), how: "choose", right: true },
    { name: "mid_run.txt", bytes: profileFile(changed(57, 9, "600")), how: "drop", row: 57, node: 9 },
    { name: "last_row.txt", bytes: profileFile(changed(100, 18, "861.697")), how: "choose", row: 100, node: 18 },
    { name: "short.txt", bytes: profileFile(rows.slice(0, 100)), how: "drop" },
    { name: "empty.txt", bytes: Buffer.alloc(0), how: "choose" },
    { name: "my run.txt", bytes: approved, how: "drop", argument: "my run.txt", right: true },
    // Given as the program's option, it would print the help and pass.
    { name: "--help", bytes: profileFile(changed(3, 16, "500")), how: "choose", argument: "./--help", row: 3, node: 16 },
  ];
  const site = await serve(t, place("SITE"));
  const { page, problems } = await browser(t, site.origin);
  assert.equal(await openPage(page, site.url), "done");
  let shown = 0;
  for (const c of cases) {
    await t.test(`${c.name}, by ${c.how}`, async (t) => {
      const argument = c.argument ?? c.name;
      const dir = await scratch(t);
      await fileIn(dir, c.name, c.bytes);
      const cli = await node(place("RODHEAT_VERIFY_JS"), [argument], dir);
      assert.equal(cli.status, c.right ? 0 : 1, `the command line's verdict: ${cli.stderr}`);

      if (c.how === "drop") await drop(page, "#pictures", [c]);
      else await choose(page, [c]);
      const [verdict] = await verdicts(page, ++shown);
      assert.equal(verdict.name, c.name);
      assert.equal(verdict.status, String(cli.status));
      assert.equal(verdict.command, `$ rodheat_verify ${argument.includes(" ") ? `'${argument}'` : argument}`);
      assert.deepEqual(verdict.stdout, lines(cli.stdout));
      assert.deepEqual(verdict.stderr, lines(cli.stderr));
      if (c.row !== undefined) {
        assert.match(verdict.stderr[0], new RegExp(`\\brow ${c.row}\\b.*\\bnode ${c.node}\\b`));
      }
    });
  }
  assert.deepEqual(problems, []);
});

test("files dropped together are each checked", async (t) => {
  const approved = await approvedBytes();
  const site = await serve(t, place("SITE"));
  const { page } = await browser(t, site.origin);
  await openPage(page, site.url);
  await drop(page, "#drop", [
    { name: "first.txt", bytes: approved },
    { name: "second.txt", bytes: approved.subarray(0, 1000) },
  ]);
  const shown = await verdicts(page, 2);
  assert.deepEqual(
    shown.map((v) => [v.name, v.status]),
    [
      ["second.txt", "1"],
      ["first.txt", "0"],
    ],
  );
});
