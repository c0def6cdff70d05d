#!/usr/bin/env python3
"""Measures the tests by mutation: slips made from the tree by the rules of
rules.py, each applied alone to a clone of the tree, then the suites that see
its file run; a slip that changes what the project does and passes them all
is a missing test.

  mutate.py list   [--tree DIR] [what to take]            the slips, or --count
  mutate.py run    [--source DIR] [--work DIR] [what to take] [--jobs N] ...
  mutate.py report RESULTS.jsonl [--judgements FILE]

Each subcommand says its options with --help.
"""
import argparse
import fnmatch
import json
import os
import pathlib
import queue
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import rules  # noqa: E402

TREE = HERE.parent.parent
JUDGEMENTS = HERE / "judgements.txt"

# Each suite, as commands in a clone whose presets are configured and built:
# (step, command); a build or configure step that fails means the slip was
# not built, any other step that fails means it was caught. The default suite
# is the README's test command past its configure (cmake --workflow --preset
# default); platforms is the x87, windows-i686 and platforms workflows;
# release is the release workflow; web is the web workflow (its browser
# driver installed once, by tests/web/install_driver); pictures is CI's check that the pictures
# in docs/ are what a fresh run draws here (the same gnuplot and fonts), put
# back as committed afterwards; sanitizers is the asan workflow, the suite
# under AddressSanitizer and UndefinedBehaviorSanitizer.
SUITES = {
    "default": [("build", "cmake --build --preset default"), ("test", "ctest --preset default")],
    "platforms": [("build", "cmake --build --preset x87"), ("build", "cmake --build --preset windows-i686"),
                  ("package", "cmake --build --preset windows-i686-package"), ("build", "cmake --build --preset platforms"),
                  ("test", "ctest --preset platforms")],
    "release": [("build", "cmake --build --preset release"), ("test", "ctest --preset release"),
                ("package", "cmake --build --preset release-package")],
    "pictures": [("test", "bash -c '.ci/docs_pictures; s=$?; git checkout -q -- docs/; exit $s'")],
    "web": [("build", "cmake --build --preset web"), ("test", "ctest --preset web")],
    "sanitizers": [("build", "cmake --build --preset asan"), ("test", "ctest --preset asan")],
}
CONFIGURE = {"default": ["default"], "platforms": ["x87", "windows-i686", "platforms"],
             "release": ["release"], "pictures": ["default"], "web": ["web"], "sanitizers": ["asan"]}
# The CMake code: a slip in it is built in new build folders, as a fresh
# clone builds, since a folder built before keeps what the slip would no
# longer make (a target, a package, a cached setting). The folders built
# before are set aside meanwhile, and back after.
CONFIGURED = ["CMakeLists.txt", "cmake/*.cmake", "packaging/*.cmake", "web/CMakeLists.txt", "web/*.cmake"]


def configured(path):
    return any(fnmatch.fnmatchcase(path, p) for p in CONFIGURED)


def chosen_slips(tree, args):
    files = [f for x in (args.files or []) for f in x.split(",") if f]
    wanted = [r for x in (args.rules or []) for r in x.split(",") if r]
    unknown = [r for r in wanted if r not in rules.RULES]
    if unknown:
        sys.exit(f"mutate.py: no rule {', '.join(unknown)}; the rules: {', '.join(rules.RULES)}")
    slips = rules.slips_of_tree(tree, files, wanted)
    if args.ids:
        ids = {i for x in args.ids for i in x.split(",")}
        slips = [s for s in slips if s.id in ids]
    return rules.sample(slips, args.sample, args.draw)


def add_choice(p):
    g = p.add_argument_group("what to take (all slips of every file when none is given)")
    g.add_argument("--files", action="append", metavar="GLOB[,GLOB]",
                   help="only files matching these globs, relative to the tree (src/*.h, tools/plot.gp)")
    g.add_argument("--rules", action="append", metavar="RULE[,RULE]",
                   help="only these rules: " + ", ".join(rules.RULES))
    g.add_argument("--ids", action="append", metavar="ID[,ID]", help="only the slips of these ids")
    g.add_argument("--sample", type=int, metavar="N",
                   help="N slips drawn at random, the same ones for the same --draw, in turn from each "
                        "kind of file")
    g.add_argument("--draw", type=int, default=1, metavar="K",
                   help="which draw of --sample: one number, one set of slips (default 1)")


# --- list ---------------------------------------------------------------------

