#!/usr/bin/env python3
"""What the documents promise, each promise held to what it is about: the
approved files in tests/approved/ and the built programs, run in scratch
folders. The documents are the README, the Windows download's README.txt,
the pages in docs/, the manual pages in man/, the approved help texts,
CMakeLists.txt's opening comment and the GitHub workflows. Facts are found
in whatever text is there, by what they look like (a SHA-256 sum, "101
rows", "F = 0.04", a command, a message line), and each is compared with
the file, the program or the build's own sources, never with a number
typed in here.

  check_docs.py [OPTIONS] [CHECK ...]   run the checks named (all when none is):
      readme            README.md
      windows_readme    packaging/windows/README.txt and the README's "On Windows"
      pages             docs/*.md
      manual            man/*.1 and the approved help texts
      workflows         .github/workflows/*.yml and CMakeLists.txt's opening comment
      debian            packaging/debian/: copyright, changelog and control
    --rodheat PATH --verify PATH   the built programs (the checks that run them
                                   are left out without them, and say so)
    --gnuplot PATH --strace PATH   for the drawing commands and the count of opens
    --cmake PATH                   cmake, with ctest and cpack beside it: the
                                   options they document
  check_docs.py readers PYTHON [RSCRIPT]
                                 the NumPy and pandas recipes of the README and
                                 the manual pages, run by PYTHON (which has both),
                                 and the README's R row, run by RSCRIPT
  check_docs.py --hunspell PATH --dictionary PATH spelling
                                 every word of the texts users read (the
                                 documents, the help texts, the Debian files,
                                 the programs' and the build's messages) in
                                 the dictionary (en_GB's .dic, its path without
                                 the suffix too) or in tests/docs/words.txt
  check_docs.py command run|test   the README's run command or test command
  check_docs.py commands           every ```sh block of the README, in order,
                                   each ended by a NUL byte
  check_docs.py packages           the Debian packages of the README's install line
  check_docs.py --help             this text

Exit status: 0 when every promise holds; 1 when one does not (each is named,
with its document and line, what it says and what is so); 2 for a command
line it does not take.
"""
import fcntl
import functools
import hashlib
import json
import math
import os
import re
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
APPROVED = ROOT / "tests" / "approved"
ENDS = {"lf": "\\n", "crlf": "\\r\\n"}
SPEAKS = {"lf": "a file with \\n", "crlf": "the Windows program"}
WINDOWS_WORDS = re.compile(r"Windows|\\r\\n|CRLF|CR LF|PowerShell|Get-FileHash|certutil|\.exe\b")
NUMBER_WORDS = {"six": 6, "seven": 7, "eight": 8, "nine": 9, "ten": 10, "eleven": 11,
                "twelve": 12, "nineteen": 19, "twenty": 20}


# --- what is wrong, and where -------------------------------------------------

class Report:
    def __init__(self):
        self.failures = []
        self.skipped = []

    def check(self, holds, where, what):
        if not holds:
            self.failures.append(f"{where}: {what}")
        return holds

    def fail(self, where, what):
        return self.check(False, where, what)

    def skip(self, what):
        if what not in self.skipped:
            self.skipped.append(what)


def run(command, cwd=None, env=None, input=None, preexec=None):
    result = subprocess.run(command, cwd=cwd, env=env, input=input, capture_output=True,
                            preexec_fn=preexec)
    return result.returncode, result.stdout.decode(errors="replace"), result.stderr.decode(errors="replace")


def number(text):
    text = text.strip()
    if text.lower() in NUMBER_WORDS:
        return NUMBER_WORDS[text.lower()]
    return float(text.replace(",", "")) if "." in text else int(text.replace(",", ""))


def normal(command):
    return " ".join(command.split())


# --- the documents, read -----------------------------------------------------

class Span:
    """A piece of a document: its text, the line it starts on, what it is
    (prose, a table cell, a code block of some language, a message line)
    and whether it speaks of the Windows program."""

    def __init__(self, doc, line, text, kind, windows, section=""):
        self.doc, self.line, self.text, self.kind, self.windows, self.section = \
            doc, line, text, kind, windows, section

    @property
    def where(self):
        return f"{self.doc.name}:{self.line}"

    def at(self, fragment):
        """Where FRAGMENT stands: the first line from the span's own on that
        holds its first words."""
        words = fragment.split()[:2]
        lines = self.doc.text.split("\n")
        for n in range(max(self.line - 1, 0), len(lines)):
            if words and " ".join(words) in " ".join(lines[n].split()):
                return f"{self.doc.name}:{n + 1}"
        return self.where


class Document:
    def __init__(self, path, text=None, windows=False):
        self.path = Path(path)
        self.name = str(self.path.relative_to(ROOT)) if self.path.is_absolute() else str(path)
        self.text = self.path.read_text() if text is None else text
        self.windows = windows
        self.spans = []      # prose sentences, table cells, inline code, code blocks
        self.blocks = []     # (language, line, text)

    def code_spans(self):
        return [s for s in self.spans if s.kind == "code"]

    def sentences(self):
        return [s for s in self.spans if s.kind in ("prose", "cell")]


SENTENCE_END = re.compile(r"(?<=[.!?])\s+(?=[A-Z(`\"])")


def prose_spans(doc, line, paragraph, kind, windows, section):
    """The sentences of a paragraph, and its inline code spans."""
    spans = []
    for piece in (SENTENCE_END.split(paragraph) if kind == "prose" else [paragraph]):
        spans.append(Span(doc, line, piece, kind, windows or bool(WINDOWS_WORDS.search(piece)), section))
        for code in re.findall(r"`([^`]+)`", piece):
            spans.append(Span(doc, line, code, "code", spans[-1].windows, section))
    return spans


def read_markdown(path):
    doc = Document(path)
    lines = doc.text.split("\n")
    section, paragraph, start, fence = "", [], 0, None

    def flush():
        nonlocal paragraph
        if paragraph:
            text = " ".join(paragraph)
            in_windows = "Windows" in section
            if text.startswith("|"):
                for n, row in enumerate(paragraph):
                    if re.match(r"^\|[-:| ]+\|$", row):
                        continue
                    for cell in row.strip("|").split(" | "):
                        doc.spans += prose_spans(doc, start + n + 1, cell.strip(), "cell", in_windows, section)
            else:
                doc.spans += prose_spans(doc, start + 1, text, "prose", in_windows, section)
        paragraph = []

    for n, line in enumerate(lines):
        if fence is not None:
            if line.startswith("```"):
                language, first, body = fence
                doc.blocks.append((language, first, "\n".join(body) + "\n" if body else ""))
                doc.spans.append(Span(doc, first, "\n".join(body), "block:" + language,
                                      "Windows" in section, section))
                fence = None
            else:
                fence[2].append(line)
            continue
        if line.startswith("```"):
            flush()
            fence = (line[3:].strip(), n + 2, [])
        elif line.startswith("#"):
            flush()
            section = line.lstrip("#").strip()
        elif not line.strip() or line.startswith("<!--"):
            flush()
        else:
            if not paragraph:
                start = n
            if paragraph and (line.startswith("|") != paragraph[-1].startswith("|")
                              or re.match(r"(- |\d+\. )", line)):
                flush()
                start = n
            paragraph.append(line.strip())
    flush()
    return doc


ROFF_ESCAPES = [(r"\-", "-"), (r"\(ha", "^"), (r"\(em", "-"), (r"\(en", "-"), (r"\e", "\\"),
                (r"\&", ""), (r"\%", ""), (r"\ ", " "), (r"\fB", ""), (r"\fI", ""), (r"\fR", ""), (r"\fP", "")]


def roff_text(text):
    for escape, plain in ROFF_ESCAPES:
        text = text.replace(escape, plain)
    return text


def roff_words(arguments):
    words = []
    for word in re.findall(r'"[^"]*"|\S+', arguments):
        words.append(word[1:-1] if word.startswith('"') else word)
    return words


def read_manual(path):
    """A manual page as text: its requests made plain, each paragraph a span,
    each line of a no-fill block (.nf, the examples) a command, and each
    section's tagged paragraphs (.TP) as (tag, text) pairs."""
    doc = Document(path)
    doc.title = None
    doc.sections = {}
    doc.tagged = {}
    section, paragraph, start, nofill, tag = "", [], 0, False, None
    expect_tag = False

    def flush():
        nonlocal paragraph, tag
        if paragraph:
            text = " ".join(paragraph)
            doc.sections.setdefault(section, []).append(text)
            doc.spans += prose_spans(doc, start, text, "prose", False, section)
            if tag is not None:
                doc.tagged.setdefault(section, []).append((tag, text, start))
        paragraph, tag = [], None

    for n, raw in enumerate(doc.text.split("\n"), 1):
        if raw.startswith(".") or raw.startswith("'"):
            request, _, arguments = raw[1:].partition(" ")
            words = [roff_text(w) for w in roff_words(arguments)]
            if request == "TH":
                doc.title = words
                continue
            if request == "SH":
                flush()
                section = " ".join(words)
                continue
            if request in ("PP", "P", "LP", "TP", "RS", "RE", "br"):
                if request != "br" or not nofill:
                    flush()
                expect_tag = request == "TP"
                continue
            if request == "nf":
                flush()
                nofill = True
                continue
            if request == "fi":
                nofill = False
                continue
            if request in ("B", "I"):
                text = " ".join(words)
            elif request in ("BR", "RB", "IR", "RI", "BI", "IB"):
                text = "".join(words)
            else:
                continue
        else:
            text = roff_text(raw)
        if nofill:
            doc.spans.append(Span(doc, n, text, "command", False, section))
            doc.sections.setdefault(section, []).append(text)
            continue
        if expect_tag:
            tag, expect_tag = text, False
            start = n
            continue
        if not paragraph:
            start = n
        paragraph.append(text)
    flush()
    return doc


def read_plain(path, text, windows):
    """A plain text (README.txt, a help text): paragraphs by blank lines; a
    line indented by two spaces (not four, as an explanation is) is a
    command or a message line of its own."""
    doc = Document(path, text, windows)
    paragraph, start = [], 0

    def flush():
        nonlocal paragraph
        if paragraph:
            doc.spans += prose_spans(doc, start, " ".join(paragraph), "prose", windows, "")
        paragraph = []

    for n, line in enumerate(text.split("\n"), 1):
        if not line.strip():
            flush()
        elif line.startswith("  ") and not line.startswith("    ") and not paragraph:
            doc.spans.append(Span(doc, n, line.strip(), "code", windows))
        else:
            if not paragraph:
                start = n
            paragraph.append(line.strip())
    flush()
    return doc


# --- the tree's own sources: presets, targets, labels, packages ---------------

class Tree:
    def __init__(self):
        presets = json.loads((ROOT / "CMakePresets.json").read_text())
        self.presets = {kind: {p["name"]: p for p in presets.get(kind + "Presets", []) if not p.get("hidden")}
                        for kind in ("configure", "build", "test", "package", "workflow")}
        self.presets_version = presets["version"]
        need = presets.get("cmakeMinimumRequired", {})
        self.presets_cmake = (need.get("major"), need.get("minor"))
        configure = {p["name"]: p for p in presets.get("configurePresets", [])}
        self.binary_dirs = {}
        for name, preset in configure.items():
            folder = preset.get("binaryDir")
            if folder:
                self.binary_dirs[name] = folder.replace("${sourceDir}/", "")
        cmake = {p: p.read_text() for p in [ROOT / "CMakeLists.txt", *sorted((ROOT / "cmake").glob("*.cmake")),
                                             *sorted((ROOT / "tests").rglob("CMakeLists.txt")),
                                             *sorted((ROOT / "web").rglob("CMakeLists.txt"))]}
        self.cmake = cmake
        top = cmake[ROOT / "CMakeLists.txt"]
        found = re.search(r"cmake_minimum_required\(VERSION (\d+)\.(\d+)", top)
        self.cmake_minimum = (int(found.group(1)), int(found.group(2)))
        found = re.search(r"set\(CMAKE_CXX_STANDARD (\d+)\)", top)
        self.cxx_standard = found.group(1)
        found = re.search(r"project\(\w+ VERSION ([\d.]+)", top)
        self.project_version = found.group(1)
        self.opening_comment = "\n".join(re.match(r"((?:#.*\n)*)", top).group(1).splitlines())
        # The install's rewriting of the pages' folder for the drawing scripts.
        found = re.search(r'string\(REPLACE "(/[^"]+/)"', (ROOT / "cmake" / "install_pages.cmake").read_text())
        self.pages_prefix = found.group(1) if found else None
        self.targets = {"all", "install", "package", "package_source", "test", "clean", "help"}
        functions = {}
        for text in cmake.values():
            self.targets.update(re.findall(r"add_(?:executable|custom_target|library)\((\w+)", text))
            for name, first in re.findall(r"function\((\w+) (\w+)", text):
                functions[name] = first
        for text in cmake.values():
            for name, first in functions.items():
                if re.search(r"add_custom_target\(\$\{" + first + r"\}", text):
                    self.targets.update(re.findall(r"\n\s*" + name + r"\((\w+)", text))
        self.settings = set()
        for text in cmake.values():
            self.settings.update(re.findall(r"option\((RODHEAT_\w+)", text))
            self.settings.update(re.findall(r"set\((RODHEAT_\w+) [^\n]*CACHE", text))
        self.labels = set()
        for text in cmake.values():
            for labels in re.findall(r"\bLABELS\s+\"?([\w;]+)", text):
                self.labels.update(labels.split(";"))
        # What the tests' configure names as missing, group by group: each
        # rodheat_nothing_missing_yet() call starts a group.
        tests = cmake[ROOT / "tests" / "CMakeLists.txt"]
        body = tests.split("\nrodheat_nothing_missing_yet()\n", 1)[-1]
        self.missing_groups = []
        for group in re.split(r"\n\s*rodheat_nothing_missing_yet\(\)\n", body):
            packages = []
            for call in re.findall(r"rodheat_missing\(((?:\"[^\"]*\"|[^\s)]+)\s+(?:\"[^\"]*\"|[^\s)]+)\s+(?:\"[^\"]*\"|[^\s)]+))\)", group):
                parts = re.findall(r'"[^"]*"|[^\s"]+', call)
                for package in parts[1].strip('"').split():
                    # A list the group gathers first: the packages it appends.
                    listed = re.fullmatch(r"\$\{(\w+)\}", package)
                    packages += re.findall(r"list\(APPEND " + listed.group(1) + r" ([\w.+-]+)\)", group) \
                        if listed else [package]
            self.missing_groups.append(packages)
        changelog = (ROOT / "packaging" / "debian" / "changelog").read_text()
        self.debian_version = re.match(r"\S+ \(([^)]+)\)", changelog).group(1)
        self.install_list = [line.split(None, 1)[1] for line in (APPROVED / "install.txt").read_text().splitlines()]
        self.zip_list = (APPROVED / "rodheat-windows-zip.txt").read_text().split()
        messages = (APPROVED / "rodheat-windows-messages.txt").read_text().splitlines()
        self.windows_prompt = next(m for m in messages if not m.startswith("rodheat"))
        self.windows_lines = [m for m in messages if m.startswith("rodheat")]
        self.windows_help = (APPROVED / "rodheat-help-windows.txt").read_text()

    def source_names(self):
        text = ""
        for folder in ("src", "tools"):
            for path in sorted((ROOT / folder).iterdir()):
                if path.suffix in (".h", ".cpp", ".in"):
                    text += path.read_text()
        return text


# --- what the approved file and the programs say ------------------------------

