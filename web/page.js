// The page: runs rodheat as it opens, shows the SHA-256 sum of the
// Zapis.txt it wrote beside the reference's, offers that file, draws it,
// and checks the user's own files with rodheat_verify.
//
// When the run is over, <html> gets data-run="done" (or "failed"), and
// data-programs="loaded" (or "failed") once both programs are; the
// performance marks "rodheat-run" (the program's own run, measured) and
// "rodheat-ready" (the file and the pictures ready) say when.
import { load, run } from "./programs.js";
import { readRows, showRows } from "./pictures.js";
import { digest } from "./sha256.js";
import { startChecker } from "./checker.js";

const $ = (selector) => document.querySelector(selector);
const milliseconds = (ms) => (ms < 10 ? ms.toFixed(1) : Math.round(ms).toLocaleString("en"));

function failed(why, printed = []) {
  const status = $("#run-status");
  status.textContent = `The run did not finish: ${why}`;
  status.classList.add("failed");
  if (printed.length) {
    const pre = document.createElement("pre");
    pre.textContent = printed.map((p) => p.line).join("\n");
    status.after(pre);
  }
  document.documentElement.dataset.run = "failed";
}

async function start() {
  startChecker($("#check"));
  const result = await run("rodheat");
  if (result.status !== 0) return failed(`rodheat exited with status ${result.status}.`, result.printed);
  performance.measure("rodheat-run", { start: performance.now() - result.took, duration: result.took });
  const bytes = result.read("Zapis.txt");

  const sum = await digest(bytes);
  const reference = $("#reference-sha256").textContent.trim();
  $("#zapis-sha256").textContent = sum;
  const agreement = $("#agreement");
  if (sum === reference) {
    agreement.textContent = "✓ The same sum: this browser wrote the reference file, byte for byte.";
    agreement.classList.add("same");
  } else {
    agreement.textContent = "✗ The sums differ: this browser did not write the reference file.";
    agreement.classList.add("differs");
  }

  const download = $("#download");
  download.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));

  const rows = readRows(new TextDecoder().decode(bytes));
  showRows($("#pictures"), rows);

  const ready = performance.mark("rodheat-ready").startTime;
  $("#run-status").textContent =
    `rodheat ran in ${milliseconds(result.took)} ms here and wrote Zapis.txt: ` +
    `${bytes.length.toLocaleString("en")} bytes, ${rows.length} rows of ${rows[0].length} values. ` +
    `The file and the pictures were ready ${milliseconds(ready)} ms after the page opened.`;
  document.documentElement.dataset.run = "done";
}

// The checker is fetched and compiled once the run and its pictures are
// done, so that it does not hold them up; one that could not be loaded says
// so when it is asked to check.
const html = document.documentElement;
start()
  .catch((error) => failed(error.message))
  .then(load)
  .then(
    () => (html.dataset.programs = "loaded"),
    () => (html.dataset.programs = "failed"),
  );