def list_slips(args):
    slips = chosen_slips(args.tree, args)
    if args.count:
        kinds = [k for k, _ in rules.KINDS]
        print("rule".ljust(10) + "".join(k.rjust(11) for k in kinds) + "total".rjust(8))
        for rule in rules.RULES:
            row = [sum(1 for s in slips if s.rule == rule and s.kind == k) for k in kinds]
            print(rule.ljust(10) + "".join(str(n).rjust(11) for n in row) + str(sum(row)).rjust(8))
        row = [sum(1 for s in slips if s.kind == k) for k in kinds]
        print("total".ljust(10) + "".join(str(n).rjust(11) for n in row) + str(sum(row)).rjust(8))
        return
    for s in slips:
        if args.json:
            print(json.dumps(s.as_dict()))
        else:
            print(f"{s.id}  {s.file}:{s.line}  {s.rule}  [{' '.join(s.suites)}]")
            print(f"    {shown(s.before)}\n  → {shown(s.after)}")


def shown(text, width=200):
    t = " | ".join(x.strip() for x in text.splitlines()) if text else "(nothing)"
    return t if len(t) <= width else t[: width - 1] + "…"


# --- run ----------------------------------------------------------------------

class Clone:
    def __init__(self, path, source, suites, build_jobs, log):
        self.path, self.source, self.suites, self.jobs, self.log = path, source, suites, build_jobs, log

    def command(self, cmd):
        extra = f" --parallel {self.jobs}" if cmd.startswith("cmake --build") else \
                f" -j {self.jobs}" if cmd.startswith("ctest") else ""
        return cmd + extra

    def run(self, cmd, deadline=None):
        """(status, output); status "timeout" when the deadline passed. The
        command runs in a process group of its own, which a timeout ends."""
        env = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL=str(self.jobs))
        p = subprocess.Popen(self.command(cmd), shell=True, cwd=self.path, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=env,
                             start_new_session=True)
        try:
            out, _ = p.communicate(timeout=None if deadline is None else max(1, deadline - time.monotonic()))
            return p.returncode, out.decode(errors="replace")
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGTERM)  # the scripts' traps take their scratch folders away
            try:
                out, _ = p.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                out, _ = p.communicate()
            prefix = self.path / "build-platforms/tests/wineprefix"
            if prefix.exists():  # the wineserver the tests started, which outlives them
                subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=str(prefix)),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return "timeout", out.decode(errors="replace")

    def marker(self):
        return self.path / ".git" / "mutation-ready"

    def prepare(self, commit):
        """Cloned at the commit, each suite configured, built and passing;
        None, or what failed."""
        ready = None
        if self.marker().exists():
            said = json.loads(self.marker().read_text())
            if said.get("commit") == commit:
                ready = set(said.get("suites", []))
                self.tidy()  # a run stopped in the middle of a slip leaves it in the tree
        if ready is None:  # not a clone of this commit, or one left half made
            if self.path.exists():
                shutil.rmtree(self.path)
            self.log(f"{self.path.name}: cloning {self.source} at {commit[:12]}")
            subprocess.run(["git", "clone", "--quiet", str(self.source), str(self.path)], check=True)
            subprocess.run(["git", "-C", str(self.path), "checkout", "--quiet", "--detach", commit],
                           check=True)
            ready = set()
            self.marker().write_text(json.dumps({"commit": commit, "suites": []}))
        for suite in [s for s in self.suites if s not in ready]:
            self.log(f"{self.path.name}: building and testing the {suite} suite once")
            for preset in CONFIGURE[suite]:
                status, out = self.run(f"cmake --preset {preset}")
                if status != 0:
                    return f"cmake --preset {preset} failed:\n" + tail(out)
            for step, cmd in SUITES[suite]:
                status, out = self.run(cmd)
                if status != 0:
                    return f"{cmd} failed in the clone as it stands:\n" + tail(out)
            ready.add(suite)
            self.marker().write_text(json.dumps({"commit": commit, "suites": sorted(ready)}))
        return None

    def tidy(self):
        """Tracked files as committed, and nothing the tests left in the tree."""
        subprocess.run(["git", "-C", str(self.path), "checkout", "--quiet", "--", "."], check=False)
        subprocess.run(["git", "-C", str(self.path), "clean", "-fdq"], check=False)
        for received in self.path.glob("tests/**/*.received"):
            received.unlink()

    def try_slip(self, slip, timeout):
        path = self.path / slip.file
        original = path.read_bytes()
        path.write_bytes(slip.apply(original.decode("utf-8")).encode("utf-8"))
        fresh = configured(slip.file)
        aside = []
        record = {"result": "missed", "caught_by": None, "failed": [], "seconds": {}, "clone": self.path.name}
        deadline = time.monotonic() + timeout
        try:
            for suite in slip.suites:
                started = time.monotonic()
                steps = []
                if fresh:
                    for preset in CONFIGURE[suite]:
                        folder = self.binary_dir(preset)
                        if folder not in aside:  # suites may share a preset's folder
                            if folder.exists():
                                folder.rename(folder.with_name(folder.name + "-kept"))
                            aside.append(folder)
                        steps.append(("configure", f"cmake --preset {preset}"))
                for step, cmd in steps + SUITES[suite]:
                    status, out = self.run(cmd, deadline)
                    if status == 0:
                        continue
                    record["caught_by"] = suite
                    if status == "timeout":
                        record["result"] = "hung"
                        record["failed"] = [f"{cmd}: still running after {timeout} s"]
                    elif step in ("configure", "build"):
                        record["result"] = "not built"
                        record["failed"] = [cmd] + tail(out, 6).splitlines()
                    else:
                        failed = failed_tests(out)
                        timed_out = failed and all(f.endswith("(Timeout)") for f in failed)
                        record["result"] = "hung" if timed_out else "caught"
                        record["failed"] = failed or [cmd] + tail(out, 6).splitlines()
                    break
                record["seconds"][suite] = round(time.monotonic() - started, 1)
                if record["result"] != "missed":
                    break
        finally:
            path.write_bytes(original)
            for folder in aside:
                shutil.rmtree(folder, ignore_errors=True)
                kept = folder.with_name(folder.name + "-kept")
                if kept.exists():
                    kept.rename(folder)
            self.tidy()
        return record

    def binary_dir(self, preset):
        """A configure preset's build folder, as CMakePresets.json names it."""
        presets = json.loads((self.path / "CMakePresets.json").read_text())["configurePresets"]
        by_name = {p["name"]: p for p in presets}
        p = by_name[preset]
        while "binaryDir" not in p:
            inherits = p["inherits"]
            p = by_name[inherits if isinstance(inherits, str) else inherits[0]]
        return pathlib.Path(p["binaryDir"].replace("${sourceDir}", str(self.path)))


