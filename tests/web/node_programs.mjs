// The WebAssembly programs under Node, run as commands in scratch folders,
// as every other platform's are: rodheat writes the approved file, and stops
// at a row that does not fit, leaving whole rows; rodheat_verify passes the
// approved file with the table the docs show, and names the fault of a
// wrong one.
import assert from "node:assert/strict";
import { mkdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import test from "node:test";

import {
  approvalCheck,
  approvedBytes,
  approvedRows,
  fileIn,
  lines,
  node,
  place,
  profileFile,
  scratch,
} from "./support.mjs";

const rodheat = () => place("RODHEAT_JS");
const verify = () => place("RODHEAT_VERIFY_JS");

test("rodheat replaces an old Zapis.txt with the approved rows, says nothing and exits 0", async (t) => {
  const dir = await scratch(t);
  await fileIn(dir, "Zapis.txt", "rows of an earlier run\n".repeat(2000));
  const run = await node(rodheat(), [], dir);
  assert.deepEqual([run.status, run.stdout, run.stderr], [0, "", ""]);
  const check = await approvalCheck("Zapis.txt", join(dir, "Zapis.txt"));
  assert.ok(check.same, check.said);
});

test("rodheat with a folder at Zapis.txt: status 1 and one line on standard error", async (t) => {
  const dir = await scratch(t);
  await mkdir(join(dir, "Zapis.txt"));
  const run = await node(rodheat(), [], dir);
  assert.equal(run.status, 1);
  assert.equal(run.stdout, "");
  assert.equal(lines(run.stderr).length, 1, run.stderr);
  assert.match(run.stderr, /^rodheat: .*Zapis\.txt/);
});

// A file-size limit met before the first row, inside it, mid-run and inside
// the last row: the run stops there with status 1 and its reason, and the
// file holds the whole rows before that point, byte for byte.
test("rodheat stopped by a full file at any row leaves whole rows only", async (t) => {
  const approved = await approvedBytes();
  const rowEnds = [];
  approved.forEach((byte, at) => byte === 0x0a && rowEnds.push(at + 1));
  const limits = [
    ["before the first row", 0],
    ["inside the first row", 100],
    ["at the end of row 39", rowEnds[39]],
    ["inside row 40", rowEnds[39] + 108],
    ["inside the last row", approved.length - 1],
  ];
  for (const [where, limit] of limits) {
    await t.test(where, async (t) => {
      const dir = await scratch(t);
      const run = await node(rodheat(), [], dir, [place("PRLIMIT"), `--fsize=${limit}`]);
      assert.equal(run.status, 1, `status ${run.status}, ${run.stderr}`);
      assert.equal(run.stdout, "");
      assert.equal(lines(run.stderr).length, 1, run.stderr);
      assert.match(run.stderr, /^rodheat: .*Zapis\.txt/);
      const kept = await readFile(join(dir, "Zapis.txt"));
      const whole = rowEnds.filter((end) => end <= limit).pop() ?? 0;
      assert.equal(kept.length, whole, `${kept.length} bytes kept, the whole rows below ${limit} are ${whole}`);
      assert.ok(kept.equals(approved.subarray(0, whole)), "the rows kept are not the approved rows");
    });
  }
});

// The verification table of the approved file, as docs/method.md shows it
// (the readme_facts test holds it to the native program's).
async function documentedTable() {
  const text = await readFile(join(place("SOURCE_DIR"), "docs", "method.md"), "utf8");
  const begin = "<!-- verify: begin -->\n";
  const from = text.indexOf(begin) + begin.length;
  return text.slice(from, text.indexOf("<!-- verify: end -->"));
}

test("rodheat_verify passes the approved file with the table of docs/method.md", async (t) => {
  const dir = await scratch(t);
  await fileIn(dir, "Zapis.txt", await approvedBytes());
  const run = await node(verify(), ["Zapis.txt"], dir);
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.stderr, "");
  assert.equal(run.stdout, await documentedTable());
});

test("rodheat_verify's verdicts: the right files pass, a wrong one gets its fault", async (t) => {
  const rows = await approvedRows();
  const changed = (r, i, value) => rows.map((row, k) => (k === r ? row.map((f, j) => (j === i ? value : f)) : row));
  const cases = [
    { file: "windows.txt", bytes: profileFile(rows, "\r\n"), right: true },
    { file: "mid_run.txt", bytes: profileFile(changed(57, 9, "600")), row: 57, node: 9 },
    { file: "first_row.txt", bytes: profileFile(changed(0, 18, "520")), row: 0, node: 18 },
    { file: "last_value.txt", bytes: profileFile(changed(100, 18, "861.697")), row: 100, node: 18 },
    { file: "short.txt", bytes: profileFile(rows.slice(0, 100)) },
    { file: "word.txt", bytes: profileFile(changed(33, 4, "hot")), row: 33, node: 4 },
  ];
  for (const c of cases) {
    await t.test(c.file, async (t) => {
      const dir = await scratch(t);
      await fileIn(dir, c.file, c.bytes);
      const run = await node(verify(), [c.file], dir);
      if (c.right) {
        assert.deepEqual([run.status, run.stderr], [0, ""]);
        assert.notEqual(run.stdout, "", "a right file's verdict is on standard output");
        return;
      }
      assert.equal(run.status, 1, run.stdout);
      assert.equal(run.stdout, "");
      const fault = lines(run.stderr)[0] ?? "";
      assert.match(fault, new RegExp(`^rodheat_verify: ${c.file.replace(".", "\\.")}\\b`));
      if (c.row !== undefined) {
        assert.match(fault, new RegExp(`\\brow ${c.row}\\b`), fault);
        assert.match(fault, new RegExp(`\\bnode ${c.node}\\b`), fault);
      }
    });
  }
});
