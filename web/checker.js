// A file the user chooses or drops on the page, checked by rodheat_verify as
// on the command line: the program is run on that file, under its own name,
// and what it printed is shown as it printed it, with its exit status.
import { run } from "./programs.js";

const meaning = {
  0: "the file is right",
  1: "the file is wrong, or cannot be read",
  2: "the command line was refused",
};

// The file's name as the program is given it. A name is one entry of the
// program's folder: a slash cannot be part of it, and "." and ".." are not
// files; and a name that starts with "-" would be taken for an option, so
// it is given as "./NAME", as one would type it.
export function argumentFor(name) {
  let file = name.replace(/[/\0]/g, "_");
  if (file === "" || file === "." || file === "..") file = "file";
  return { file, argument: file.startsWith("-") ? `./${file}` : file };
}

// The argument as a shell would need it typed.
function quoted(argument) {
  return /^[\w./+,:=@%-]+$/.test(argument) ? argument : `'${argument.replace(/'/g, `'\\''`)}'`;
}

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

async function check(file, into) {
  const { file: name, argument } = argumentFor(file.name);
  const verdict = element("article", "verdict");
  const command = `rodheat_verify ${quoted(argument)}`;
  verdict.append(element("h3", "", file.name));
  const outcome = element("p", "outcome", "Checking…");
  verdict.append(outcome);
  into.prepend(verdict);
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const result = await run("rodheat_verify", [argument], [{ name, bytes }]);
    const said = meaning[result.status] ?? "an exit status it does not document";
    verdict.classList.add(result.status === 0 ? "right" : "wrong");
    verdict.dataset.status = String(result.status);
    outcome.textContent = `Exit status ${result.status}: ${said}.`;
    const transcript = element("pre", "transcript");
    transcript.append(element("span", "prompt", `$ ${command}\n`));
    // A table's rows keep their columns (the transcript scrolls sideways);
    // other lines wrap, so that a fault is read whole on a phone too.
    for (const { stream, line } of result.printed)
      transcript.append(element("span", line.startsWith("|") ? `${stream} row` : stream, `${line}\n`));
    transcript.tabIndex = 0; // a wide table scrolls sideways, by keyboard too
    transcript.setAttribute("aria-label", `What ${command} printed`);
    verdict.append(transcript);
  } catch (error) {
    verdict.classList.add("wrong");
    verdict.dataset.status = "none";
    outcome.textContent = `The check did not finish: ${error.message}`;
  }
}

// Takes files from the chooser and from drops anywhere on the page; the
// newest verdict comes first.
export function startChecker(section) {
  const input = section.querySelector("#file");
  const drop = section.querySelector("#drop");
  const verdicts = section.querySelector("#verdicts");
  const checkAll = async (files) => {
    for (const file of files) await check(file, verdicts);
  };
  input.addEventListener("change", () => {
    checkAll([...input.files]).finally(() => (input.value = ""));
  });
  let depth = 0; // dragenter and dragleave come for every element passed over
  const carriesFiles = (event) => [...(event.dataTransfer?.types ?? [])].includes("Files");
  document.addEventListener("dragenter", (event) => {
    if (!carriesFiles(event)) return;
    depth++;
    drop.classList.add("dragging");
  });
  document.addEventListener("dragleave", (event) => {
    if (!carriesFiles(event)) return;
    if (--depth <= 0) {
      depth = 0;
      drop.classList.remove("dragging");
    }
  });
  document.addEventListener("dragover", (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  });
  document.addEventListener("drop", (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    depth = 0;
    drop.classList.remove("dragging");
    checkAll([...event.dataTransfer.files]);
    section.scrollIntoView({ behavior: "smooth", block: "start" });
  });
}