def tail(text, n=15):
    return "\n".join(text.rstrip().splitlines()[-n:])


def failed_tests(out):
    after = out.split("The following tests FAILED:", 1)
    if len(after) < 2:
        return []
    return [m.group(1) + " (" + m.group(2) + ")"
            for m in re.finditer(r"^\s*\d+ - (\S+) \(([^)]+)\)", after[1], re.M)]


def run_slips(args):
    source = pathlib.Path(args.source).resolve()
    work = pathlib.Path(args.work).resolve()
    if work == source or source in work.parents:
        sys.exit("mutate.py: the clones go outside the source tree (--work)")
    work.mkdir(parents=True, exist_ok=True)
    out = pathlib.Path(args.out or work / "results.jsonl")
    revision = (args.commit or "HEAD") + "^{commit}"
    commit = subprocess.run(["git", "-C", str(source), "rev-parse", "--verify", revision],
                            check=True, capture_output=True, text=True).stdout.strip()
    changed = subprocess.run(["git", "-C", str(source), "diff", "--quiet", "HEAD"]).returncode != 0
    if not args.commit and changed:
        print(f"mutate.py: {source} has changes that are not committed; the clones take {commit[:12]}",
              file=sys.stderr)
    lock = threading.Lock()

    def log(text):
        with lock:
            print(text, flush=True)

    # The slips come from the tree as the clones have it.
    first = work / "clone-1"
    Clone(first, source, [], args.build_jobs, log).prepare(commit)
    slips = chosen_slips(first, args)
    stale = set(read_judgements(args.judgements)) - {s.id for s in rules.slips_of_tree(first)}
    if stale:
        log(f"judgements of slips the tree no longer makes (the line changed): {', '.join(sorted(stale))}")
    done = set()
    if out.exists():
        done = {json.loads(line)["id"] for line in out.read_text().splitlines() if line.strip()}
    todo = [s for s in slips if args.again or s.id not in done]
    suites = sorted({x for s in todo for x in s.suites})
    log(f"{len(slips)} slips chosen, {len(todo)} to run, seen by {', '.join(suites) or 'nothing'}; "
        f"{args.jobs} clones in {work}; results in {out}")
    if not todo:
        report(out, args.judgements)
        return

    clones = [Clone(work / f"clone-{k + 1}", source, suites, args.build_jobs, log)
              for k in range(min(args.jobs, len(todo)))]
    problems = [None] * len(clones)

    def prepare(k):
        try:
            problems[k] = clones[k].prepare(commit)
        except subprocess.CalledProcessError as e:
            problems[k] = str(e)

    threads = [threading.Thread(target=prepare, args=(k,)) for k in range(len(clones))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for clone, problem in zip(clones, problems):
        if problem:
            log(f"{clone.path.name} is not used: {problem}")
    clones = [c for c, p in zip(clones, problems) if not p]
    if not clones:
        sys.exit("mutate.py: no clone passes its suites as it stands, so no slip can be judged")

    pending = queue.Queue()
    for s in todo:
        pending.put(s)
    count = [0]

    def work_on(clone):
        while True:
            try:
                slip = pending.get_nowait()
            except queue.Empty:
                return
            record = slip.as_dict()
            record["suites"] = slip.suites
            record.update(clone.try_slip(slip, args.timeout))
            with lock:
                count[0] += 1
                with out.open("a") as f:
                    f.write(json.dumps(record) + "\n")
                took = ", ".join(f"{k} {v:.0f} s" for k, v in record["seconds"].items())
                print(f"[{count[0]}/{len(todo)}] {record['result']:9} {slip.file}:{slip.line} {slip.rule} "
                      f"{slip.id} ({took})", flush=True)

    threads = [threading.Thread(target=work_on, args=(c,)) for c in clones]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    report(out, args.judgements)


# --- report -------------------------------------------------------------------

def read_judgements(path):
    judged = {}
    path = pathlib.Path(path)
    if path.exists():
        for line in path.read_text().splitlines():
            line = line.strip()
            if line and not line.startswith("#"):
                slip_id, _, why = line.partition(" ")
                judged[slip_id] = why.strip()
    return judged


def read_results(out):
    records = {}
    for line in pathlib.Path(out).read_text().splitlines():
        if line.strip():
            r = json.loads(line)
            records[r["id"]] = r  # the last run of a slip counts
    return records


def report(out, judgements_file=JUDGEMENTS, against=None):
    records = read_results(out)
    judged = read_judgements(judgements_file)
    rs = list(records.values())
    caught = [r for r in rs if r["result"] in ("caught", "hung")]
    hung = [r for r in rs if r["result"] == "hung"]
    missed = [r for r in rs if r["result"] == "missed"]
    not_built = [r for r in rs if r["result"] == "not built"]
    equivalent = [r for r in missed if r["id"] in judged]
    unjudged = [r for r in missed if r["id"] not in judged]
    changing = len(caught) + len(unjudged)
    print(f"\n{len(rs)} slips run: {len(caught)} caught ({len(hung)} of them by a hang or a timeout), "
          f"{len(missed)} missed, {len(not_built)} not built.")
    print(f"Missed and judged equivalent: {len(equivalent)} (in {judgements_file}).")
    if changing:
        print(f"Score: {len(caught)} of the {changing} slips that change behaviour caught, "
              f"{100.0 * len(caught) / changing:.1f} % (the aim is 98 %).")
    kinds = [k for k, _ in rules.KINDS]
    print("\nkind       caught  missed  equivalent  not built")
    for k in kinds:
        of = [r for r in rs if r.get("kind") == k]
        if of:
            print(f"{k:10} {sum(r['result'] in ('caught', 'hung') for r in of):6}  "
                  f"{sum(r['result'] == 'missed' and r['id'] not in judged for r in of):6}  "
                  f"{sum(r['result'] == 'missed' and r['id'] in judged for r in of):10}  "
                  f"{sum(r['result'] == 'not built' for r in of):9}")
    seconds = {}
    for r in rs:
        for suite, s in r.get("seconds", {}).items():
            seconds.setdefault(suite, []).append(s)
    if seconds:
        print("\nAverage time of a suite for one slip: " + "; ".join(
            f"{suite} {sum(v) / len(v):.0f} s over {len(v)}" for suite, v in sorted(seconds.items())))
    order = lambda r: (r["file"], r["line"], r["rule"])  # noqa: E731
    if unjudged:
        print("\nMissed (each a missing test, or an equivalent slip to judge in judgements.txt):")
        for r in sorted(unjudged, key=order):
            print(f"  {r['file']}:{r['line']}  {r['rule']}  {r['id']}  [{' '.join(r.get('suites', []))}]\n"
                  f"      {shown(r['before'])}\n    → {shown(r['after'])}")
    if equivalent:
        print("\nMissed, judged equivalent:")
        for r in sorted(equivalent, key=order):
            print(f"  {r['file']}:{r['line']}  {r['rule']}  {r['id']}: {judged[r['id']]}")
    wrong = [r for r in caught if r["id"] in judged]
    if wrong:
        print("\nJudged equivalent but caught (the judgement is wrong):")
        for r in wrong:
            print(f"  {r['file']}:{r['line']}  {r['rule']}  {r['id']}  {', '.join(r['failed'][:3])}")
    if hung:
        print("\nCaught by a hang or a timeout:")
        for r in sorted(hung, key=order):
            print(f"  {r['file']}:{r['line']}  {r['rule']}  {r['id']}  {', '.join(r['failed'][:3])}")
    if against:
        old = read_results(against)
        moved = [r for r in rs if r["id"] in old and old[r["id"]]["result"] != r["result"]]
        print(f"\nAgainst {against}: {sum(r['id'] in old for r in rs)} slips of both runs, "
              f"{len(moved)} with another result:")
        for r in sorted(moved, key=order):
            print(f"  {r['file']}:{r['line']}  {r['rule']}  {r['id']}: "
                  f"{old[r['id']]['result']} → {r['result']}")


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="tests/mutation/mutate.py", description=__doc__.split("\n\n")[0],
        formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog="The rules: " + "; ".join(f"{k}: {v}" for k, v in rules.RULES.items()))
    sub = parser.add_subparsers(dest="command", metavar="{list,run,report}")
    sub.required = True

    p = sub.add_parser("list", help="the slips the rules make of a tree",
                       description="Lists the slips the rules make of a tree, one with its id, "
                                   "file:line, rule and suites, then the line before and after.")
    p.add_argument("--tree", default=str(TREE), help="the tree (default: the one holding this script)")
    p.add_argument("--count", action="store_true",
                   help="only the number of slips of each rule and kind of file")
    p.add_argument("--json", action="store_true", help="one JSON object a line")
    add_choice(p)
    p.set_defaults(go=list_slips)

    p = sub.add_parser("run", help="apply the slips one at a time to clones and run their suites",
                       description="Clones the source tree's commit into WORK/clone-1.. (one per job), "
                                   "configures, builds and runs each suite the slips need there once "
                                   "(a clone that fails as it stands is not used), then applies each "
                                   "slip alone, rebuilds incrementally and runs the suites that see "
                                   "its file, the first that fails catching it; records each result as "
                                   "it comes, and reports. Run again, it takes up where it stopped.")
    p.add_argument("--source", default=str(TREE),
                   help="the git tree to clone (default: the one holding this script)")
    p.add_argument("--commit", metavar="REV",
                   help="the commit to clone (default: the source's HEAD); clones of another commit "
                        "are made anew")
    p.add_argument("--work", default="/tmp/rodheat-mutants",
                   help="where the clones are made and kept for the next run (default /tmp/rodheat-mutants)")
    p.add_argument("--out", help="the results, one JSON line a slip (default WORK/results.jsonl); "
                                 "slips already there are not run again")
    p.add_argument("--again", action="store_true",
                   help="run the chosen slips even where OUT has them (the last result of a slip counts)")
    p.add_argument("--jobs", type=int, default=2, help="clones working at once (default 2)")
    p.add_argument("--build-jobs", type=int, default=2,
                   help="parallel jobs of each clone's builds and ctest (default 2)")
    p.add_argument("--timeout", type=int, default=1800,
                   help="seconds a slip may take over all its suites; past it the slip counts as caught "
                        "by a hang (default 1800)")
    p.add_argument("--judgements", default=str(JUDGEMENTS), help="the judged-equivalent slips (default %(default)s)")
    add_choice(p)
    p.set_defaults(go=run_slips)

    p = sub.add_parser("report", help="the score of a run's results",
                       description="The score of a run: caught, missed, not built, the misses judged "
                                   "equivalent apart, and each other miss with its file:line, rule, id "
                                   "and the line before and after.")
    p.add_argument("results", help="the results of mutate.py run (a .jsonl file)")
    p.add_argument("--judgements", default=str(JUDGEMENTS), help="the judged-equivalent slips (default %(default)s)")
    p.add_argument("--against", metavar="OLD.jsonl",
                   help="also list the slips whose result differs from that of an earlier run")
    p.set_defaults(go=lambda a: report(a.results, a.judgements, a.against))

    args = parser.parse_args(argv)
    args.go(args)


if __name__ == "__main__":
    try:
        main()
    except BrokenPipeError:  # the report read by head, say
        sys.stderr.close()