class Facts:
    def __init__(self, options, report):
        self.options, self.report = options, report
        self.lf = (APPROVED / "Zapis.txt").read_bytes()
        self.crlf = self.lf.replace(b"\n", b"\r\n")
        text = self.lf.decode()
        self.lines = text.split("\n")[:-1]
        self.rows = [line.split() for line in self.lines]
        self.R, self.V = len(self.rows), len(self.rows[0])
        self.sums = {"lf": hashlib.sha256(self.lf).hexdigest(), "crlf": hashlib.sha256(self.crlf).hexdigest()}
        self.size = {"lf": len(self.lf), "crlf": len(self.crlf)}
        self.spaces = sorted({len(s) for s in re.findall(r"(?<=[^ \n])( +)", text)})
        self.digits = max(len(v.replace(".", "").lstrip("0")) for row in self.rows for v in row)
        self.values = {v for row in self.rows for v in row}
        self.T1, self.T2 = float(self.rows[0][0]), float(self.rows[0][-1])
        self.T1_count = self.rows[0].count(self.rows[0][0])
        # One step of the scheme from row 0 to row 1 at its last interior
        # node gives the step factor: u' = u + F (u[i-1] - 2 u[i] + u[i+1]).
        i = self.V - 2
        r0, r1 = [float(v) for v in self.rows[0]], [float(v) for v in self.rows[1]]
        self.F = (r1[i] - r0[i]) / (r0[i - 1] - 2 * r0[i] + r0[i + 1])
        # How readers split a row: at every single space (R's sep = " ",
        # Excel's From Text/CSV), and so but with the empty fields at the
        # end of the line dropped (LibreOffice without merging); awk's
        # default splitting of a row with "\r\n", where the CR is a field.
        self.single_space_fields = len(self.lines[0].split(" "))
        self.fields_to_last = len(self.lines[0].rstrip(" ").split(" "))
        self.crlf_fields = len([f for f in re.split(r"[ \t]+", self.lines[0] + "\r") if f])
        version = re.search(r"project\(\w+ VERSION ([\d.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
        self.zip_name = f"rodheat-{version}-win32.zip"  # the Windows download, whose sum is checked too
        self.scratch = Path(tempfile.mkdtemp(prefix="rodheat-docs-"))
        self._program = {}

    def folder(self, name, line_end="lf"):
        """A new scratch folder holding the approved file with the line end asked."""
        path = self.scratch / name
        n = 1
        while path.exists():
            n += 1
            path = self.scratch / f"{name}{n}"
        path.mkdir()
        (path / "Zapis.txt").write_bytes(self.lf if line_end == "lf" else self.crlf)
        return path

    def kind_of_sum(self, text):
        return next((k for k, s in self.sums.items() if s == text.lower()), None)

    # The programs, run once each way and remembered.
    def have(self, program):
        path = getattr(self.options, program)
        if not path:
            self.report.skip(f"the checks that run {program} (no --{program} given)")
        return bool(path)

    def program(self, key):
        if key not in self._program:
            self._program[key] = getattr(self, "_" + key)()
        return self._program[key]

    def _version(self):
        status, out, _ = run([self.options.rodheat, "--version"])
        return out.split()[-1] if status == 0 and out.split() else None

    def _verify_version(self):
        status, out, _ = run([self.options.verify, "--version"])
        return out.split()[-1] if status == 0 and out.split() else None

    def _help(self):
        return run([self.options.rodheat, "--help"])[1]

    def _verify_help(self):
        return run([self.options.verify, "--help"])[1]

    def _statuses(self):
        """rodheat's exit status for a good run, a failure and a refused argument."""
        good = run([self.options.rodheat], cwd=self.folder("good"))[0]
        failing = self.folder("folder")
        (failing / "Zapis.txt").unlink()
        (failing / "Zapis.txt").mkdir()
        failure = run([self.options.rodheat], cwd=failing)[0]
        usage = run([self.options.rodheat, "--no-such-option"], cwd=self.folder("usage"))[0]
        return {"success": good, "failure": failure, "usage": usage}

    def _verify_statuses(self):
        right = run([self.options.verify, "Zapis.txt"], cwd=self.folder("right"))[0]
        wrong = self.folder("wrong")
        (wrong / "Zapis.txt").write_bytes(self.lf[: len(self.lf) // 2])
        failure = run([self.options.verify, "Zapis.txt"], cwd=wrong)[0]
        usage = run([self.options.verify, "a", "b"], cwd=self.folder("two"))[0]
        return {"success": right, "failure": failure, "usage": usage}

    def _table(self):
        status, out, err = run([self.options.verify, "Zapis.txt"], cwd=self.folder("table"))
        return out if status == 0 else None

    def _grid_step(self):
        """H, the distance between nodes: the x of node 1 in rodheat_verify's table."""
        table = self.program("table") or ""
        found = re.search(r"^\| 1 \| ([\d.]+) \|", table, re.M)
        return float(found.group(1)) if found else None

    def _constants(self):
        """k, c, J and H, from what rodheat_verify says a file of another step
        factor F' would need of each, the others as they are: k' = k F' / F,
        c' = c F / F', J' = J F' / F, H' = H sqrt(F / F')."""
        other = self.F * 1.25
        line = (f"rodheat_verify: Zapis.txt: likely cause: another step factor: every value is the exact "
                f"solution of the scheme with F = {other:g},")
        name, rows = verify_case(line, self)
        folder = self.folder("constants")
        (folder / name).write_text("".join("".join(v + " " * 8 for v in r) + "\n" for r in rows))
        err = run([self.options.verify, name], cwd=folder)[2]
        found = re.search(r"k = ([\d.]+), c = ([\d.]+), J = ([\d.]+) or H = ([\d.]+) would give it", err)
        if not found:
            return None
        k, c, J, H = (float(g) for g in found.groups())
        six = lambda x: float(f"{x:.6g}")  # the message gives six digits  # noqa: E731
        return {"k": six(k * self.F / other), "c": six(c * other / self.F), "J": six(J * self.F / other),
                "H": self.program("grid_step") or six(H * math.sqrt(other / self.F))}

    def _seeks(self):
        """The seeks of a run, as strace counts them: all, and those right
        after an opening for appending."""
        folder = self.folder("seeks")
        run([self.options.strace, "-f", "-qq", "-e", "trace=open,openat,lseek", "-o", str(folder / "calls"),
             self.options.rodheat], cwd=folder)
        calls = (folder / "calls").read_text().splitlines()
        seeks = [n for n, line in enumerate(calls) if "lseek(" in line]
        appends = [n for n in seeks if n > 0 and "O_APPEND" in calls[n - 1]]
        return {"all": len(seeks), "appends": len(appends)}

    def _opens(self):
        """How often a run opens Zapis.txt, as strace counts it."""
        if not self.options.strace:
            return None
        folder = self.folder("opens")
        run([self.options.strace, "-f", "-qq", "-e", "trace=open,openat", "-o", str(folder / "calls"),
             self.options.rodheat], cwd=folder)
        return sum('"Zapis.txt"' in line for line in (folder / "calls").read_text().splitlines())

    def _linux_lines(self):
        """What rodheat says on standard error for each failure this machine
        can make for real: a folder at Zapis.txt, a link to /dev/full, a
        file-size limit, a folder it may not write, and a run that finds
        another run's lock; FOLDER stands for the scratch folder's path."""
        lines = []

        def said(folder, preexec=None, command=None):
            status, out, err = run(command or [self.options.rodheat], cwd=folder, preexec=preexec)
            lines.extend(err.replace(str(folder), "FOLDER").splitlines())

        folder = self.folder("folder_at")
        (folder / "Zapis.txt").unlink()
        (folder / "Zapis.txt").mkdir()
        said(folder)
        folder = self.folder("full")
        (folder / "Zapis.txt").unlink()
        (folder / "Zapis.txt").symlink_to("/dev/full")
        said(folder)
        folder = self.folder("limit")
        said(folder, lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (300, 300)))
        folder = self.folder("unwritable")
        (folder / "Zapis.txt").unlink()
        if os.geteuid() == 0:
            def nobody():
                os.setgid(65534)
                os.setgroups([])
                os.setuid(65534)
            # nobody runs a copy of the program, wherever the build stands
            os.chmod(folder, 0o755)
            os.chmod(self.scratch, 0o755)
            copy = self.folder("nobodys_program") / "rodheat"
            shutil.copy(self.options.rodheat, copy)
            os.chmod(copy.parent, 0o755)
            said(folder, nobody, [str(copy)])
        else:
            os.chmod(folder, 0o555)
            said(folder)
            os.chmod(folder, 0o755)
        lines += self._waiting_lines()
        return lines

    def _waiting_lines(self):
        """A run started while the checker holds the file's lock: its
        standard error once it is asleep waiting for the lock (as
        /proc/locks shows a blocked request of its own) and the lock is let
        go."""
        folder = self.folder("waiting")
        with open(folder / "Zapis.txt", "r+b") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            child = subprocess.Popen([self.options.rodheat], cwd=folder, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
            deadline = time.monotonic() + 60
            while child.poll() is None and time.monotonic() < deadline:
                blocked = [line.split() for line in Path("/proc/locks").read_text().splitlines() if "->" in line]
                if any(str(child.pid) in fields for fields in blocked):
                    break
                time.sleep(0.001)
            fcntl.flock(held, fcntl.LOCK_UN)
        out, err = child.communicate(timeout=60)
        return err.decode(errors="replace").replace(str(folder), "FOLDER").splitlines()


# --- the checks shared by every document --------------------------------------

COUNT_UNITS = r"(rows?|columns?|fields?|node values|nodes|points|numbers|values|time steps|steps|layers|spaces|bytes|KB|significant digits|digits)"
COUNT = re.compile(r"(?<![\w.,-])(?<!\+ )(?<!- )(over |more than )?(\d[\d,]*|" + "|".join(NUMBER_WORDS) + r")(?:st|nd|rd|th)? "
                   + r"(?:grid (?=nodes)|time (?=layers))?" + COUNT_UNITS + r"\b", re.I)


PAGE_SIZES = r"[Pp]age|WebAssembly|gzip|loader|static host"


def count_rules(facts):
    """For each unit, the cases a number of it can be, tried in order: the
    first whose words the sentence holds gives the number it must be."""
    kb = math.ceil(facts.size["crlf"] / 1024)
    return {
        "row": [(r"header", facts.R - 1), (None, facts.R)],
        "layer": [(None, facts.R)],
        "column": [(r"read_fwf", None),
                   (r'sep = " "|single space|extra space|From Text/CSV', facts.single_space_fields),
                   (r"[Mm]erg", facts.fields_to_last),
                   (r"21st|Windows|\\r", facts.V + 1),
                   (None, facts.V)],
        "field": [(r"\\r|CR\b|Windows", facts.crlf_fields), (None, facts.V)],
        "node": [(r"x = L|L / H \+ 1", facts.V + 1), (None, facts.V)],
        "number": [(None, (facts.V, facts.R * facts.V))],
        "value": [(None, facts.V)],
        "step": [(None, facts.R - 1)],
        "space": [(None, facts.spaces[0] if len(facts.spaces) == 1 else None)],
        # The page's own files are no profile file: their sizes are its own.
        "byte": [(PAGE_SIZES, None), ("windows", facts.size["crlf"]), (None, facts.size["lf"])],
        "kb": [(PAGE_SIZES, None), (None, kb)],
        # Digits of the file's values; others (a parser's, a sum's) are not its.
        "digit": [(r"significant", facts.digits), (None, None)],
    }


def unit_of(word):
    word = word.lower()
    for unit in ("row", "layer", "column", "field", "node value", "node", "point", "number", "value", "step",
                 "space", "byte", "kb", "digit"):
        if unit in word:
            return {"node value": "value", "point": "node"}.get(unit, unit)  # the rod's points are its nodes
    return None


def without_messages(text):
    return re.sub(r"`?rodheat(?:_verify)?: [^`]*`?", "", text)


def check_counts(doc, facts, report):
    """Every count of the file's rows, values, columns, bytes, spaces or
    digits a text gives is the approved file's (or, in a reader's trap,
    what that reader makes of it)."""
    rules = count_rules(facts)
    for span in doc.sentences():
        text = without_messages(span.text)
        for found in COUNT.finditer(text):
            over, figure, unit = found.group(1), number(found.group(2)), unit_of(found.group(3))
            if found.group(0)[len(over or ""):].split()[0].endswith(("st", "nd", "rd", "th")) and unit != "column":
                continue
            for words, value in rules[unit]:
                if words is None or (words == "windows" and (span.windows or doc.windows)) or \
                        (words != "windows" and re.search(words, span.text)):
                    break
            if value is None:
                continue  # a reader's count that only that reader gives (docs_readers)
            values = value if isinstance(value, tuple) else (value,)
            if over:
                holds = any(figure < v <= figure * 1.2 for v in values)
            else:
                holds = figure in values
            report.check(holds, span.at(found.group(0)), f"says {found.group(0).strip()!r}; the approved file gives "
                         + " or ".join(f"{'more than ' if over else ''}{v:,}" if not over else f"{v:,}" for v in values)
                         + f" ({found.group(3)})")
        # "101 rows of 20": the row's count is above, its values here
        for found in re.finditer(r"\brows of (\d+)\b", text):
            report.check(int(found.group(1)) == facts.V, span.at(found.group(0)),
                         f"says {found.group(0)!r}; each row of the approved file holds {facts.V} values")


def check_file_values(doc, facts, report, skip=None):
    """A number between the ends' temperatures with a decimal point is one
    the file holds, written as the file writes it."""
    for span in doc.sentences():
        if skip and skip(span):
            continue
        for found in re.finditer(r"(?<![\d.])(\d{3,4}\.\d+)(?![\d.])", without_messages(span.text)):
            value = float(found.group(1))
            if facts.T1 <= value <= facts.T2:
                report.check(found.group(1) in facts.values, span.at(found.group(1)),
                             f"gives {found.group(1)}, which no row of the approved file holds")
        # A reader that takes the point for a thousands' mark: the digits stay
        for found in re.finditer(r"`(\d+)\.(\d+)` becomes (\d+)\b", span.text):
            report.check(found.group(3) == found.group(1) + found.group(2), span.at(found.group(0)),
                         f"says {found.group(0)!r}; without its point it is {found.group(1) + found.group(2)}")


# A symbol set to a figure; not one that a product ends, as in (N - 1) H = 95.
SYMBOL = re.compile(r"(?<![\w\\])(?<!\) )(N|L|H|F|T1|T2)\s*=(?:[^=,;\n]*?=)*?\s*(\d+(?:\.\d+)?)(?![\d.\w])")


def check_rod(doc, facts, report):
    """The rod's figures as a text gives them: F, N, H, L, T1 and T2 set
    with '=', the grid's count and spacing, the ends' temperatures and the
    x of the last node, against the approved file (and H against the x of
    rodheat_verify's table)."""
    H = facts.program("grid_step") if facts.options.verify else None
    known = {"N": facts.V, "F": facts.F, "T1": facts.T1, "T2": facts.T2}
    if H:
        known.update(H=H, L=facts.V * H)
    for span in doc.sentences() + [s for s in doc.spans if s.kind.startswith("block:") and "math" in s.kind]:
        text = span.text.replace("\\cdot", "*")
        for found in SYMBOL.finditer(text):
            symbol, value = found.group(1), float(found.group(2))
            if symbol in known:
                report.check(math.isclose(value, known[symbol], rel_tol=1e-9), span.where,
                             f"gives {symbol} = {found.group(2)}; the rod's {symbol} is {known[symbol]:g}")
        for found in re.finditer(r"(?:starts?|points?|nodes) at (\d+)", text):
            report.check(float(found.group(1)) == facts.T1, span.where,
                         f"says the rod starts at {found.group(1)}; row 0 of the approved file is {facts.T1:g}")
        for found in re.finditer(r"(?:put|held|kept) at (\d+)\b(?! and)|right end (?:put|held|kept) at (\d+)\b", text):
            hot = found.group(1) or found.group(2)
            report.check(float(hot) == facts.T2, span.where,
                         f"says the hot end is at {hot}; the approved file's right end is {facts.T2:g}")
        for found in re.finditer(r"(\w+) times (\d+) and once (\d+)", text):
            count = number(found.group(1)) if found.group(1).lower() in NUMBER_WORDS else None
            report.check(count == facts.T1_count and float(found.group(2)) == facts.T1
                         and float(found.group(3)) == facts.T2, span.where,
                         f"says row 0 is {found.group(0)!r}; it is {facts.T1_count} times {facts.T1:g} "
                         f"and once {facts.T2:g}")
        if H:
            for found in re.finditer(r"(\d+) apart", text):
                report.check(float(found.group(1)) == H, span.where,
                             f"says the nodes are {found.group(1)} apart; rodheat_verify's x gives {H:g}")
            for found in re.finditer(r"[Ll]ength (?:L = )?(\d+)", text):
                report.check(float(found.group(1)) == facts.V * H, span.where,
                             f"says the rod's length is {found.group(1)}; {facts.V} nodes {H:g} apart "
                             f"make {facts.V * H:g}")
            for found in re.finditer(r"node (\d+) at x = (\d+)", text):
                report.check(float(found.group(2)) == int(found.group(1)) * H, span.where,
                             f"puts node {found.group(1)} at x = {found.group(2)}; it is at "
                             f"{int(found.group(1)) * H:g}")
            for found in re.finditer(r"<= x <= (\d+)|π ?/ ?(\d+)\)", text):
                far = float(found.group(1) or found.group(2))
                report.check(far == (facts.V - 1) * H, span.where,
                             f"gives {far:g} as the rod's far end; the last node is at {(facts.V - 1) * H:g}")


def check_rod_table(doc, facts, report):
    """A table of the rod's quantities (| `F` | 0.04 | ...) gives each as
    the rod has it."""
    H = facts.program("grid_step") if facts.options.verify else None
    known = {"N": facts.V, "F": facts.F, "T1": facts.T1, "T2": facts.T2}
    if H:
        known.update(H=H, L=facts.V * H)
    constants = facts.program("constants") if facts.options.verify else None
    if constants:
        known.update({symbol: constants[symbol] for symbol in ("k", "c", "J")})
    for n, line in enumerate(doc.text.split("\n"), 1):
        found = re.match(r"\| `(\w+)` \| (\d+(?:\.\d+)?) \|", line)
        if found and found.group(1) in known:
            report.check(math.isclose(float(found.group(2)), known[found.group(1)], rel_tol=1e-9),
                         f"{doc.name}:{n}", f"gives {found.group(1)} as {found.group(2)}; the rod's is "
                         f"{known[found.group(1)]:g}")


def decay_formulas(text):
    """Each '1 - 4 F sin^2(...)' a text gives, to its closing parenthesis."""
    text = text.replace("−", "-")
    for found in re.finditer(r"\d+\s*-\s*\d+\s*F\s*sin(?:\^2|²)\s*\(", text):
        depth, end = 1, found.end()
        while end < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        if depth == 0:
            yield text[found.start():end]


def formula_value(formula, F, N, m):
    """A formula as the documents write it (implicit products, π or pi,
    sin² or sin^2), worked out for F, N and m."""
    tokens = re.findall(r"\d+(?:\.\d+)?|sin|pi|π|[A-Za-z]|\^2|²|[-+*/()]", formula)
    out, previous = [], None
    i = 0
    while i < len(tokens):
        t = tokens[i]
        operand = t not in ("+", "-", "*", "/", "(", ")", "^2", "²", "sin")
        if previous in ("operand", ")") and (operand or t in ("(", "sin")):
            out.append("*")
        if t == "sin":
            square = i + 1 < len(tokens) and tokens[i + 1] in ("^2", "²")
            out.append("_sin2" if square else "_sin")
            i += 2 if square else 1
            previous = "sin"
            continue
        if t in ("^2", "²"):
            out.append("**2")
            previous = ")"
        else:
            out.append({"π": "pi"}.get(t, t))
            previous = "operand" if operand else t
        i += 1
    names = {"F": F, "N": N, "m": m, "pi": math.pi, "_sin": math.sin, "_sin2": lambda x: math.sin(x) ** 2}
    return eval("".join(out), {"__builtins__": {}}, names)


def check_decay(doc, facts, report):
    """The factor by which a text says one step shrinks mode m is what one
    step of the scheme does to sin(m pi i / (N - 1)) on the rod's nodes,
    worked out here for every mode."""
    N, F = facts.V, facts.F
    for span in doc.spans:
        for formula in decay_formulas(span.text):
            wrong = []
            for m in range(1, N - 1):
                mode = [math.sin(m * math.pi * i / (N - 1)) for i in range(N)]
                i = max(range(1, N - 1), key=lambda j: abs(mode[j]))
                stepped = mode[i] + F * (mode[i - 1] - 2 * mode[i] + mode[i + 1])
                try:
                    said = formula_value(formula, F, N, m)
                except Exception as e:
                    report.fail(span.where, f"the decay {formula!r} cannot be worked out: {e}")
                    break
                if not math.isclose(said, stepped / mode[i], rel_tol=1e-9, abs_tol=1e-12):
                    wrong.append(f"mode {m}: {said:.9f}, one step gives {stepped / mode[i]:.9f}")
            report.check(not wrong, span.where, f"the decay {formula!r} is not the scheme's: " + "; ".join(wrong[:2]))


def check_sums(doc, facts, report, windows_job=None):
    """Every SHA-256 sum a text gives is a good file's, the one with "\\r\\n"
    where it speaks of the Windows program and the one with "\\n" elsewhere."""
    for span in doc.spans:
        for found in re.finditer(r"(?<![0-9a-fA-F])[0-9a-fA-F]{64}(?![0-9a-fA-F])", span.text):
            kind = facts.kind_of_sum(found.group(0))
            want = "crlf" if (span.windows or doc.windows) else "lf"
            if kind is None:
                report.fail(span.where, f"gives the sum {found.group(0)}, which is neither good file's "
                            f"({facts.sums['lf']} with \\n, {facts.sums['crlf']} with \\r\\n)")
            else:
                report.check(kind == want, span.where,
                             f"gives the sum of the file with {ENDS[kind]} "
                             f"where it speaks of {SPEAKS[want]}: "
                             f"{facts.sums[want]}")


def check_sum_commands(doc, facts, report):
    """The sum checks a text gives, run: `echo SUM  Zapis.txt | sha256sum -c`
    passes for the good file of its line end and fails for the other; a
    PowerShell or certutil check names Zapis.txt and SHA-256."""
    for span in doc.spans:
        if span.kind not in ("code", "block:sh", "command"):
            continue
        for line in span.text.splitlines():
            found = re.search(r"echo (\w{64})  (\S+) \| (sha256sum|shasum -a 256) -c", line)
            if found and shutil.which("sha256sum"):
                kind = facts.kind_of_sum(found.group(1)) or "lf"
                other = "crlf" if kind == "lf" else "lf"
                command = found.group(0).replace("shasum -a 256", "sha256sum")
                passes = run(["bash", "-c", command], cwd=facts.folder("sum", kind))[0] == 0
                fails = run(["bash", "-c", command], cwd=facts.folder("sum", other))[0] != 0
                report.check(passes and fails, span.where,
                             f"`{found.group(0)}` does not tell the good file from another")
            found = re.search(r"Get-FileHash (\S+?)\)", line)
            if found:
                report.check(found.group(1) == "Zapis.txt", span.where,
                             f"Get-FileHash checks {found.group(1)}, not Zapis.txt")
            found = re.search(r"certutil (.*)", line)
            if found:
                words = found.group(1).split()
                checked = words[1] if len(words) == 3 else None
                report.check(words[::2] == ["-hashfile", "SHA256"] and checked in ("Zapis.txt", facts.zip_name),
                             span.where, f"`certutil {found.group(1)}` is not `certutil -hashfile FILE SHA256` "
                             f"for Zapis.txt or {facts.zip_name}")


def check_presets_and_targets(doc, tree, report):
    """Every preset a command names is one of CMakePresets.json of the kind
    the command takes; every --target one the build defines; every
    -DRODHEAT_ setting one it has; every label of -L or -LE one a test has."""
    kinds = [(r"cmake --workflow --preset[ =](\S+)", "workflow"), (r"cmake --build --preset[ =](\S+)", "build"),
             (r"ctest --preset[ =](\S+)", "test"), (r"cpack --preset[ =](\S+)", "package"),
             (r"cmake --preset[ =](\S+)", "configure")]
    for span in doc.spans:
        if span.kind not in ("code", "block:sh", "block:console", "command", "run"):
            continue
        text = span.text
        for pattern, kind in kinds:
            for found in re.finditer(pattern, text):
                name = re.match(r"[\w.-]*", found.group(1)).group(0)
                if name.isupper():
                    continue  # a name to put in, as NAME
                report.check(name in tree.presets[kind], span.where,
                             f"names the {kind} preset {name!r}, which CMakePresets.json does not have "
                             f"(it has {', '.join(sorted(tree.presets[kind]))})")
        for found in re.finditer(r"--target((?: [\w.-]+)+)", text):
            for target in found.group(1).split():
                report.check(target in tree.targets, span.where,
                             f"builds the target {target!r}, which the build does not define")
        for found in re.finditer(r"-D(RODHEAT_\w+)", text):
            report.check(found.group(1) in tree.settings, span.where,
                         f"sets {found.group(1)}, which is no setting of the build")
        for found in re.finditer(r"(?<!\S)-L(?:E)? (\S+)", text):
            report.check(found.group(1) in tree.labels, span.where,
                         f"chooses the label {found.group(1)!r}, which no test has ({', '.join(sorted(tree.labels))})")


def check_links(doc, report):
    for span in doc.sentences():
        for found in re.finditer(r"\]\(([^)#\s]+)(?:#[^)]*)?\)", span.text):
            target = found.group(1)
            if "://" in target or target.startswith("mailto:"):
                continue
            report.check((doc.path.parent / target).exists(), span.where, f"links {target}, which is not in the tree")


def check_cmake_versions(doc, tree, report):
    """CMake's version and the C++ standard as the build asks for them."""
    run_needs = "%d.%d" % tree.cmake_minimum
    presets_need = "%d.%d" % tree.presets_cmake
    below_presets = "%d.%d" % (tree.presets_cmake[0], tree.presets_cmake[1] - 1)
    for span in doc.sentences():
        for found in re.finditer(r"CMake (?:older than |before )?(\d+\.\d+)", span.text):
            report.check(found.group(1) in (run_needs, presets_need, below_presets), span.where,
                         f"speaks of CMake {found.group(1)}; the build needs {run_needs}, its presets {presets_need}")
        for found in re.finditer(r"C\+\+(\d\d)\b", span.text):
            report.check(found.group(1) == tree.cxx_standard, span.where,
                         f"speaks of C++{found.group(1)}; the build asks for C++{tree.cxx_standard}")
        for found in re.finditer(r"presets file is of version (\d+)", span.text):
            report.check(int(found.group(1)) == tree.presets_version, span.where,
                         f"says the presets file is of version {found.group(1)}; it is {tree.presets_version}")


def check_versions(doc, facts, tree, report):
    """The project's version wherever a text names it: in the downloads'
    names, and "rodheat 1.0" or "Version 1.0"; the Debian revision as the
    package's changelog has it."""
    version = facts.program("version") if facts.have("rodheat") else tree.project_version
    report.check(version == tree.project_version, doc.name,
                 f"rodheat --version says {version}; CMakeLists.txt's project() says {tree.project_version}")
    for span in doc.spans:
        for found in re.finditer(r"rodheat[-_](\d+(?:\.\d+)+)(-\d+)?[-_.]", span.text):
            report.check(found.group(1) == tree.project_version, span.where,
                         f"names {found.group(0)}..., of version {found.group(1)}; the project is {tree.project_version}")
            if found.group(2):
                report.check(found.group(1) + found.group(2) == tree.debian_version, span.where,
                             f"names the Debian package {found.group(1)}{found.group(2)}; its changelog is at "
                             f"{tree.debian_version}")
        for found in re.finditer(r"\brodheat(?:_verify)? (?:version )?(\d+(?:\.\d+)+)\b", span.text):
            report.check(found.group(1) == version, span.where,
                         f"gives the version {found.group(1)}; rodheat --version says {version}")


# Statuses: what a number after "status" (or before "after a good run")
# stands for, told by the words around it.
STATUS_KINDS = [("usage", r"argument|option|command line|does not take"),
                ("failure", r"cannot|could not|wrong|fail|not be|further|reason|why"),
                ("success", r"\bright\b|written|good|succe|every row|approved rows|nothing on")]


def status_kind(text):
    for kind, words in STATUS_KINDS:
        if re.search(words, text):
            return kind
    return None


def check_statuses(doc, statuses, report, verify_statuses=None):
    """Every exit status a text gives is the program's own for that case
    (rodheat_verify's where the sentence speaks of it)."""
    rodheat_statuses = statuses
    for span in doc.sentences():
        text = span.text
        statuses = verify_statuses if verify_statuses and "rodheat_verify" in text else rodheat_statuses
        if not re.search(r"status|errorlevel|LASTEXITCODE|exit code", text):
            continue
        for found in re.finditer(r"(?:status(?:es)? (?:is )?)(\d)\b|\b(\d) (?=(?:after|when|for)\b)", text):
            figure = int(found.group(1) or found.group(2))
            after = re.split(r";|\.(?:\s|$)| and \d", text[found.end():], maxsplit=1)[0]
            kind = status_kind(after) or status_kind(text[:found.start()].rsplit(";", 1)[-1])
            if kind is None:
                report.fail(span.where, f"gives the status {figure} without saying what for: {text!r}")
                continue
            report.check(statuses[kind] == figure, span.at(found.group(0)),
                         f"gives {figure} as the status for {kind}; the program's is {statuses[kind]}")


WINDOWS_FOLDER = r"([A-Za-z]:\\[^;]*?)"
LINUX_FOLDER = r"((?:/|~)[^;:]*?)"


def message_pattern(line, folder, placeholder="FOLDER"):
    """A message line with FOLDER standing for any folder's full path (a
    Windows one, C:\\..., or a Linux one), as a pattern that a line a
    document gives is matched against."""
    parts = [re.escape(p) for p in line.split(placeholder)]
    return re.compile("^" + folder.join(parts) + "$")


def quoted_messages(doc, program_prefix):
    """The message lines a document quotes: lines of code blocks, inline code
    and indented lines that start with PROGRAM: ."""
    for span in doc.spans:
        if span.kind in ("code", "command") or span.kind.startswith("block:"):
            for line in span.text.splitlines():
                line = line.strip()
                if line.startswith(program_prefix):
                    yield span, line


def check_windows_messages(doc, tree, report, spans_filter=None):
    """The Windows program's lines: each is one of the approved lines, and
    every approved line and the window's prompt are given."""
    named = set()
    for span, line in quoted_messages(doc, "rodheat: "):
        if spans_filter and not spans_filter(span):
            continue
        match = next((a for a in tree.windows_lines if message_pattern(a, WINDOWS_FOLDER).match(line)), None)
        if report.check(match is not None, span.where,
                        f"gives a line the Windows program does not print: {line}"):
            named.add(match)
    for line in tree.windows_lines:
        report.check(line in named, doc.name, f"does not give the Windows program's line: {line}")
    text = " ".join(s.text for s in doc.spans if not spans_filter or spans_filter(s))
    report.check(tree.windows_prompt in text, doc.name, f"does not give the window's prompt: {tree.windows_prompt}")


def check_linux_messages(doc, facts, report, spans_filter=None):
    """rodheat's lines on Linux: each one the program prints for a failure
    made here for real, or for the argument the line names."""
    quoted = [(s, l) for s, l in quoted_messages(doc, "rodheat: ") if not spans_filter or spans_filter(s)]
    if not quoted or not facts.have("rodheat"):
        return
    real = facts.program("linux_lines")
    for span, line in quoted:
        argument = re.search(r"'([^']*)'$", line)
        if argument:
            err = run([facts.options.rodheat, argument.group(1)], cwd=facts.folder("argument"))[2]
            report.check(line in err.splitlines(), span.where,
                         f"gives {line!r}; rodheat {argument.group(1)} says {err.splitlines()[:1]}")
            continue
        report.check(any(message_pattern(r, LINUX_FOLDER).match(line) for r in real), span.where,
                     f"gives a line rodheat does not print for any failure made here: {line} "
                     f"(it prints: {'; '.join(real)})")


def verify_case(line, facts):
    """The file that makes rodheat_verify say LINE, made from what the line
    says; None where the line is of no shape known here."""
    text = line[len("rodheat_verify: "):]
    found = re.match(r"cannot read (\S+): ", text)
    if found:
        return found.group(1), None
    found = re.match(r"(\S+): row (\d+) has (\d+) values, \d+ expected$", text)
    if found:
        rows = [list(r) for r in facts.rows]
        r, n = int(found.group(2)), int(found.group(3))
        rows[r] = (rows[r] * 2)[:n]
        return found.group(1), rows
    found = re.match(r"(\S+): (\d+) rows, \d+ expected$", text)
    if found:
        n = int(found.group(2))
        return found.group(1), (facts.rows * 2)[:n]
    found = re.match(r'(\S+): row (\d+), node (\d+): "([^"]*)" is not a number$', text)
    if found:
        rows = [list(r) for r in facts.rows]
        rows[int(found.group(2))][int(found.group(3))] = found.group(4)
        return found.group(1), rows
    found = re.match(r"(\S+): likely cause: another step factor: every value is the exact solution of the "
                     r"scheme with F = ([\d.]+),", text)
    if found:
        # A solver of the scheme with that step factor, its layers written as
        # numpy.savetxt writes them.
        F, layer, rows = float(found.group(2)), [float(v) for v in facts.rows[0]], []
        for _ in range(facts.R):
            rows.append(["%.18e" % v for v in layer])
            layer = layer[:1] + [((layer[i - 1] - 2 * layer[i]) + layer[i + 1]) * F + layer[i]
                                 for i in range(1, len(layer) - 1)] + layer[-1:]
        return found.group(1), rows
    found = re.match(r"(\S+): row (\d+), node (\d+) is (\S+), but ", text)
    if found:
        rows = [list(r) for r in facts.rows]
        rows[int(found.group(2))][int(found.group(3))] = found.group(4)
        return found.group(1), rows
    return None


def check_verify_messages(doc, facts, report):
    """rodheat_verify's lines a text gives: each made for real, from a file
    of the fault the line names, and compared with what it prints."""
    quoted = list(quoted_messages(doc, "rodheat_verify: "))
    if not quoted or not facts.have("verify"):
        return
    for span, line in quoted:
        case = verify_case(line, facts)
        if case is None:
            report.fail(span.where, f"gives {line!r}, a line of no shape the checker can make "
                        "(tests/docs/check_docs.py: verify_case)")
            continue
        name, rows = case
        folder = facts.folder("verify_case")
        (folder / "Zapis.txt").unlink()
        if rows is not None:
            (folder / name).parent.mkdir(parents=True, exist_ok=True)
            (folder / name).write_text("".join("".join(v + " " * 8 for v in r) + "\n" for r in rows))
        err = run([facts.options.verify, name], cwd=folder)[2]
        report.check(line in err.splitlines(), span.where,
                     f"gives {line!r}; for such a file rodheat_verify says {err.strip()!r}")


def check_verify_table(docs, facts, report):
    """The verification table, between its markers in one document, is what
    rodheat_verify prints for the approved file."""
    if not facts.have("verify"):
        return
    table = facts.program("table")
    holding = []
    for doc in docs:
        begin, end = "<!-- verify: begin -->\n", "<!-- verify: end -->"
        if begin not in doc.text and end not in doc.text:
            continue
        start, stop = doc.text.find(begin), doc.text.find(end)
        if not report.check(start >= 0 and stop > start, doc.name,
                            "the verification table's markers are not a begin and an end"):
            continue
        holding.append(doc.name)
        shown = doc.text[start + len(begin):stop]
        line = doc.text[:start].count("\n") + 2
        report.check(shown == table, f"{doc.name}:{line}",
                     "the table is not what rodheat_verify prints for the approved file; put in:\n" + str(table))
    report.check(len(holding) == 1, "docs", f"one document should hold the verification table; these do: {holding}")


def check_switches(doc, facts, tree, report):
    """Every switch a text gives the program is one it answers: the Windows
    program's (its approved help's usage line) where the text speaks of
    Windows, the native program's (run for real: status 0) elsewhere."""
    windows_usage = set(re.findall(r"(--\w+|/\?)", tree.windows_help.splitlines()[0]))
    native_usage = None
    for span in doc.spans:
        if span.kind not in ("code", "block:sh", "command", "prose", "cell"):
            continue
        for found in re.finditer(r"\b(rodheat|rodheat_verify)(\.exe)?\"? (/\?|-[-\w?]+)(?=[\s`\")]|$)", span.text):
            program, switch = found.group(1), found.group(3)
            if program == "rodheat_verify":
                if facts.have("verify"):
                    status = run([facts.options.verify, switch], cwd=facts.folder("switch"))[0]
                    report.check(status == 0, span.where, f"gives rodheat_verify the switch {switch}, which it refuses")
                continue
            if span.windows or doc.windows or found.group(2):
                report.check(switch in windows_usage, span.where,
                             f"gives the Windows program the switch {switch}; it answers {sorted(windows_usage)}")
            elif facts.have("rodheat"):
                status = run([facts.options.rodheat, switch], cwd=facts.folder("switch"))[0]
                report.check(status == 0, span.where, f"gives rodheat the switch {switch}, which it refuses")


def check_program_paths(doc, block, run_folder, run_targets, tree, report, where):
    """In the README's commands, typed in the clone, a program is run from
    where the run command's build leaves it (or a preset's folder), and is
    one the run command builds."""
    folders = {run_folder, *tree.binary_dirs.values()}
    for line in block.splitlines():
        for found in re.finditer(r"(?:^|(?<=[\s;&|(]))((?:[\w.~$-]+/)*)(rodheat(?:_verify)?)(?:\.exe)?(?=\s|$|\))", line):
            if re.match(r"\s*(cmake|ctest|sudo|apt|echo|gnuplot|man|git)\b", line[:found.start()] or "x") and \
                    not found.group(1):
                continue
            prefix, program = found.group(1).rstrip("/"), found.group(2)
            if prefix.startswith(("~", "$")):
                continue  # an installed program, not the clone's
            if line[:found.start()].rstrip().endswith(("--target", "--preset")) or \
                    re.search(r"--target(?: [\w.-]+)*\s*$", line[:found.start()]):
                continue
            report.check(prefix in folders, where,
                         f"runs {found.group(0).strip()} from the clone, where no build leaves it "
                         f"(the run command's build folder is {run_folder}/)")
            if prefix == run_folder:
                report.check(program in run_targets, where,
                             f"runs {run_folder}/{program}, which the run command does not build "
                             f"(it builds {' '.join(run_targets)})")


def shell_words(command):
    try:
        return shlex.split(command)
    except ValueError:
        return command.split()


# --- README.md ----------------------------------------------------------------

def readme_commands(doc):
    return [text for language, line, text in doc.blocks if language == "sh"]


def run_command_parts(command):
    """The run command's build folder and targets: -S . -B FOLDER, --build
    FOLDER --target ..., FOLDER/rodheat."""
    found = re.search(r"cmake -S (\S+) -B (\S+)", command)
    targets = re.search(r"cmake --build (\S+) --target((?: [\w-]+)+)", command)
    return (found.group(1) if found else None, found.group(2) if found else None,
            targets.group(1) if targets else None, targets.group(2).split() if targets else [])


def install_line(text):
    found = re.search(r"sudo apt-get install((?: [a-z0-9][a-z0-9+.-]*)+)", text)
    return found.group(1).split() if found else None


def building_debian_row(tree):
    """docs/building.md's packages for Debian: the run command's and the tests'."""
    text = (ROOT / "docs" / "building.md").read_text()
    row = next((line for line in text.splitlines() if line.startswith("| Debian")), None)
    if row is None:
        return None, None
    cells = [c.strip() for c in row.strip("|").split(" | ")]
    run_packages = install_line(cells[1]) or []
    test_packages = " ".join(re.findall(r"`([^`]+)`", cells[2])).split()
    return run_packages, test_packages


def check_readme(facts, tree, report):
    doc = read_markdown(ROOT / "README.md")
    blocks = readme_commands(doc)
    where = {text: f"README.md:{line}" for language, line, text in doc.blocks}
    if not report.check(len(blocks) >= 2, "README.md", "has no run command and test command (its first two sh blocks)"):
        return
    run_command, test_command = blocks[0], blocks[1]
    source, folder, built, targets = run_command_parts(run_command)
    report.check(source == "." and folder and built == folder, where[run_command],
                 f"the run command does not configure the clone into a folder and build there: {run_command.strip()}")
    report.check("rodheat" in targets, where[run_command], "the run command does not build rodheat")
    report.check(re.search(r"(^|&& )" + re.escape(f"{folder}/rodheat") + r"\s*$", run_command) is not None,
                 where[run_command], f"the run command does not end by running {folder}/rodheat")
    report.check(re.fullmatch(r"cmake --workflow --preset \S+\n?", test_command) is not None, where[test_command],
                 f"the test command is not one workflow: {test_command.strip()}")
    for language, line, text in doc.blocks:
        if language == "sh":
            check_program_paths(doc, text, folder, targets, tree, report, f"README.md:{line}")

    # The install line: what the run command needs and what the tests'
    # configure asks for, as docs/building.md gives them.
    packages = install_line(doc.text)
    run_packages, test_packages = building_debian_row(tree)
    suite = tree.missing_groups[0]
    if report.check(packages is not None, "README.md", "has no install line (sudo apt-get install ...)"):
        report.check(set(test_packages or []) == set(suite), "docs/building.md",
                     f"the tests' Debian packages are {test_packages}; the tests' configure asks for {suite}")
        report.check(set(packages) == set(run_packages or []) | set(suite), "README.md",
                     f"the install line installs {' '.join(packages)}; the run command needs "
                     f"{' '.join(run_packages or [])} (docs/building.md) and the tests' configure asks for {' '.join(suite)}")

    # The sums: one of each line end at least, each given as a check that
    # runs; and a PowerShell check for the Windows program's file.
    sums_given = {facts.kind_of_sum(s) for s in re.findall(r"echo (\w{64})  Zapis.txt \| sha256sum -c", doc.text)}
    report.check(sums_given == {"lf", "crlf"}, "README.md",
                 "does not give `echo SUM  Zapis.txt | sha256sum -c` for the file with each line end")
    report.check(re.search(r"\(Get-FileHash Zapis.txt\).Hash -eq '" + facts.sums["crlf"] + "'", doc.text) is not None,
                 "README.md", "does not give the PowerShell check of the Windows program's file")
    common(doc, facts, tree, report)
    check_readme_path(doc, facts, tree, report)
    check_documented_commands(doc, facts, tree, report)
    windows_part = lambda span: "Windows" in span.section
    check_windows_messages(doc, tree, report, windows_part)
    check_linux_messages(doc, facts, report, lambda span: not windows_part(span))

    # The excerpt of the file's first rows: each row's first and last
    # values around "...", spaced as the file spaces them.
    for language, line, text in doc.blocks:
        if language == "text" and "..." in text and not text.startswith("rodheat"):
            for n, shown in enumerate(text.splitlines()):
                head, _, tail = shown.partition("...")
                row = facts.lines[n] if n < facts.R else ""
                report.check(row.startswith(head) and row.endswith(tail) and len(head) + len(tail) < len(row),
                             f"README.md:{line + n}", f"row {n} is not {shown!r}: it is {row!r}")

    # The readers' table: the calls of NumPy and pandas are the Python
    # block's; awk's command, run, prints the 20th value of every row for
    # either line end.
    python = next((text for language, line, text in doc.blocks if language == "python"), "")
    for span in doc.spans:
        if span.kind == "code" and re.match(r"(numpy|pandas)\.(loadtxt|genfromtxt|read_\w+)\(", span.text):
            report.check(span.text in python, span.where, f"the table's call {span.text} is not the Python block's")
        if span.kind == "code" and span.text.startswith("awk ") and shutil.which("awk"):
            for ends in ("lf", "crlf"):
                status, out, err = run(["bash", "-c", span.text], cwd=facts.folder("awk", ends))
                want = [row[-1] for row in facts.rows]
                report.check(status == 0 and out.split("\n")[:-1] == want, span.where,
                             f"`{span.text}` does not print the last value of every row of the file with "
                             f"{ENDS[ends]}: {out[:60]!r}")
        if span.kind == "code" and span.text.startswith("plot ") and facts.options.gnuplot:
            status, out, err = run([facts.options.gnuplot, "-e", 'set terminal dumb; set output "/dev/null"; ' + span.text],
                                   cwd=facts.folder("gnuplot"))
            report.check(status == 0 and not err.strip(), span.where, f"gnuplot's `{span.text}` fails: {err.strip()}")

    # The blocks that only read or draw a profile file, run in a scratch
    # folder holding the approved one, with the built programs in the run
    # command's build folder.
    for language, line, text in doc.blocks:
        if language != "sh" or text in (run_command, test_command):
            continue
        words = [c.split()[0] for c in re.split(r"&&|\|", text) if c.split()]
        if words and all(w in ("echo", "sha256sum", "gnuplot", f"{folder}/rodheat_verify", f"{folder}/rodheat")
                         for w in words):
            if "gnuplot" in words and not facts.options.gnuplot:
                report.skip("the README's drawing command (no --gnuplot given)")
                continue
            if any(w.startswith(folder + "/") for w in words) and not (facts.options.rodheat and facts.options.verify):
                continue
            here = facts.folder("block")
            (here / folder).mkdir()
            for program, path in (("rodheat", facts.options.rodheat), ("rodheat_verify", facts.options.verify)):
                if path:
                    (here / folder / program).symlink_to(Path(path).resolve())
            (here / "tools").symlink_to(ROOT / "tools")
            env = dict(os.environ)
            if facts.options.gnuplot:
                env["PATH"] = str(Path(facts.options.gnuplot).parent) + os.pathsep + env["PATH"]
            status, out, err = run(["bash", "-euo", "pipefail", "-c", text], cwd=here, env=env)
            report.check(status == 0, f"README.md:{line}", f"`{text.strip()}` fails in a folder holding a good "
                         f"Zapis.txt: {err.strip()[:200]}")
            for picture, signature in (("rod.png", b"\x89PNG\r\n\x1a\n"), ("rod.gif", b"GIF89a")):
                if picture in text:
                    drawn = here / picture
                    report.check(drawn.is_file() and drawn.read_bytes()[:len(signature)] == signature,
                                 f"README.md:{line}", f"`{text.strip()}` draws no {picture}")


STEPS_BY_NAME = {"one": 1, "two": 2, "three": 3}


def check_stated_values(doc, facts, report):
    """Values a text states in words: a node's value after a number of steps
    (node 18 at 520 after one step, and the values listed after it), the
    ends' temperatures, which node is the left end, the largest J, and the
    encodings it names."""
    for span in doc.sentences():
        text = without_messages(span.text)
        for found in re.finditer(r"\bnode (\d+) at (\d+(?:\.\d+)?) after (one|two|three|\d+) steps?", text):
            node, value = int(found.group(1)), found.group(2)
            step = STEPS_BY_NAME.get(found.group(3)) or int(found.group(3))
            held = step < facts.R and node < facts.V and facts.rows[step][node] == value
            report.check(held, span.at(found.group(0)), f"says {found.group(0)!r}; row {step} of the approved "
                         f"file holds {facts.rows[step][node] if held or (step < facts.R and node < facts.V) else None}")
        # "500.8 and 538.4 after two": values listed for a step are its row's
        for found in re.finditer(r"((?:\d+\.\d+(?:, | and ))+\d+\.\d+) after (one|two|three) steps?\b", text):
            step = STEPS_BY_NAME[found.group(2)]
            for value in re.findall(r"\d+\.\d+", found.group(1)):
                report.check(value in facts.rows[step], span.at(found.group(0)),
                             f"gives {value} after {found.group(2)} steps; row {step} of the approved file is "
                             + " ".join(facts.rows[step]))
        for found in re.finditer(r"\bends (?:stay|are held|are kept|stay fixed) at (\d+) and (\d+)\b", text):
            report.check((float(found.group(1)), float(found.group(2))) == (facts.T1, facts.T2),
                         span.at(found.group(0)), f"says {found.group(0)!r}; the approved file's ends are "
                         f"{facts.T1:g} and {facts.T2:g}")
        for found in re.finditer(r"\b[Aa]t (\d\.\d+),? the rod\b", text):  # the rod's step factor
            report.check(math.isclose(float(found.group(1)), facts.F, rel_tol=1e-9), span.at(found.group(0)),
                         f"says {found.group(0)!r}; the rod's step factor is {facts.F:g}")
        for found in re.finditer(r"\b[Nn]ode (\d+) is the left end\b", text):
            report.check(found.group(1) == "0", span.at(found.group(0)),
                         f"says {found.group(0)!r}; the left end is the first node, node 0")
        # a J of whole time units whose 100 steps an int still counts
        for found in re.finditer(r"\bwhole number from 1 to (\d+)\b", text):
            report.check(int(found.group(1)) == (2 ** 31 - 1) // 100, span.at(found.group(0)),
                         f"says {found.group(0)!r}; 100 steps of J counted in an int allow J up to "
                         f"{(2 ** 31 - 1) // 100}")
        for found in re.finditer(r"\bUTF-(\d+)\b", text):
            report.check(found.group(1) in ("8", "16", "32"), span.at(found.group(0)),
                         f"names {found.group(0)}, which is no encoding")


DEBIAN_NAMES = {"bookworm": "12", "trixie": "13", "forky": "14"}


def check_workflow_facts(doc, report):
    """What a text says of a workflow it links: the Debian release its jobs
    run in and the Node it sets up; and a release's changelog entry in the
    example is the package's, of the version of the tag it pushes."""
    for span in doc.sentences():
        for name in sorted(set(re.findall(r"\.github/workflows/([\w-]+\.yml)", span.text))):
            path = ROOT / ".github/workflows" / name
            if not path.exists():
                continue
            workflow = path.read_text()
            releases = {DEBIAN_NAMES.get(name, name) for name in re.findall(r"container: debian:(\w+)", workflow)}
            for found in re.finditer(r"\bon Debian (\d+)", span.text):
                report.check(found.group(1) in releases, span.at(found.group(0)),
                             f"says {name} runs on Debian {found.group(1)}; its containers are "
                             f"Debian {sorted(releases) or 'none'}")
            nodes = set(re.findall(r"node-version: (\d+)", workflow))
            for found in re.finditer(r"\bNode (\d+) from\b", span.text):
                report.check(found.group(1) in nodes, span.at(found.group(0)),
                             f"says {name} sets up Node {found.group(1)}; it sets up {sorted(nodes)}")
    for found in re.finditer(r"`(\S+) \((\d+(?:\.\d+)*)-\d+\) unstable; urgency=\w+`(.{0,400}?)tag `v([\d.]+)`",
                             doc.text, re.S):
        report.check(found.group(1) == "rodheat", doc.name, f"gives the changelog entry of {found.group(1)}, "
                     "not of the package rodheat")
        report.check(found.group(2) == found.group(4), doc.name, f"gives the changelog entry of version "
                     f"{found.group(2)} for the tag v{found.group(4)}")


@functools.lru_cache(maxsize=None)
def tree_text(*patterns):
    """The files of the tree matching PATTERNS (globs from its root, ** for
    any depth), read once, in the order of their names."""
    paths = sorted({p for pattern in patterns for p in ROOT.glob(pattern) if p.is_file()})
    return "".join(p.read_text(errors="replace") for p in paths)


def check_named_cases(doc, report):
    """The rows at which a text says the tests stop a run are the rows the
    tests name their cases by."""
    tests = tree_text(*(f"tests/**/*{suffix}" for suffix in (".mjs", ".cpp", ".h", ".sh", ".py")))
    for span in doc.sentences():
        for found in re.finditer(r"\b(?:at the end of|inside) row \d+\b", span.text):
            report.check(found.group(0) in tests, span.at(found.group(0)),
                         f"names the case {found.group(0)!r}, which no test names")


def check_build_figures(doc, report):
    """The compiler's flags and the web build's Emscripten settings a text
    names are the build's, the page's local address is the port the text
    serves it on, the animation's delays are animate.gp's, and the tests'
    parallel runs it gives are the test presets'."""
    web = tree_text("web/*.txt", "cmake/*.cmake")
    presets = json.loads(tree_text("CMakePresets.json"))
    jobs = {str(preset.get("execution", {}).get("jobs")) for preset in presets.get("testPresets", [])}
    animate = tree_text("tools/animate.gp")
    build = tree_text("CMakeLists.txt", "CMakePresets.json", "web/CMakeLists.txt", "cmake/*.cmake")
    for span in doc.sentences():
        for found in re.finditer(r"(?<![\w-])(-s[A-Z_]+=\w+)", span.text):
            report.check(re.search(r"(?<![\w-])" + re.escape(found.group(1)) + r"(?!\w)", web) is not None,
                         span.at(found.group(1)), f"gives {found.group(1)}, which the web build does not set")
        for flags in re.findall(r"`((?:-m[\w=]+|-f[\w-]+=?\w*)(?: -[mf][\w=-]+)*)`", span.text):
            for flag in flags.split():  # a compiler's flag the text gives is the build's
                report.check(re.search(r"(?<![\w-])" + re.escape(flag) + r"(?![\w=-])", build) is not None,
                             span.at(flags), f"gives the compiler's flag {flag}, which the build does not set")
        for found in re.finditer(r"\blocalhost:(\d+)", span.text):
            served = re.findall(r"http\.server\b[^\n`]*?\b(\d{2,5})\b", doc.text)
            report.check(found.group(1) in served, span.at(found.group(0)),
                         f"opens port {found.group(1)}; the text serves the page on {served or 'no port'}")
        for found in re.finditer(r"\b(\d+) hundredths of a second\b", span.text):
            delay = re.search(r"set terminal gif animate delay (\d+)", animate)
            report.check(delay is not None and delay.group(1) == found.group(1), span.at(found.group(0)),
                         f"gives the frames {found.group(0)}; animate.gp's delay is {delay and delay.group(1)}")
        for found in re.finditer(r"\bthe last frame (\d+) s\b", span.text):
            delay = re.search(r"set termoption delay (\d+)", animate)
            report.check(delay is not None and int(delay.group(1)) == 100 * int(found.group(1)), span.at(found.group(0)),
                         f"gives {found.group(0)}; animate.gp holds it {delay and int(delay.group(1)) / 100} s")
        for found in re.finditer(r"\btests run (\d+) at a time\b", span.text):
            report.check(found.group(1) in jobs, span.at(found.group(0)),
                         f"says {found.group(0)!r}; the test presets run {sorted(jobs - {'None'})} at a time")


def common(doc, facts, tree, report):
    """What every document is held to."""
    check_build_figures(doc, report)
    check_workflow_facts(doc, report)
    check_named_cases(doc, report)
    check_counts(doc, facts, report)
    check_stated_values(doc, facts, report)
    check_file_values(doc, facts, report)
    check_rod(doc, facts, report)
    check_rod_table(doc, facts, report)
    check_decay(doc, facts, report)
    check_sums(doc, facts, report)
    check_sum_commands(doc, facts, report)
    check_presets_and_targets(doc, tree, report)
    check_cmake_versions(doc, tree, report)
    check_versions(doc, facts, tree, report)
    check_switches(doc, facts, tree, report)
    check_scheme(doc, facts, report)
    check_stability(doc, facts, report)
    check_step_factor_sums(doc, facts, report)
    check_widths(doc, facts, tree, report)
    check_pictures(doc, facts, tree, report)
    if isinstance(doc, Document) and doc.path.suffix == ".md":
        check_links(doc, report)
    if facts.have("rodheat") and facts.have("verify"):
        check_statuses(doc, facts.program("statuses"), report, facts.program("verify_statuses"))
    check_verify_messages(doc, facts, report)


# --- README.txt and the README's "On Windows" --------------------------------

def check_windows_readme(facts, tree, report):
    path = ROOT / "packaging" / "windows" / "README.txt"
    raw = path.read_text()
    version = facts.program("version") if facts.have("rodheat") else tree.project_version
    # As CMake's configure_file(@ONLY) makes it: the project's version in.
    unknown = sorted(set(re.findall(r"@(\w+)@", raw)) - {"PROJECT_VERSION"})
    report.check(not unknown, path.name, f"holds names CMake does not give it: {unknown}")
    text = raw.replace("@PROJECT_VERSION@", tree.project_version)
    doc = read_plain(path, text, windows=True)
    found = re.search(r"^Version (.*)$", text, re.M)
    report.check(found is not None and found.group(1) == version, doc.name,
                 f"gives the version {found.group(1) if found else None!r}; rodheat --version says {version}")
    common(doc, facts, tree, report)
    check_windows_messages(doc, tree, report)
    check_windows_readme_parts(doc, facts, tree, report)
    check_numbering(doc, report)
    # The good file's sum, with a check for PowerShell and one that works
    # from Windows 7 on, and its size and rows.
    report.check(facts.sums["crlf"] in text, doc.name, f"does not give the good file's sum {facts.sums['crlf']}")
    report.check("Get-FileHash Zapis.txt" in text, doc.name, "gives no PowerShell check of the sum (Get-FileHash)")
    report.check("certutil -hashfile Zapis.txt SHA256" in text, doc.name,
                 "gives no check of the sum for Windows 7 (certutil -hashfile Zapis.txt SHA256)")
    flowing = " ".join(text.split())
    for fact in (f"{facts.size['crlf']:,} bytes", f"{facts.R} rows"):
        report.check(fact in flowing, doc.name, f"does not say a good file's {fact}")
    # What the zip holds: the names of "In this folder:" are the zip's.
    found = re.search(r"In this folder:(.*?)\n\n", text, re.S)
    if report.check(found is not None, doc.name, "does not say what the folder holds (In this folder: ...)"):
        named = re.findall(r"\b[\w-]+\.(?:exe|txt|gp|png)\b", found.group(1))
        report.check(sorted(set(named)) == sorted(tree.zip_list), doc.name,
                     f"says the folder holds {sorted(set(named))}; the zip holds {tree.zip_list}")
    # Plain text for Notepad: lines under 80 characters, no Markdown, no tab.
    for n, line in enumerate(text.split("\n"), 1):
        report.check(len(line) <= 79, f"{doc.name}:{n}", f"{len(line)} characters, more than 79")
        report.check(not re.search(r"`|\*\*|\]\(|^#|\t", line), f"{doc.name}:{n}", f"Markdown or a tab in a plain text: {line}")

    # The README's "On Windows": the zip's names, sizes and rows as well.
    readme = read_markdown(ROOT / "README.md")
    section = [s for s in readme.spans if "Windows" in s.section]
    if report.check(bool(section), "README.md", 'has no section "On Windows"'):
        said = " ".join(" ".join(s.text.split()) for s in section)
        for fact in (f"{facts.size['crlf']:,} bytes", f"{facts.R} rows"):
            report.check(fact in said, "README.md (On Windows)", f"does not say a good file's {fact}")
        for name in re.findall(r"`([\w.-]+\.(?:exe|txt|gp))`", " ".join(s.text for s in section if s.kind != "code")):
            report.check(name in tree.zip_list or name == "Zapis.txt", "README.md (On Windows)",
                         f"names {name}, which the zip does not hold")


# --- docs/*.md ------------------------------------------------------------------

def check_pages(facts, tree, report):
    docs = [read_markdown(p) for p in sorted((ROOT / "docs").glob("*.md"))]
    check_verify_table(docs + [read_markdown(ROOT / "README.md")], facts, report)
    for doc in docs:
        # The verification table stands for itself (above), and the
        # benchmark's measurements are its own (bench/run.sh gates them).
        table_lines = set()
        if "<!-- verify: begin -->" in doc.text:
            first = doc.text[:doc.text.find("<!-- verify: begin -->")].count("\n") + 1
            last = doc.text[:doc.text.find("<!-- verify: end -->")].count("\n") + 1
            table_lines = set(range(first, last + 1))
        doc.spans = [s for s in doc.spans if s.line not in table_lines]
        common(doc, facts, tree, report)
        check_linux_messages(doc, facts, report)
        check_runs_as_written(doc, tree, report)
        check_opens(doc, facts, report)
        check_benchmark(doc, facts, report)
        check_documented_commands(doc, facts, tree, report)
    glossary = next((d for d in docs if d.path.name == "glossary.md"), None)
    if report.check(glossary is not None, "docs", "has no glossary.md"):
        names = tree.source_names()
        for span in glossary.sentences():
            found = re.match(r"- `([^`]+)`", span.text) or re.match(r"`([^`]+)`", span.text)
            if found and span.kind == "prose":
                name = found.group(1).strip('"')
                report.check(re.search(r"\b" + re.escape(name) + r"\b", names) is not None, span.where,
                             f"explains {name}, which the program's sources do not hold")
        readme = (ROOT / "README.md").read_text()
        more = readme[readme.find("## More"):]
        report.check("(docs/glossary.md)" in more, "README.md", 'its "More" does not link docs/glossary.md')


def check_runs_as_written(doc, tree, report):
    """A command of ctest on a preset's folder runs only once the preset has
    configured it: in the block that gives it, that preset is configured
    (or its workflow run) first."""
    for language, line, text in doc.blocks:
        configured = set()
        for n, command in enumerate(text.splitlines()):
            for part in command.split("&&"):
                found = re.search(r"cmake (?:--workflow )?--preset[ =](\S+)", part)
                if found:
                    configured.add(found.group(1))
                found = re.search(r"ctest --preset[ =](\S+)", part)
                if found:
                    report.check(found.group(1) in configured, f"{doc.name}:{line + n}",
                                 f"`{part.strip()}` finds no tests unless the {found.group(1)} preset was "
                                 f"configured first: give `cmake --workflow --preset {found.group(1)}` before it")


def check_opens(doc, facts, report):
    """The opens of the profile file a page counts, as strace counts them."""
    opens = None
    for span in doc.sentences():
        for found in re.finditer(r"(\d+) opens\b", span.text):
            if opens is None:
                opens = facts.program("opens") if facts.have("strace") and facts.have("rodheat") else False
            if opens is False:
                return
            report.check(int(found.group(1)) == opens, span.where,
                         f"counts {found.group(1)} opens of Zapis.txt; strace counts {opens}")


# --- the manual pages and the help texts ----------------------------------------

def check_manual(facts, tree, report):
    programs = {"rodheat": ("rodheat", "statuses", "help"), "rodheat_verify": ("verify", "verify_statuses", "verify_help")}
    for path in sorted((ROOT / "man").glob("*.1")):
        doc = read_manual(path)
        name = path.stem
        option, statuses_key, help_key = programs.get(name, (None, None, None))
        title = doc.title or []
        report.check(len(title) >= 4 and title[0] == name.upper() and title[1] == "1", doc.name,
                     f".TH names {title[:2]}, not {name.upper()} 1")
        if option and facts.have(option):
            version = facts.program("version" if option == "rodheat" else "verify_version")
            report.check(len(title) >= 4 and title[3] == f"rodheat {version}", doc.name,
                         f"its footer says {title[3] if len(title) > 3 else None!r}; {name} --version says {version}")
            usage = set(re.findall(r"--\w+", facts.program(help_key).split("\n\n")[0]))
            synopsis = set(re.findall(r"--\w+", " ".join(doc.sections.get("SYNOPSIS", []))))
            options = {tag for tag, text, line in doc.tagged.get("OPTIONS", [])}
            report.check(synopsis == usage, doc.name, f"SYNOPSIS gives {sorted(synopsis)}; {name} --help's usage: {sorted(usage)}")
            report.check(options == usage, doc.name, f"OPTIONS gives {sorted(options)}; {name} --help's usage: {sorted(usage)}")
            statuses = facts.program(statuses_key)
            given = {}
            for tag, text, line in doc.tagged.get("EXIT STATUS", []):
                kind = status_kind(text)
                given[kind] = tag
                report.check(kind is not None and statuses.get(kind) == int(tag), f"{doc.name}:{line}",
                             f"gives status {tag} for {text!r}; {name}'s status for that is {statuses.get(kind)}")
            report.check(set(given) == set(statuses), doc.name,
                         f"EXIT STATUS gives {sorted(given)}; {name} has {sorted(statuses)}")
        common(doc, facts, tree, report)
        help_text = facts.program(help_key) if option and facts.have(option) else \
            (APPROVED / f"{name}-help.txt").read_text() if (APPROVED / f"{name}-help.txt").exists() else ""
        check_manual_parts(doc, facts, tree, report, help_text)
        # The paths of the installed drawing scripts are the install's.
        for span in doc.spans:
            for found in re.finditer(r"(/usr/\S*?share/rodheat/)(\w[\w.]*\w)?", span.text):
                report.check(found.group(1) == tree.pages_prefix, span.where,
                             f"names {found.group(1)}; the install rewrites {tree.pages_prefix}")
                if found.group(2):
                    report.check("share/rodheat/" + found.group(2) in tree.install_list, span.where,
                                 f"names {found.group(0)}, which the install does not lay down")
        check_manual_examples(doc, facts, tree, report)

    # The approved help texts, which the programs print, are texts users read.
    for name in ("rodheat-help.txt", "rodheat-help-windows.txt", "rodheat_verify-help.txt"):
        windows = "windows" in name
        doc = read_plain(APPROVED / name, (APPROVED / name).read_text(), windows)
        check_counts(doc, facts, report)
        check_rod(doc, facts, report)
        key = "verify_statuses" if name.startswith("rodheat_verify") else "statuses"
        if facts.have("verify" if key == "verify_statuses" else "rodheat"):
            check_statuses(doc, facts.program(key), report)
        for page in re.findall(r"man (\./man/\S+?\.1)", doc.text):
            report.check((ROOT / page).is_file(), doc.name, f"names the page {page}, which the tree does not hold")
        for readme in re.findall(r"See (\S+) beside", doc.text):
            report.check(readme in tree.zip_list, doc.name, f"sends its reader to {readme}, which the zip does not hold")


def check_manual_examples(doc, facts, tree, report):
    """The examples, run in a scratch folder with the built programs on the
    PATH, the installed drawing scripts taken from tools/ (the install's
    copies of them); the Python ones are the readers' check."""
    if not (facts.options.rodheat and facts.options.verify):
        return
    bin_folder = facts.scratch / "bin"
    if not bin_folder.exists():
        bin_folder.mkdir()
        (bin_folder / "rodheat").symlink_to(Path(facts.options.rodheat).resolve())
        (bin_folder / "rodheat_verify").symlink_to(Path(facts.options.verify).resolve())
        if facts.options.gnuplot:
            (bin_folder / "gnuplot").symlink_to(Path(facts.options.gnuplot).resolve())
    env = dict(os.environ, PATH=str(bin_folder) + os.pathsep + os.environ["PATH"])
    for span in doc.spans:
        if span.kind != "command" or "EXAMPLE" not in span.section or not span.text.strip():
            continue
        words = shell_words(span.text)
        if words[0] in ("python3", "python"):
            continue
        if not re.fullmatch(r"[\w./-]+", words[0]) or "(" in span.text.split()[0]:
            continue  # a line of another language, such as a solver's call that writes its layers
        if words[0] == "gnuplot" and not facts.options.gnuplot:
            report.skip("the manual pages' drawing examples (no --gnuplot given)")
            continue
        command = span.text.replace(tree.pages_prefix or "/nowhere/", shlex.quote(str(ROOT / "tools") + "/"))
        here = facts.folder("example")
        for word in words[1:]:
            if (word.endswith("Zapis.txt") and "/" in word) or \
                    (re.fullmatch(r"[\w/-]+\.(txt|csv)", word) and not (here / word).exists()):
                # A file the example reads: a right one, as the approved file.
                (here / word).parent.mkdir(parents=True, exist_ok=True)
                shutil.copy(here / "Zapis.txt", here / word)
        status, out, err = run(["bash", "-c", command], cwd=here, env=env)
        report.check(status == 0, span.where, f"the example `{span.text}` fails: {err.strip()[:200]}")


# --- the workflows and CMakeLists.txt's opening comment ---------------------------

def workflow_steps(text):
    """The steps of a GitHub workflow, read as far as these checks need:
    each step's job, the job's runs-on, its name, its shell and its run
    text (a block scalar taken whole)."""
    steps, job, runs_on, step, block_indent, in_jobs = [], None, "", None, None, False
    lines = text.split("\n")
    for n, line in enumerate(lines, 1):
        if block_indent is not None:
            if line.strip() == "" or len(line) - len(line.lstrip()) >= block_indent:
                step["run"] += line[block_indent:] + "\n"
                continue
            block_indent = None
        if re.match(r"^jobs:", line):
            in_jobs = True
            continue
        if in_jobs and re.match(r"^  [\w-]+:\s*$", line):
            job, runs_on = line.strip()[:-1], ""
            continue
        found = re.match(r"^    runs-on:\s*(.*)$", line)
        if found:
            runs_on = found.group(1)
            for s in steps:
                if s["job"] == job:
                    s["runs_on"] = runs_on
            continue
        found = re.match(r"^(\s*)(- )?(name|run|shell):\s*(.*)$", line)
        if found and job:
            indent, dash, key, value = found.groups()
            if dash and len(indent) >= 6:
                step = {"job": job, "runs_on": runs_on, "name": "", "run": "", "shell": "", "line": n}
                steps.append(step)
            if step is None or step["job"] != job:
                continue
            if key == "run" and value in ("|", "|-", ">", ">-"):
                step["run"] = ""
                step["line"] = n
                block_indent = len(indent) + (2 if dash else 0) + 2
            elif key == "run":
                step["run"] = value + "\n"
                step["line"] = n
            else:
                step[key] = value.strip("'\"")
    return steps


def placeholder(word):
    """A word of a documented command as a pattern: a word in capitals
    (NAME), or the value of a setting in capitals (-DSETTING=URL), stands for
    any word."""
    if word.isupper() and word.isalpha():
        return r"\S+"
    setting = re.fullmatch(r"(.+=)([A-Z]+)", word)
    if setting:
        return re.escape(setting.group(1)) + r"\S+"
    return re.escape(word)


def documented_commands():
    """Every command the README and docs/ give, as patterns: their sh
    blocks' lines and their inline code, and each part of them between
    "&&", with their placeholders."""
    commands = set()
    for path in (ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))):
        doc = read_markdown(path)
        texts = [c for language, line, text in doc.blocks if language == "sh" for c in text.splitlines()]
        texts += [span.text for span in doc.code_spans()]
        for text in texts:
            text = normal(re.sub(r"\s#\s.*$", "", text))
            for command in [text] + text.split(" && "):
                if command:
                    words = [placeholder(w) for w in command.split()]
                    commands.add(" ".join(words))
    return [re.compile(c + "$") for c in commands]


def documented(command, commands):
    return any(c.match(command) for c in commands)


def check_workflows(facts, tree, report):
    readme = read_markdown(ROOT / "README.md")
    blocks = readme_commands(readme)
    named = {"run command": normal(blocks[0]) if blocks else None,
             "test command": normal(blocks[1]) if len(blocks) > 1 else None,
             "check command": next((normal(b) for b in blocks[2:] if "rodheat_verify" in b), None)}
    packages = install_line(readme.text) or []
    commands = documented_commands()
    for path in sorted((ROOT / ".github" / "workflows").glob("*.yml")):
        name = str(path.relative_to(ROOT))
        text = path.read_text()
        # Each sum once, the good file's; each used where its line end is
        # the platform's.
        sums = re.findall(r"(?<![0-9a-fA-F])[0-9a-fA-F]{64}(?![0-9a-fA-F])", text)
        for s in set(sums):
            report.check(sums.count(s) == 1, name, f"names the sum {s} {sums.count(s)} times; name it once")
            report.check(facts.kind_of_sum(s) is not None, name, f"names the sum {s}, which is neither good file's")
        holders = {}
        for variable, value in re.findall(r"^\s+(\w+):\s*['\"]?([0-9a-fA-F]{64})['\"]?\s*$", text, re.M):
            holders[variable] = facts.kind_of_sum(value)
        for step in workflow_steps(text):
            where = f"{name}:{step['line']}"
            windows = "windows" in step["runs_on"]
            run_text = step["run"]
            for variable, kind in holders.items():
                if re.search(r"\b" + variable + r"\b", run_text):
                    want = "crlf" if windows else "lf"
                    report.check(kind == want, where, f"checks the file of a {'Windows' if windows else 'non-Windows'} "
                                 f"run against {variable}, the sum with {ENDS[kind]}")
            for s in re.findall(r"[0-9a-fA-F]{64}", run_text):
                want = "crlf" if windows else "lf"
                report.check(facts.kind_of_sum(s) == want, where, f"checks a {'Windows' if windows else ''} run's file "
                             f"against the sum of the file with the other line end")
            for what, command in named.items():
                if f"README's {what}" in step["name"]:
                    report.check(normal(run_text) == command, where,
                                 f"the step {step['name']!r} runs `{normal(run_text)}`, not the README's {what} `{command}`")
            for line in run_text.splitlines():
                line = normal(line)
                if re.match(r"(sudo )?apt-get install", line) and "README's install line" in step["name"]:
                    given = [w for w in line.split()[2 if line.startswith("sudo") else 1:] if not w.startswith("-") and w != "install"]
                    report.check(set(given) == set(packages), where,
                                 f"installs {' '.join(given)}; the README's install line installs {' '.join(packages)}")
                elif re.match(r"(cmake|ctest|cpack) |build[/\\]", line):
                    report.check(documented(line, commands) or all(documented(p, commands) for p in line.split(" && ")),
                                 where, f"runs `{line}`, which neither the README nor docs/ gives")
            doc = Document(path, run_text)
            doc.spans = [Span(doc, step["line"], run_text, "run", windows)]
            check_presets_and_targets(doc, tree, report)
    # CMakeLists.txt's opening comment: the versions it gives.
    doc = Document(ROOT / "CMakeLists.txt", tree.opening_comment)
    doc.spans = [Span(doc, 1, tree.opening_comment.replace("#", " "), "prose", False)]
    check_cmake_versions(doc, tree, report)
    for command in re.findall(r"`([^`]+)`", tree.opening_comment):
        report.check(documented(normal(command), commands), "CMakeLists.txt:1",
                     f"gives `{command}`, which neither the README nor docs/ gives")


# --- the readers, with NumPy and pandas ----------------------------------------

READER_HARNESS = r"""
import numpy as _numpy, pandas as _pandas, sys as _sys
_read = {name: value for name, value in dict(globals()).items()
         if isinstance(value, (_numpy.ndarray, _pandas.DataFrame))}
_kinds = {type(v).__module__.split(".")[0] for v in _read.values()}
assert {"numpy", "pandas"} <= _kinds, "the recipe reads with " + ", ".join(sorted(_kinds)) + ", not NumPy and pandas"
_values = [[float(v) for v in line.split()] for line in open("Zapis.txt", newline="")]
for name, value in _read.items():
    value = _numpy.asarray(value)
    assert value.shape == (len(_values), len(_values[0])), (name, value.shape)
    assert (value == _values).all(), name + " holds other values than the file"
print(", ".join(sorted(_read)), "read as", value.shape)
"""


def check_readers(python, facts, report, rscript=None):
    """The README's Python block, run by a Python with NumPy and pandas on
    the approved file with either line end: every array and table it makes
    is the file's rows and values, one of NumPy and one of pandas at least;
    the traps of the readers' table, as pandas and R fall into them; and the
    manual pages' NumPy lines, run."""
    readme = read_markdown(ROOT / "README.md")
    recipe = next((text for language, line, text in readme.blocks if language == "python"), None)
    if not report.check(recipe is not None, "README.md", "has no Python block"):
        return
    print(recipe)
    for ends in ("lf", "crlf"):
        status, out, err = run([python, "-c", recipe + READER_HARNESS], cwd=facts.folder("readers", ends))
        print(f"{ends}: {out.strip()}")
        report.check(status == 0, "README.md (Python block)", f"with {ends} line ends: {err.strip()[-400:]}")
    pandas_row = next((s.text for s in readme.spans if s.kind == "cell" and "header" in s.text and "rows" in s.text), "")
    found = re.search(r"(\d+) rows left", pandas_row)
    if report.check(found is not None, "README.md", "the pandas row does not say how many rows are left without header=None"):
        call = 'import pandas; print(len(pandas.read_csv("Zapis.txt", sep=r"\\s+")))'
        out = run([python, "-c", call], cwd=facts.folder("header"))[1].strip()
        report.check(out == found.group(1), "README.md", f"says {found.group(1)} rows are left without header=None; pandas leaves {out}")
    found = re.search(r"`read_fwf` finds (\d+) columns", readme.text)
    if report.check(found is not None, "README.md", "the pandas row does not say what read_fwf finds"):
        call = 'import pandas; print(pandas.read_fwf("Zapis.txt").shape[1])'
        out = run([python, "-c", call], cwd=facts.folder("fwf"))[1].strip()
        report.check(out == found.group(1), "README.md", f"says read_fwf finds {found.group(1)} columns; it finds {out}")
    check_r_reader(readme, facts, report, rscript)
    for path in sorted((ROOT / "man").glob("*.1")):
        doc = read_manual(path)
        for span in doc.spans:
            words = shell_words(span.text) if span.kind == "command" else []
            if words[:2] != ["python3", "-c"]:
                continue
            status, out, err = run([python, "-c", words[2]], cwd=facts.folder("page"))
            numbers = [float(v) for v in re.findall(r"[\d.]+", out)]
            shape = f"({facts.R}, {facts.V})"
            last = [float(v) for v in facts.rows[-1]]
            report.check(status == 0 and (out.strip() == shape or numbers == last), span.where,
                         f"`{span.text}` prints {out.strip()!r}: neither the file's shape {shape} nor its last row")


def check_r_reader(readme, facts, report, rscript):
    """The readers' table's R row, run by RSCRIPT where one is given: its
    call reads the file's rows and values with either line end, and its trap
    gives the columns the row says."""
    if rscript is None:
        report.skip("the R reader (no Rscript given)")
        return
    row = re.search(r"^\| R \| `(read\.table\(\"Zapis\.txt\"\))` \| `([^`]+)` [^|]*?: (\d+) columns \|$", readme.text, re.M)
    if not report.check(row is not None, "README.md", "the readers' table has no R row with its call and its trap"):
        return
    call, trap, columns = row.group(1), row.group(2), row.group(3)
    for ends in ("lf", "crlf"):
        status, out, err = run([rscript, "-e", f"cat(dim({call}))"], cwd=facts.folder("r", ends))
        report.check(status == 0 and out.split() == [str(facts.R), str(facts.V)], "README.md (R row)",
                     f"`{call}` with {ends} line ends gives {out.strip() or err.strip()[-200:]!r}, not {facts.R} {facts.V}")
    trapped = call[:-1] + ", " + trap + ")"
    status, out, err = run([rscript, "-e", f"cat(ncol({trapped}))"], cwd=facts.folder("r_trap"))
    report.check(status == 0 and out.strip() == columns, "README.md (R row)",
                 f"`{trapped}` gives {out.strip() or err.strip()[-200:]!r} columns, not {columns}")


# --- the commands the texts give ------------------------------------------------

OTHER_SYSTEMS = re.compile(r"^\| (macOS|Windows|Fedora)")


def project_words():
    """Every word of the project's own scripts, workflows and build: the
    programs it runs itself."""
    files = [*ROOT.glob(".ci/*"), *ROOT.glob(".github/workflows/*.yml"), *ROOT.glob("tests/**/*.sh"),
             *ROOT.glob("tests/**/*.py"), *ROOT.glob("tests/**/CMakeLists.txt"), *ROOT.glob("tests/web/*"),
             ROOT / "tests" / "approve", *ROOT.glob("bench/*"), *ROOT.glob("cmake/*.cmake"), ROOT / "CMakeLists.txt",
             *ROOT.glob("packaging/*.cmake"), *ROOT.glob("packaging/*.py")]
    words = set()
    for path in files:
        if path.is_file() and not {"mutation", "docs"} & set(path.relative_to(ROOT).parts[:2]):  # slips, as data
            words |= set(re.findall(r"[\w.+-]+", path.read_text(errors="replace")))
    status, out, err = run(["bash", "-c", "compgen -b"])
    return words | set(out.split())


def documented_command_lines(doc):
    """(where, command) for each line of a shell block, and each inline
    command (a lower-case word and more, no = or call in it outside quotes)
    outside the rows for other systems."""
    lines = []
    for span in doc.spans:
        if span.kind in ("block:sh", "block:console"):
            lines += [(f"{doc.name}:{span.line + n}", l) for n, l in enumerate(span.text.splitlines())
                      if l.strip() and not l.strip().startswith("#")]
    text_lines = doc.text.split("\n")
    # a span may run over a line end, as text is wrapped
    for found in re.finditer(r"`([a-z][\w.+/-]* [^`]*)`", doc.text):
        n = doc.text.count("\n", 0, found.start()) + 1
        unquoted = re.sub(r"'[^']*'|\"[^\"]*\"", "Q", found.group(1))
        if OTHER_SYSTEMS.match(text_lines[n - 1]) or "\n\n" in found.group(1) or re.search(r"[=(]", unquoted):
            continue  # code, not a command
        lines.append((f"{doc.name}:{n}", " ".join(found.group(1).split())))
    return lines


def command_parts(line):
    """The commands of a line: split at && || | ; outside quotes, each without
    its sudo, $ prompt and settings of the environment."""
    plain = re.sub(r"'[^']*'|\"[^\"]*\"", "Q", re.sub(r"\s#\s.*$", "", line))
    for part in re.split(r"&&|\|\||\||;", plain):
        words = part.split()
        while words and (words[0] in ("sudo", "$", "(", "!") or re.match(r"^[A-Z_]+=", words[0])):
            words = words[1:]
        if words:
            yield words


# An option word as a program's --help gives it: -c, --ignore-missing.
OPTION_WORD = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


@functools.lru_cache(maxsize=None)
def mutate_help(subcommand):
    """(status, text) of the slips' script's SUBCOMMAND --help."""
    status, out, err = run([sys.executable, str(ROOT / "tests/mutation/mutate.py"), subcommand, "--help"])
    return status, out


def tool_options(cmake):
    """The options cmake, ctest and cpack document in their own usage."""
    folder = Path(cmake).parent
    helps = {"cmake": [[cmake, "--help"], [cmake, "--build"], [cmake, "--install"], [cmake, "--workflow"]],
             "ctest": [[str(folder / "ctest"), "--help"]], "cpack": [[str(folder / "cpack"), "--help"]]}
    options = {}
    for tool, commands in helps.items():
        text = ""
        for command in commands:
            if Path(command[0]).exists():
                status, out, err = run(command)
                text += out + err
        options[tool] = set(OPTION_WORD.findall(text))
    return options


# Programs whose --help does not say their options (or says only a
# subcommand's): their options are not checked.
HELPLESS = {"git", "awk", "mawk", "gawk", "echo", "printf", "cd", "test", "[", "sh", "bash", "env", "exec",
            "true", "false", "wine", "man", "mandoc", "groff"}


def other_tool_options(program):
    """The options another program on this machine documents in its
    --help (none where it is not here or says none)."""
    path = shutil.which(program)
    if path is None:
        return set()
    try:
        result = subprocess.run([path, "--help"], capture_output=True, text=True, timeout=20,
                                stdin=subprocess.DEVNULL, errors="replace")
    except (OSError, subprocess.TimeoutExpired):
        return set()
    return set(OPTION_WORD.findall(result.stdout + result.stderr))


def check_documented_commands(doc, facts, tree, report):
    if not hasattr(facts, "project_words"):
        facts.project_words = project_words()
        facts.tool_options = tool_options(facts.options.cmake) if facts.options.cmake else {}
        if not facts.options.cmake:
            report.skip("the options given to cmake, ctest and cpack (no --cmake given)")
    check_commands(doc, facts, tree, report, facts.project_words, facts.tool_options)
    check_lone_options(doc, facts, report)


def check_lone_options(doc, facts, report):
    """An option named alone (`--version`) is one a tool of the project's
    takes (rodheat, rodheat_verify, cmake, ctest, cpack, the slips' script),
    unless the text says it is one they refuse."""
    if not (facts.have("rodheat") and facts.have("verify") and facts.tool_options):
        return
    if not hasattr(facts, "lone_options"):
        texts = facts.program("help") + facts.program("verify_help") + mutate_help("run")[1]
        facts.lone_options = set(OPTION_WORD.findall(texts)).union(
            *facts.tool_options.values())
    for span in doc.sentences():
        for found in re.finditer(r"`(--?[A-Za-z][\w-]*)`", span.text):
            refused = re.search(r"must not take|refuses|not an option", span.text)
            report.check(found.group(1) in facts.lone_options or refused, span.at(found.group(0)),
                         f"names the option {found.group(1)}, which no tool of the project takes")


def check_commands(doc, facts, tree, report, words, options):
    """Every command a text gives runs a program the project runs itself (in
    its scripts, workflows and build), a file of the tree or of a build, or
    one of the shell's own; every option it gives cmake, ctest or cpack is one
    they document."""
    for where, line in documented_command_lines(doc):
        for command in command_parts(line):
            program = command[0]
            if not re.fullmatch(r"[\w./+~-]+", program) or program.startswith(("-", "~", "./")):
                continue
            if "/" in program:
                top = program.split("/")[0]
                report.check((ROOT / program).exists() or top in set(tree.binary_dirs.values()) | {"build"},
                             where, f"runs {program}, which is neither a file of the tree nor of a build")
            else:
                report.check(program in words, where, f"runs {program}, a program the project never runs itself")
            if program not in options and program not in HELPLESS and "/" not in program:
                options[program] = other_tool_options(program)
            if program.endswith("tests/mutation/mutate.py") and len(command) > 1:
                # the slips' script: each subcommand's own --help
                status, out = mutate_help(command[1])
                known = set(OPTION_WORD.findall(out))
                for word in command[2:]:
                    if word.startswith("-"):
                        option = word.split("=")[0]
                        report.check(status == 0 and option in known, where,
                                     f"gives mutate.py {command[1]} the option {option}, which its --help does not document")
            if program in options and options[program]:
                for word in command[1:]:
                    if not word.startswith("-") or word == "--":
                        continue
                    option = re.match(r"(--[\w-]+|-[A-Za-z]+)", word)
                    option = option.group(1) if option else word
                    known = option in options[program] or (len(option) > 2 and not option.startswith("--")
                                                           and option[:2] in options[program])
                    report.check(known, where, f"gives {program} the option {option}, which {program} --help "
                                 "does not document")


# --- the numbers of the texts' formulas and figures ------------------------------

def scheme_statements(text):
    """Each statement of the scheme a text gives, as a Python expression in
    U(node, layer) on both sides: the roff form u(i, j+1) = u(i, j) + F (...)
    and the LaTeX form u_i^{j+1} = u_i^j + F\\left(...\\right)."""
    text = text.replace("\\left", "").replace("\\right", "").replace("−", "-")
    text = re.sub(r"u_(\{[^}]*\}|\w)\^(\{[^}]*\}|\w)",
                  lambda m: f"U({m.group(1).strip('{}')}, {m.group(2).strip('{}')})", text)
    text = re.sub(r"\bu\(([^(),]+),\s*([^(),]+)\)", r"U(\1, \2)", text)
    for found in re.finditer(r"U\([^()]*\)\s*=", text):
        depth, end = 0, found.end()
        while end < len(text):
            if text[end] == "(":
                depth += 1
            elif text[end] == ")":
                depth -= 1
            elif depth == 0 and (text[end] in ",$" or text.startswith("\\qquad", end)):
                break
            end += 1
        statement = text[found.start():end].strip()
        if statement.count("U(") >= 3:
            yield statement


def implicit_products(expression):
    """An expression as the texts write it, with its products made explicit:
    2 U(...), F (...)."""
    expression = re.sub(r"(?<=[\w)])\s+(?=[\w(])", " * ", expression.strip())
    expression = re.sub(r"(?<=\d)(?=U\()", " * ", expression)
    return re.sub(r"\b([A-TV-Za-z])\(", r"\1 * (", expression)


def check_scheme(doc, facts, report):
    """Every statement of the scheme a text gives holds on the approved file:
    its right side, worked out from the rows for every interior node and
    layer, is its left side, to the rounding of the six digits the file
    keeps; and the nodes it is given for are the interior ones."""
    rows = [[float(v) for v in row] for row in facts.rows]
    for span in doc.spans:
        text = span.text.replace("\\,", " ")
        for statement in scheme_statements(text):
            left, right = (implicit_products(side) for side in statement.split("=", 1))
            worst = 0.0
            try:
                for j in range(facts.R - 1):
                    for i in range(1, facts.V - 1):
                        def U(node, layer):
                            if not (0 <= node < facts.V and 0 <= layer < facts.R):
                                raise IndexError(f"u({node}, {layer}) is off the grid")
                            return rows[layer][node]
                        names = {"U": U, "F": facts.F, "i": i, "j": j}
                        worst = max(worst, abs(eval(left, {"__builtins__": {}}, names)
                                               - eval(right, {"__builtins__": {}}, names)))
            except Exception as e:
                report.fail(span.where, f"the scheme {statement!r} cannot be worked out on the file: {e}")
                continue
            report.check(worst < 0.01, span.where, f"the scheme {statement!r} does not hold on the approved "
                         f"file: its sides differ by up to {worst:.4g}")
        for found in re.finditer(r"i = (\d+), (?:\\dots|…|\.\.\.), N ?- ?(\d+)", text):
            report.check((int(found.group(1)), int(found.group(2))) == (1, 2), span.where,
                         f"gives the scheme for i = {found.group(1)} to N - {found.group(2)}; it moves the "
                         f"interior nodes, 1 to N - 2, and holds the ends")
        for found in re.finditer(r"m = (\d+) (?:\\dots|…|\.\.\.) N ?- ?(\d+)", text):
            report.check((int(found.group(1)), int(found.group(2))) == (1, 2), span.where,
                         f"gives the modes m = {found.group(1)} to N - {found.group(2)}; the sines that vanish "
                         f"at both ends and not everywhere are m = 1 to N - 2")


def check_stability(doc, facts, report):
    """The step factors the scheme is stable for: up to the F at which the
    fastest mode's factor, 1 - 4F sin^2, reaches -1 as sin^2 reaches 1; from
    the F at which nothing moves, 0."""
    top = 1 / (4 * 1.0) * 2  # 1 - 4F = -1
    for span in doc.sentences():
        text = span.text.replace("≤", "<=")
        for found in re.finditer(r"(?:F <=|F up to|stable (?:only )?for F (?:<=|up to)) (\d+(?:/\d+|\.\d+)?)", text):
            num, _, den = found.group(1).partition("/")
            value = float(num) / float(den or 1)
            report.check(math.isclose(value, top), span.where,
                         f"gives {found.group(1)} as the largest stable F; the fastest mode's factor 1 - 4F "
                         f"reaches -1 at F = {top:g}")
        for found in re.finditer(r"(?:from )?(\d+(?:\.\d+)?) <= F\b|F from (\d+) to", text):
            value = float(found.group(1) or found.group(2))
            report.check(value == 0, span.where, f"gives {value:g} as the smallest F; at F = 0 nothing moves, "
                         f"and below it heat flows from cold to hot")


def tex_value(expression, names):
    """A LaTeX expression of numbers and the rod's symbols, worked out."""
    e = expression.replace("\\cdot", "*").replace("\\,", " ").replace("−", "-")
    while "\\frac" in e:
        e = re.sub(r"\\frac\{([^{}]*)\}\{([^{}]*)\}", r"((\1)/(\2))", e)
    e = e.replace("^", "**").replace("{", "(").replace("}", ")")
    e = re.sub(r"(?<=[A-Za-z0-9)])\s*(?=[A-Za-z(])", "*", e)
    return eval(e, {"__builtins__": {}}, names)


def check_step_factor_sums(doc, facts, report):
    """A display of the step factor, F = kJ / (cH^2) = (figures) = 0.04: each
    member is the step factor, with the rod's k, c, J and H."""
    constants = facts.program("constants") if facts.options.verify else None
    if not constants:
        return
    for span in doc.spans:
        for found in re.finditer(r"\$\$F\s*=\s*(\\frac.*?)\s*\.?\s*\$\$", span.text.replace("\n", " ")):
            for member in found.group(1).split("="):
                member = member.strip().rstrip(".").strip()
                try:
                    value = tex_value(member, constants)
                except Exception as e:
                    report.fail(span.where, f"{member!r} cannot be worked out: {e}")
                    continue
                report.check(math.isclose(value, facts.F, rel_tol=1e-9), span.where,
                             f"gives F = {member}, which is {value:g}; the rod's step factor is {facts.F:g}")


def check_widths(doc, facts, tree, report):
    """SHA-N: the algorithm of the sums the texts give (64 hex digits: 256
    bits), or of the integrity the page's driver is pinned by; N-bit: the
    width of a program the project builds, the x87 and Windows programs' -m32
    and i686, the native one's as its ELF header says."""
    sha = {4 * len(facts.sums["lf"])}
    driver = ROOT / "tests" / "web" / "install_driver"
    if driver.exists():
        sha |= {int(n) for n in re.findall(r"integrity=sha(\d+)-", driver.read_text())}
    widths = set()
    if "-m32" in (ROOT / "CMakePresets.json").read_text() or "i686" in " ".join(tree.binary_dirs.values()):
        widths.add(32)
    if facts.options.rodheat:
        with open(facts.options.rodheat, "rb") as program:
            head = program.read(5)
        if head[:4] == b"\x7fELF":
            widths.add({1: 32, 2: 64}.get(head[4], 0))
    for span in doc.spans:
        text = span.text
        for found in re.finditer(r"\bSHA-?(\d+)\b(?!SUMS)|shasum -a (\d+)|sha(\d+)sum|-hashfile \S+ SHA(\d+)", text):
            n = int(next(g for g in found.groups() if g))
            report.check(n in sha, span.where, f"names {found.group(0)}; the sums are of {sorted(sha)} bits")
        for found in re.finditer(r"\b(\d+)-bit\b", text):
            if widths:
                report.check(int(found.group(1)) in widths, span.where,
                             f"speaks of a {found.group(1)}-bit program; the project builds {sorted(widths)}-bit ones")


def check_pictures(doc, facts, tree, report):
    """The pictures' sizes a text gives (the PNG W x H, the GIF W x H) are
    those of docs/rod.png and docs/rod.gif; the positions it gives along the
    rod are the grid's."""
    import struct
    png = (ROOT / "docs" / "rod.png").read_bytes()[:24]
    gif = (ROOT / "docs" / "rod.gif").read_bytes()[:10]
    sizes = {"PNG": struct.unpack(">II", png[16:24]), "GIF": struct.unpack("<HH", gif[6:10])}
    H = facts.program("grid_step") if facts.options.verify else None
    for span in doc.sentences():
        text = span.text
        for found in re.finditer(r"(PNG|GIF)\w* (\d+) x (\d+)", text):
            size = (int(found.group(2)), int(found.group(3)))
            report.check(size == sizes[found.group(1)], span.where,
                         f"gives the {found.group(1)} as {size[0]} x {size[1]}; docs/rod."
                         f"{found.group(1).lower()} is {sizes[found.group(1)][0]} x {sizes[found.group(1)][1]}")
        if not H:
            continue
        far = (facts.V - 1) * H
        for found in re.finditer(r"\(N - 1\) H = (\d+(?:\.\d+)?)", text):
            report.check(float(found.group(1)) == far, span.where,
                         f"gives (N - 1) H = {found.group(1)}; it is {far:g}")
        for found in re.finditer(r"H = [\d.]+ wide from x = (-?[\d.]+) to ([\d.]+)", text):
            report.check((float(found.group(1)), float(found.group(2))) == (-H / 2, far + H / 2), span.where,
                         f"gives the cells from x = {found.group(1)} to {found.group(2)}; cells H wide about "
                         f"the nodes span {-H / 2:g} to {far + H / 2:g}")
        for found in re.finditer(r"from (\d+) at x = (\d+) to (\d+) at x = (\d+)", text):
            said = tuple(float(g) for g in found.groups())
            report.check(said == (facts.T1, 0, facts.T2, far), span.where,
                         f"gives {found.group(0)!r}; the steady line runs from {facts.T1:g} at x = 0 to "
                         f"{facts.T2:g} at x = {far:g}")
        for found in re.finditer(r"spacing (\d+(?:\.\d+)?)\b", text):
            report.check(float(found.group(1)) == H, span.where, f"gives the spacing {found.group(1)}; H is {H:g}")
        for found in re.finditer(r'"step r of (\d+)"', text):
            report.check(int(found.group(1)) == facts.R - 1, span.where,
                         f'gives the frames as "step r of {found.group(1)}"; the file has {facts.R - 1} steps')


def check_benchmark(doc, facts, report):
    """The benchmark's limits are bench/run.sh's; a table's ratio to its
    first row is the ratio of their times, to the rounding of the figures
    shown; the seeks a run makes are strace's count."""
    bench = ROOT / "bench" / "run.sh"
    limits = {k: int(v) for k, v in re.findall(r"max_(\w+)=\$\{\w+:-(\d+)\}", bench.read_text())} \
        if bench.exists() else {}
    for span in doc.sentences():
        found = re.search(r"fails\s+above ([\d,]+) instructions, (\d+) `?lseek`? or (\d+) opens", span.text)
        if found:
            said = [int(g.replace(",", "")) for g in found.groups()]
            want = [limits.get("instructions"), limits.get("lseek"), limits.get("opens")]
            report.check(said == want, span.where, f"gives the benchmark's limits as {said}; bench/run.sh's are {want}")
    lines = doc.text.split("\n")
    for n, line in enumerate(lines):
        if not re.match(r"\|.*/ native run \|", line):
            continue
        first = None
        for k in range(n + 2, len(lines)):
            cells = [c.strip() for c in lines[k].strip().strip("|").split("|")] if lines[k].startswith("|") else None
            if not cells:
                break
            time_, ratio = re.match(r"([\d.]+) ms", cells[-2]), cells[-1]
            if not time_ or not re.fullmatch(r"[\d.]+", ratio):
                continue
            value, unit = float(time_.group(1)), 10 ** -len(time_.group(1).partition(".")[2])
            if first is None:
                first = (value, unit)
                continue
            low = (value - unit / 2) / (first[0] + first[1] / 2)
            high = (value + unit / 2) / (first[0] - first[1] / 2)
            shown_unit = 10 ** -len(ratio.partition(".")[2])
            report.check(low - shown_unit / 2 <= float(ratio) <= high + shown_unit / 2, f"{doc.name}:{k + 1}",
                         f"gives the ratio {ratio} for {value} ms against {first[0]} ms: it is {value / first[0]:.3g}")
    seeks = None
    for span in doc.sentences():
        for found in re.finditer(r"\((\d+) `lseek`\)|(\d+) lseek\)", span.text):
            if seeks is None:
                seeks = facts.program("seeks") if facts.have("strace") and facts.have("rodheat") else False
            if seeks is False:
                return
            said = int(found.group(1) or found.group(2))
            per_open = "each opening" in span.text[:found.start()]
            want = seeks["appends"] if per_open else seeks["all"]
            report.check(said == want, span.where, f"counts {said} seeks; strace counts {want}"
                         + (" at the openings for appending" if per_open else ""))


def check_numbering(doc, report):
    """A plain text's numbered parts (1. ..., underlined) and steps (step 1:)
    go 1, 2, 3 in order, and each part's underline is as long as its title."""
    lines = doc.text.split("\n")
    parts, steps = [], []
    for n, line in enumerate(lines):
        found = re.match(r"(\d+)\. \S", line)
        if found and n + 1 < len(lines) and re.fullmatch(r"-+", lines[n + 1]):
            parts.append((int(found.group(1)), n + 1))
            report.check(len(lines[n + 1]) == len(line), f"{doc.name}:{n + 2}",
                         f"the underline of {line!r} is {len(lines[n + 1])} long, the title {len(line)}")
        found = re.match(r"\s+step (\d+):", line)
        if found:
            steps.append((int(found.group(1)), n + 1))
    for named, what in ((parts, "part"), (steps, "step")):
        for k, (number, line) in enumerate(named, 1):
            report.check(number == k, f"{doc.name}:{line}", f"numbers its {what} {number}, after {k - 1}")


# --- the texts that must be there ------------------------------------------------

def check_readme_path(doc, facts, tree, report):
    """The README gives the user's whole path, each as the build makes it:
    every program the run command builds is run, the run's file checked by
    rodheat_verify; every drawing script the install lays down drawn on the
    file; the install under a prefix whose folders it names as the install's,
    its uninstall after it; the package command; the Debian package removed
    by its own name; and the Windows program's zip built by a preset whose
    folder the text names."""
    blocks = readme_commands(doc)
    if len(blocks) < 2:
        return
    source, folder, built, targets = run_command_parts(blocks[0])
    lines = [(normal(line), n) for language, start, text in doc.blocks if language == "sh"
             for n, line in enumerate(text.splitlines(), start)]
    commands = [c.strip() for line, n in lines for c in line.split("&&")]
    for program in targets:
        report.check(any(c.startswith(f"{folder}/{program}") and ("Zapis.txt" in c or program == "rodheat")
                         for c in commands), "README.md",
                     f"builds {program} in its run command and never runs it on Zapis.txt")
    scripts = sorted(Path(p).name for p in tree.install_list if p.startswith("share/rodheat/") and p.endswith(".gp"))
    for script in scripts:
        report.check(any(re.fullmatch(r"gnuplot -c tools/" + re.escape(script) + r" Zapis\.txt \S+\.(png|gif)", c)
                         for c in commands), "README.md",
                     f"does not draw Zapis.txt with {script}, which the install lays down "
                     f"(`gnuplot -c tools/{script} Zapis.txt PICTURE`)")
    install = next(((k, re.match(rf"cmake --install {re.escape(folder)} --prefix (\S+)$", c)) for k, c in enumerate(commands)
                    if re.match(rf"cmake --install {re.escape(folder)} --prefix (\S+)$", c)), (None, None))
    if report.check(install[1] is not None, "README.md", f"gives no install of its build (`cmake --install {folder} --prefix PREFIX`)"):
        prefix = install[1].group(1)
        report.check(any(c == f"cmake --build {folder} --target uninstall" for c in commands[install[0] + 1:]),
                     "README.md", f"gives no uninstall after its install (`cmake --build {folder} --target uninstall`)")
        named = set(re.findall(re.escape(prefix) + r"/([\w/]+)", doc.text))
        folders = {str(Path(p).parent) for p in tree.install_list} | set(tree.install_list)
        report.check(bool(named), "README.md", f"does not say where under {prefix} the programs and pages are")
        for path in named:
            report.check(path.rstrip("/") in folders, "README.md",
                         f"names {prefix}/{path}, which the install does not lay down (install.txt)")
    report.check(f"cmake --build {folder} --target package" in commands, "README.md",
                 f"gives no package command (`cmake --build {folder} --target package`)")
    package = re.search(r"^Package: (\S+)", (ROOT / "packaging" / "debian" / "control").read_text(), re.M).group(1)
    for found in re.finditer(r"apt remove (\S+?)`", doc.text):
        report.check(found.group(1) == package, "README.md",
                     f"removes the Debian package {found.group(1)}; packaging/debian/control's is {package}")
    windows = [s for s in doc.spans if "Windows" in s.section]
    workflows = [re.fullmatch(r"cmake --workflow --preset (\S+)", normal(s.text)) for s in windows if s.kind == "block:sh"]
    workflows = [w.group(1) for w in workflows if w]
    if report.check(bool(workflows), "README.md (On Windows)", "gives no command that builds the zip (cmake --workflow --preset ...)"):
        said = {f.rstrip("/") for s in windows if s.kind == "code" for f in [s.text] if f.endswith("/")}
        made = {tree.binary_dirs.get(w) for w in workflows}
        report.check(bool(said) and said <= made, "README.md (On Windows)",
                     f"says the zip is left in {sorted(said)}; the workflow {workflows} builds in {sorted(filter(None, made))}")


def manual_diagnostics(doc):
    """The DIAGNOSTICS' lines, each as a pattern: folder and reason stand
    for a path and for any words."""
    patterns = []
    for tag, text, line in doc.tagged.get("DIAGNOSTICS", []):
        pattern = re.escape(tag).replace(re.escape("in folder"), "in " + LINUX_FOLDER)
        if tag.endswith(": reason"):
            pattern = pattern[:-len("reason")] + r"[^;]+"
        patterns.append((tag, line, re.compile("^" + pattern + "$")))
    return patterns


def check_manual_parts(doc, facts, tree, report, help_text):
    """A page's parts, as facts: its NAME names its program, with the one
    line the Debian package and the version resource give rodheat; its
    DESCRIPTION the file's shape; its FILES every file --help names; its EXAMPLES run its program; its SEE
    ALSO the other pages; every page it refers to, with that page's section;
    its DIAGNOSTICS every line the program prints for the failures made here,
    and none it does not; its date the changelog's."""
    name = doc.path.stem
    named = " ".join(doc.sections.get("NAME", []))
    found = re.match(r"(\S+) - (.+)$", named)
    if report.check(found is not None and found.group(1) == name, doc.name, f"NAME is {named!r}, not {name} - ..."):
        if name == "rodheat":
            control = (ROOT / "packaging" / "debian" / "control").read_text()
            short = re.search(r"^Description: (.*)$", control, re.M).group(1)
            report.check(found.group(2) == short, doc.name,
                         f"NAME says {found.group(2)!r}; the Debian package's Description says {short!r}")
            rc = (ROOT / "src" / "rodheat.rc.in").read_text()
            resource = re.search(r'VALUE "FileDescription", "rodheat: (.*)"', rc)
            report.check(resource is not None and found.group(2) == resource.group(1), doc.name,
                         f"NAME says {found.group(2)!r}; the version resource's FileDescription says "
                         f"{resource.group(1) if resource else None!r}")
    described = without_messages(" ".join(doc.sections.get("DESCRIPTION", [])))
    units = {unit_of(found.group(3)) for found in COUNT.finditer(described)}
    report.check(bool(units & {"row", "step", "layer"}) and bool(units & {"node", "number", "value"}), doc.name,
                 "DESCRIPTION does not say the file's shape (its rows or steps, and its nodes or values)")
    files = {tag for tag, text, line in doc.tagged.get("FILES", [])}
    for file in sorted(set(re.findall(r"\b[\w-]+\.txt\b", help_text or ""))):
        report.check(file in files, doc.name, f"FILES has no entry for {file}, which {name} --help names")
    examples = [s for s in doc.spans if s.kind == "command" and "EXAMPLE" in s.section]
    report.check(any(shell_words(s.text)[:1] == [name] or f"&& {name}" in s.text for s in examples), doc.name,
                 f"EXAMPLES never runs {name}")
    pages = {p.stem: None for p in (ROOT / "man").glob("*.1")}
    for page in pages:
        title = read_manual(ROOT / "man" / f"{page}.1").title or []
        pages[page] = title[1] if len(title) > 1 else None
    see_also = " ".join(doc.sections.get("SEE ALSO", []))
    for page, section in pages.items():
        if page != name:
            report.check(f"{page}({section})" in see_also.replace(" (", "("), doc.name,
                         f"SEE ALSO does not name {page}({section})")
    for span in doc.spans:
        for found in re.finditer(r"\b(rodheat\w*) ?\((\w+)\)", span.text):
            if found.group(1) in pages:
                report.check(found.group(2) == pages[found.group(1)], span.where,
                             f"refers to {found.group(1)}({found.group(2)}); its page is of section {pages[found.group(1)]}")
    changelog = (ROOT / "packaging" / "debian" / "changelog").read_text()
    trailer = re.search(r"^ -- .*?>  (.+)$", changelog, re.M)
    if trailer and doc.title and len(doc.title) > 2:
        import email.utils
        day = email.utils.parsedate_to_datetime(trailer.group(1)).astimezone(__import__("datetime").timezone.utc).date()
        report.check(doc.title[2] == day.isoformat(), doc.name,
                     f"is dated {doc.title[2]}; the changelog's newest entry, the release, is of {day.isoformat()}")
    diagnostics = manual_diagnostics(doc)
    if diagnostics and name == "rodheat" and facts.have("rodheat"):
        real = facts.program("linux_lines")
        for line in real:
            line = line.replace("FOLDER", "/a/folder")
            report.check(any(p.match(line) for t, n, p in diagnostics), doc.name,
                         f"DIAGNOSTICS has no entry for a line rodheat prints: {line}")
        for tag, n, pattern in diagnostics:
            report.check(any(pattern.match(line.replace("FOLDER", "/a/folder")) for line in real), f"{doc.name}:{n}",
                         f"DIAGNOSTICS gives {tag!r}, which rodheat prints for no failure made here "
                         f"(it prints: {'; '.join(real)})")


def check_windows_readme_parts(doc, facts, tree, report):
    """README.txt: each failure line of the approved messages followed by
    what to do, as a paragraph of its own; the drawing command, drawing a
    picture with the zip's plot.gp, and the picture it names after it."""
    lines = doc.text.split("\n")
    for failure in [l for l in tree.windows_lines if "cannot write" in l]:
        pattern = message_pattern(failure, WINDOWS_FOLDER)
        at = next((n for n, l in enumerate(lines) if pattern.match(l.strip()) and l.startswith("  ")), None)
        if not report.check(at is not None, doc.name, f"does not give the line {failure}"):
            continue
        after = lines[at + 1:at + 3]
        report.check(len(after) == 2 and not after[0].strip() and after[1].startswith("    ") and len(after[1].split()) > 3,
                     f"{doc.name}:{at + 1}", f"says nothing of what to do after {lines[at].strip()!r}")
    draws = [s for s in doc.spans if s.kind == "code" and s.text.startswith("gnuplot ")]
    found = [re.fullmatch(r"gnuplot -c (\S+\.gp) Zapis\.txt (\S+\.png)", s.text) for s in draws]
    found = [(f, s) for f, s in zip(found, draws) if f]
    if not report.check(bool(found), doc.name, "gives no drawing command (gnuplot -c plot.gp Zapis.txt PICTURE.png)"):
        return
    for command, span in found:
        script, picture = command.groups()
        report.check(script in tree.zip_list, span.where, f"draws with {script}, which the zip does not hold")
        later = doc.text[doc.text.find(span.text) + len(span.text):]
        report.check(re.search(r"\b" + re.escape(picture) + r" then shows", later) is not None, span.where,
                     f"draws {picture}, and does not say what {picture} then shows")
        if facts.options.gnuplot and (ROOT / "tools" / script).exists():
            here = facts.folder("windows_draw")
            shutil.copy(ROOT / "tools" / script, here / script)
            status, out, err = run([facts.options.gnuplot, "-c", script, "Zapis.txt", picture], cwd=here)
            drawn = here / picture
            report.check(status == 0 and drawn.is_file() and drawn.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n",
                         span.where, f"`{span.text}` draws no PNG: {err.strip()[:200]}")


# --- the Debian package's files ----------------------------------------------------

def debian_fields(text):
    """The paragraphs of a Debian control-style file, each a dict of its
    fields (continuation lines joined with newlines) and the line of each."""
    paragraphs, current, lines, field = [], {}, {}, None
    for n, line in enumerate(text.split("\n"), 1):
        if not line.strip():
            if current:
                paragraphs.append((current, lines))
            current, lines, field = {}, {}, None
        elif line.startswith((" ", "\t")) and field:
            current[field] += "\n" + line[1:]
        elif ":" in line:
            field, _, value = line.partition(":")
            current[field] = value.strip()
            lines[field] = n
    if current:
        paragraphs.append((current, lines))
    return paragraphs


def check_debian(facts, tree, report):
    """The Debian package's own files against the facts: the copyright's
    licence is LICENSE's text, its copyright LICENSE's, its name the
    project's, its patterns files of the tree; the changelog's newest entry
    is of the project's version, signed by the package's maintainer, with a
    date Debian's tools and GNU date read, its weekday right, the pages'
    date; the contacts all one; the package named as the project; the long
    description's figures the approved file's, naming the file and the
    tools."""
    folder = ROOT / "packaging" / "debian"
    project = re.search(r"project\((\w+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
    licence = (ROOT / "LICENSE").read_text()
    holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.M)
    licence_body = licence[holder.end():].strip("\n") if holder else ""
    # The package's long description, as apt shows it: the rod's figures as
    # the approved file gives them, and the file it writes and its checker
    # named.
    control = (folder / "control").read_text()
    long = re.search(r"^Description: .*\n((?: .*\n?)+)", control, re.M)
    described = " ".join(line.strip() for line in long.group(1).splitlines()) if long else ""
    doc = read_plain(folder / "control", described, False)
    check_counts(doc, facts, report)
    check_rod(doc, facts, report)
    for named in ("Zapis.txt", "rodheat_verify", "gnuplot"):
        report.check(named in described, "packaging/debian/control", f"the long Description does not name {named}")

    name = "packaging/debian/copyright"
    paragraphs = debian_fields((folder / "copyright").read_text())
    header = paragraphs[0][0] if paragraphs else {}
    report.check(header.get("Format") == "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/", name,
                 f"Format is {header.get('Format')!r}, not the machine-readable format 1.0's address")
    report.check(header.get("Upstream-Name") == project, name,
                 f"Upstream-Name is {header.get('Upstream-Name')!r}; the project() of CMakeLists.txt is {project}")
    try:
        tracked = subprocess.run(["git", "-C", str(ROOT), "ls-files"], capture_output=True, text=True).stdout.split()
    except OSError:  # a tree without git, as a release's tarball unpacks
        tracked = []
    if not tracked:
        tracked = [str(p.relative_to(ROOT)) for p in ROOT.rglob("*") if p.is_file() and ".git" not in p.parts]
    licences = {p.get("License", "").split("\n")[0]: p for p, l in paragraphs[1:] if "Files" not in p}
    files = [(p, l) for p, l in paragraphs[1:] if "Files" in p]
    report.check(bool(files), name, "has no Files paragraph")
    import fnmatch as _fnmatch
    for paragraph, lines in files:
        for pattern in paragraph["Files"].split():
            report.check(any(_fnmatch.fnmatchcase(f, pattern) for f in tracked), f"{name}:{lines['Files']}",
                         f"names the files {pattern}, which match no file of the tree")
        report.check(holder is not None and paragraph.get("Copyright") == holder.group(1), f"{name}:{lines.get('Copyright', lines['Files'])}",
                     f"Copyright is {paragraph.get('Copyright')!r}; LICENSE's is {holder.group(1) if holder else None!r}")
        short = paragraph.get("License", "")
        if report.check(short in licences, f"{name}:{lines['Files']}", f"License {short!r} has no paragraph of its text"):
            text = licences[short]["License"].split("\n", 1)[1] if "\n" in licences[short]["License"] else ""
            text = "\n".join("" if l.strip() == "." else l for l in text.split("\n"))
            report.check(text.strip("\n") == licence_body, name,
                         "the text of License: " + short + " is not LICENSE's, line for line")
    control = debian_fields((folder / "control").read_text())
    source = control[0][0] if control else {}
    binary = control[1][0] if len(control) > 1 else {}
    name = "packaging/debian/control"
    for field, paragraph in (("Source", source), ("Package", binary)):
        report.check(paragraph.get(field) == project, name, f"{field} is {paragraph.get(field)!r}; the project is {project}")
    maintainer = source.get("Maintainer")
    report.check(header.get("Upstream-Contact") == maintainer, "packaging/debian/copyright",
                 f"Upstream-Contact is {header.get('Upstream-Contact')!r}; control's Maintainer is {maintainer!r}")
    report.check(holder is not None and (maintainer or "").startswith(holder.group(1).split(" ", 1)[-1] + " <"), name,
                 f"Maintainer is {maintainer!r}, not LICENSE's authors")
    name = "packaging/debian/changelog"
    changelog = (folder / "changelog").read_text()
    first = re.match(r"(\S+) \((\S+)-(\w+)\) ([\w-]+); urgency=(\w+)\n", changelog)
    if report.check(first is not None, name, "its newest entry's first line is not NAME (VERSION-REVISION) DISTRIBUTION; urgency=URGENCY"):
        report.check(first.group(1) == source.get("Source"), f"{name}:1",
                     f"names the package {first.group(1)}; control's Source is {source.get('Source')}")
        report.check(first.group(2) == tree.project_version, f"{name}:1",
                     f"its newest entry is of {first.group(2)}; CMakeLists.txt's project() is of {tree.project_version}")
        # Debian Policy 5.6.17: the urgencies; 5.6.14: a distribution, or UNRELEASED.
        report.check(first.group(5) in ("low", "medium", "high", "emergency", "critical"), f"{name}:1",
                     f"urgency={first.group(5)} is none of Debian's (low, medium, high, emergency, critical)")
        report.check(first.group(4) in ("unstable", "experimental", "UNRELEASED"), f"{name}:1",
                     f"goes to {first.group(4)}, not to unstable, experimental or UNRELEASED")
    entry = changelog.split("\n\n", 1)[1].split("\n -- ", 1)[0] if "\n\n" in changelog else ""
    report.check(entry.strip().startswith("* "), name, "its newest entry says nothing (no line starting with *)")
    for found in re.finditer(r"\brodheat (\d+(?:\.\d+)+)\b", entry):
        report.check(found.group(1) == tree.project_version, name,
                     f"its newest entry speaks of rodheat {found.group(1)}; it is the entry of {tree.project_version}")
    trailer = re.search(r"^ -- (.+?)  (.+)$", changelog, re.M)
    if report.check(trailer is not None, name, "its newest entry has no trailer ( -- NAME <EMAIL>  DATE)"):
        report.check(trailer.group(1) == maintainer, name,
                     f"its newest entry is signed by {trailer.group(1)!r}; control's Maintainer is {maintainer!r}")
        import email.utils
        try:
            when = email.utils.parsedate_to_datetime(trailer.group(2))
        except (TypeError, ValueError):
            when = None
        if report.check(when is not None, name, f"the date {trailer.group(2)!r} is not one Debian's tools read"):
            report.check(trailer.group(2).startswith(when.strftime("%a, ")), name,
                         f"the date {trailer.group(2)!r} is a {when.strftime('%A')}")
            if shutil.which("date"):
                status, out, err = run(["date", "-u", "-d", trailer.group(2), "+%s"])
                report.check(status == 0 and int(out) == int(when.timestamp()), name,
                             f"GNU date, which the packing takes the packages' time with, reads {trailer.group(2)!r} "
                             f"as {out.strip() or err.strip()}, not {int(when.timestamp())}")


# --- the spelling of the texts users read ----------------------------------------

WORDS = Path(__file__).with_name("words.txt")
# What a word of prose never holds: a digit or a sign of code, a path, an
# option, a file name (a dot inside), a call; such a token is left out.
NOT_PROSE = re.compile(r"[0-9/\\_@$%=<>{}|~#^+&*\[\]]|\w\.\w|^[-.]|::|\w\(|^'|'$")


def debian_package_names():
    """The Debian packages the project lists for CI: names, not prose."""
    return {line.strip() for line in (ROOT / ".ci" / "packages").read_text().split("\n")
            if line.strip() and not line.startswith("#")}


# A product of the rod's symbols in a formula: kJ, cH, iH.
SYMBOLS = re.compile(r"(?=.*[a-z])(?=.*[A-Z])[kcJHiNLFm]{2,3}²?")


def prose(text, names=frozenset()):
    """The words of a piece of prose a reader reads, as one line: code spans,
    links' targets, comments, URLs, and tokens of code (paths, options, file
    names, sums, placeholders, package names, products of symbols) left out."""
    text = re.sub(r"`[^`]*`", " ", text)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<!--.*?-->", " ", text)
    text = re.sub(r"\S*://\S*", " ", text)
    text = text.replace("\\%", "").replace("\\&", "")
    words = []
    for token in text.split():
        core = re.sub(r"['’]s?$", "", token.strip(".,;:!?()\"*“”‘’"))  # a possessive: its word
        if core and not NOT_PROSE.search(core) and core not in names and not SYMBOLS.fullmatch(core):
            words.append(core)
    return " ".join(words)


def markdown_prose(path):
    """(where, text): the headings, sentences and table cells of a Markdown
    document."""
    doc = read_markdown(path)
    pieces = [(span.at(span.text), span.text) for span in doc.sentences()]
    fence = False
    for n, line in enumerate(doc.text.split("\n"), 1):
        if line.startswith("```"):
            fence = not fence
        elif line.startswith("#") and not fence:
            pieces.append((f"{doc.name}:{n}", line.lstrip("#")))
    return doc, pieces


def manual_prose(path):
    """(where, text): a manual page's paragraphs, its tags (the options, the
    statuses, the diagnostics' lines) and its section names, its requests
    and no-fill blocks (the examples) left out."""
    doc = read_manual(path)
    pieces = [(span.where, span.text) for span in doc.spans if span.kind == "prose"]
    for section, tagged in doc.tagged.items():
        pieces += [(f"{doc.name}:{line}", tag) for tag, text, line in tagged]
    pieces += [(doc.name, section) for section in doc.sections]
    return doc, pieces


def plain_prose(path, text):
    """(where, text): every line of a plain text, the lines indented as
    commands (two spaces) left out."""
    name = str(Path(path).relative_to(ROOT))
    pieces = []
    for n, line in enumerate(text.split("\n"), 1):
        if not (line.startswith("  ") and not line.startswith("    ")):
            pieces.append((f"{name}:{n}", line))
    return pieces


def debian_prose():
    """(where, text): the Debian package's words for its users: control's
    Description, the changelog's entries and their signer, and the
    copyright's fields (its licence's text is LICENSE's, held to it apart)."""
    pieces = []
    folder = ROOT / "packaging" / "debian"
    for n, line in enumerate((folder / "control").read_text().split("\n"), 1):
        if line.startswith("Description:"):
            pieces.append((f"packaging/debian/control:{n}", line.partition(":")[2]))
        elif line.startswith(" ") and line.strip() != "." and pieces:
            pieces.append((f"packaging/debian/control:{n}", line))
    for n, line in enumerate((folder / "changelog").read_text().split("\n"), 1):
        if line.startswith("  "):
            pieces.append((f"packaging/debian/changelog:{n}", line))
        elif line.startswith(" -- "):
            pieces.append((f"packaging/debian/changelog:{n}", line[4:].partition("<")[0]))
    for n, line in enumerate((folder / "copyright").read_text().split("\n"), 1):
        field, _, value = line.partition(": ")
        if field in ("Upstream-Name", "Upstream-Contact", "Copyright", "Comment", "Disclaimer"):
            pieces.append((f"packaging/debian/copyright:{n}", value.partition("<")[0]))
    return pieces


CPP_PIECE = re.compile(r'//[^\n]*|/\*.*?\*/|^[ \t]*#[^\n]*|\'(?:\\.|[^\'\\\n])*\'|"((?:\\.|[^"\\\n])*)"', re.S | re.M)
# A literal the program compares what it reads with, or opens a file with.
CPP_NOT_SAID = re.compile(r"(?:==|!=)\s*$|\b(?:strcmp|strncmp|rfind|find|compare|starts_with|ends_with|fopen)\([^()]*$")


def literal_text(body):
    """A literal's text as it is printed: escapes as blanks, printf's
    conversions and CMake's and configure_file's variables left out."""
    body = re.sub(r"\\[nrt]", " ", body)
    body = re.sub(r"\\(.)", r"\1", body)
    body = re.sub(r"%[-+ #0-9.*]*[a-zA-Z]|\$\{\w+\}|\$ENV\{\w+\}|@\w+@", " ", body)
    return body


def cpp_prose(path):
    """(where, text): the string literals of a C++ source that it says to a
    user, not those it compares what it reads with."""
    text = path.read_text()
    name = str(path.relative_to(ROOT))
    pieces = []
    for found in CPP_PIECE.finditer(text):
        if found.group(1) is None:
            continue
        before = text[max(0, found.start() - 80):found.start()]
        after = text[found.end():found.end() + 4]
        if CPP_NOT_SAID.search(before) or re.match(r"\s*[=!]=", after):
            continue
        pieces.append((f"{name}:{text.count(chr(10), 0, found.start()) + 1}", literal_text(found.group(1))))
    return pieces


def rc_prose(path):
    """(where, text): the values of the Windows program's version resource."""
    name = str(path.relative_to(ROOT))
    return [(f"{name}:{n}", literal_text(found.group(1)))
            for n, line in enumerate(path.read_text().split("\n"), 1)
            for found in re.finditer(r'VALUE\s+"\w+",\s*"([^"]*)"', line)]


CMAKE_PIECE = re.compile(r'#\[(=*)\[.*?\]\1\]|#[^\n]*|\[(=*)\[.*?\]\2\]|"((?:\\.|[^"\\])*)"|([\w.+-]+)\s*\(|(\))|([^\s()"#]+)', re.S)


def cmake_prose(path):
    """(where, text): what a CMake file says to whoever configures or builds:
    message()'s text, the options' and cached settings' help, custom
    commands' COMMENT and `cmake -E echo` lines, what the tests'
    configure names as missing, and any text that starts "rodheat: "."""
    text = path.read_text()
    name = str(path.relative_to(ROOT))
    pieces, stack = [], []  # stack: [command, its arguments as (kind, text, offset)]
    for found in CMAKE_PIECE.finditer(text):
        if found.group(4) is not None:
            stack.append([found.group(4).lower(), []])
        elif found.group(5) is not None:
            if not stack:
                continue
            command, args = stack.pop()
            words = [a[1] for a in args]
            said = []
            for k, (kind, value, at) in enumerate(args):
                if kind != "quoted":
                    continue
                previous = words[k - 1] if k else ""
                if (command == "message" or previous in ("COMMENT", "echo")
                        or (command == "option" and k == 1)
                        or (k >= 3 and words[k - 2] == "CACHE" and command == "set")
                        or (command == "rodheat_missing" and k == 0)
                        or value.startswith("rodheat: ")):
                    said.append((at, value))
            for at, value in said:
                pieces.append((f"{name}:{text.count(chr(10), 0, at) + 1}", literal_text(value)))
            if stack:
                stack[-1][1].append(("call", command, found.start()))
        elif stack and found.group(3) is not None:
            stack[-1][1].append(("quoted", found.group(3), found.start()))
        elif stack and found.group(6) is not None:
            stack[-1][1].append(("word", found.group(6), found.start()))
    return pieces


GP_PIECE = re.compile(r'"((?:\\.|[^"\\\n])*)"|\'([^\'\n]*)\'|#[^\n]*')


def gnuplot_prose(path):
    """(where, text): a drawing script's texts: its titles, labels, keys and
    what it prints, not the words it compares, tests or sets terminals with."""
    name = str(path.relative_to(ROOT))
    pieces = []
    for n, line in enumerate(path.read_text().split("\n"), 1):
        if re.match(r"\s*set (terminal|datafile|palette|print)\b", line):
            continue
        for found in GP_PIECE.finditer(line):
            body = found.group(1) if found.group(1) is not None else found.group(2)
            if body is None:
                break  # a comment: the rest of the line
            before, after = line[:found.start()], line[found.end():]
            if re.search(r"\b(eq|ne)\s*$|\b(exists|strstrt|value|word)\([^()]*$", before) or re.match(r"\s*(eq|ne)\b", after):
                continue
            pieces.append((f"{name}:{n}", literal_text(body)))
    return pieces


def texts_users_read(tree):
    """Every text users read, as (where, text) pieces of prose."""
    pieces = []
    for path in [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]:
        pieces += markdown_prose(path)[1]
    for path in sorted((ROOT / "man").glob("*.1")):
        pieces += manual_prose(path)[1]
    readme_txt = ROOT / "packaging" / "windows" / "README.txt"
    pieces += [(w, t) for w, t in plain_prose(readme_txt, readme_txt.read_text())]
    for name in ("rodheat-help.txt", "rodheat_verify-help.txt", "rodheat-help-windows.txt",
                 "rodheat-windows-messages.txt"):
        pieces += plain_prose(APPROVED / name, (APPROVED / name).read_text().replace("\n  ", "\n"))
    pieces += debian_prose()
    for folder in ("src", "tools"):
        for path in sorted((ROOT / folder).iterdir()):
            if path.suffix in (".h", ".cpp"):
                pieces += cpp_prose(path)
            elif path.suffix == ".gp":
                pieces += gnuplot_prose(path)
    pieces += rc_prose(ROOT / "src" / "rodheat.rc.in")
    for path in [*tree.cmake, ROOT / "packaging" / "pack.cmake"]:
        pieces += cmake_prose(path)
    return pieces


def hunspell(options, arguments, lines):
    """What hunspell answers for LINES, with the dictionary given."""
    result = subprocess.run([options.hunspell, "-d", options.dictionary, "-i", "utf-8", *arguments],
                            input="".join(line.replace("\n", " ") + "\n" for line in lines).encode(),
                            capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"{options.hunspell} -d {options.dictionary} failed: "
                           f"{result.stderr.decode(errors='replace').strip()}")
    return result.stdout.decode(errors="replace").split("\n")


def hunspell_misses(options, lines):
    """The words of LINES hunspell's dictionary does not hold (hunspell -l)."""
    return {word for word in hunspell(options, ["-l"], lines) if word}


def hunspell_suggestions(options, words):
    """hunspell's suggestions for each word (hunspell -a, each word as text)."""
    suggested = {}
    for answer in hunspell(options, ["-a"], ["^" + w for w in words])[1:]:
        if answer[:1] in ("&", "#"):
            suggested[answer.split(" ")[1]] = answer.partition(": ")[2]
    return suggested


def read_word_list():
    lines = WORDS.read_text().split("\n") if WORDS.exists() else []
    return [(n, line.strip()) for n, line in enumerate(lines, 1) if line.strip() and not line.startswith("#")]


def known(word, words):
    """A word of the list, or the list's word capitalised."""
    return word in words or (word[:1].isupper() and word[:1].lower() + word[1:] in words)


def located(where, word, lines_of={}):
    """Where WORD stands: the first line from WHERE's on that holds it."""
    name, _, line = where.rpartition(":")
    if not line.isdigit():
        return where
    if name not in lines_of:
        path = ROOT / name if (ROOT / name).exists() else APPROVED / Path(name).name
        lines_of[name] = path.read_text().split("\n") if path.exists() else []
    lines = lines_of[name]
    for n in range(int(line) - 1, len(lines)):
        if re.search(r"(?<!\w)" + re.escape(word) + r"(?!\w)", lines[n]):
            return f"{name}:{n + 1}"
    return where


def check_spelling(options, tree, report):
    """Every word of every text users read is in the British English
    dictionary or in tests/docs/words.txt, the project's own words; and each
    word of that list is one the texts use, in the list's order, once."""
    listed = read_word_list()
    words = {w for n, w in listed}
    names = debian_package_names()
    pieces = [(where, prose(text, names)) for where, text in texts_users_read(tree)]
    pieces = [(where, text) for where, text in pieces if text]
    options.dictionary = re.sub(r"\.dic$", "", options.dictionary)  # hunspell -d takes it without
    missed = hunspell_misses(options, [text for where, text in pieces])
    wrong = sorted(w for w in missed if not known(w, words))
    # The list's words are the texts' own whatever the dictionary's release
    # (Debian 12's takes "sanitized", 13's does not): one the texts use
    # counts, whether this dictionary lacks it or not.
    every = set()
    for where, text in pieces:
        every.update(re.findall(r"[\w'’]+", text))
    used = {w for w in words if w in every or w[:1].upper() + w[1:] in every}
    suggestions = hunspell_suggestions(options, wrong) if wrong else {}
    for word in wrong:
        found = [(where, text) for where, text in pieces
                 if re.search(r"(?<![\w'’])" + re.escape(word) + r"(?![\w'’])", text)]
        for where, text in found or [("the texts users read", "")]:
            report.fail(located(where, word), f"{word!r} is in neither the British English dictionary nor "
                        f"tests/docs/words.txt" + (f" (hunspell suggests {suggestions[word]})"
                                                   if suggestions.get(word) else "") + f": {text[:120]}")
    name = "tests/docs/words.txt"
    order = [w for n, w in listed]
    report.check(order == sorted(order, key=lambda w: (w.lower(), w)), name,
                 "is not in alphabetical order: " + " ".join(sorted(order, key=lambda w: (w.lower(), w))))
    for n, word in listed:
        report.check(order.count(word) == 1, f"{name}:{n}", f"{word} stands {order.count(word)} times")
        report.check(word in used, f"{name}:{n}", f"{word} is a word no text users read uses")
        report.check(" " not in word, f"{name}:{n}", f"{word!r} is not one word")


# --- the command line -------------------------------------------------------------

class Options:
    rodheat = verify = gnuplot = strace = hunspell = dictionary = cmake = None


def main(argv):
    if argv[:1] in (["--help"], ["-h"]):
        print(__doc__.strip())
        return 0
    readme = read_markdown(ROOT / "README.md")
    if argv[:1] == ["commands"]:
        sys.stdout.write("".join(text + "\0" for text in readme_commands(readme)))
        return 0
    if argv[:1] == ["command"] and len(argv) == 2 and argv[1] in ("run", "test"):
        blocks = readme_commands(readme)
        index = 0 if argv[1] == "run" else 1
        if len(blocks) <= index:
            print(f"check_docs: README.md has no {argv[1]} command", file=sys.stderr)
            return 1
        sys.stdout.write(blocks[index])
        return 0
    if argv[:1] == ["packages"]:
        packages = install_line(readme.text)
        if not packages:
            print("check_docs: README.md has no install line", file=sys.stderr)
            return 1
        print(" ".join(packages))
        return 0
    options, checks = Options(), []
    i = 0
    while i < len(argv):
        a = argv[i]
        if a in ("--rodheat", "--verify", "--gnuplot", "--strace", "--hunspell", "--dictionary", "--cmake") \
                and i + 1 < len(argv):
            setattr(options, a[2:], str(Path(argv[i + 1]).resolve()) if argv[i + 1] else None)
            i += 2
            continue
        if a.startswith("-"):
            print(f"check_docs: unknown option {a}; see check_docs.py --help", file=sys.stderr)
            return 2
        checks.append(a)
        i += 1
    report = Report()
    tree = Tree()
    facts = Facts(options, report)
    try:
        if checks[:1] == ["readers"]:
            if len(checks) not in (2, 3):
                print("usage: check_docs.py readers PYTHON [RSCRIPT]", file=sys.stderr)
                return 2
            check_readers(checks[1], facts, report, checks[2] if len(checks) == 3 else None)
        elif checks == ["spelling"]:
            if not (options.hunspell and options.dictionary):
                print("usage: check_docs.py --hunspell PATH --dictionary PATH spelling", file=sys.stderr)
                return 2
            check_spelling(options, tree, report)
        else:
            every = {"readme": check_readme, "windows_readme": check_windows_readme, "pages": check_pages,
                     "manual": check_manual, "workflows": check_workflows, "debian": check_debian}
            for check in checks:
                if check not in every:
                    print(f"check_docs: no check {check!r}; the checks: {', '.join(every)}", file=sys.stderr)
                    return 2
            for check in checks or every:
                every[check](facts, tree, report)
    finally:
        shutil.rmtree(facts.scratch, ignore_errors=True)
    for what in report.skipped:
        print(f"left out: {what}")
    for failure in report.failures:
        print(f"FAIL {failure}")
    print("every promise holds" if not report.failures else f"{len(report.failures)} promises do not hold")
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
