#!/usr/bin/env python3
"""One slip at a time: apply it to a clone, rebuild, run the suite that
sees it, record whether the suite failed (caught), then put the file back.

  tests/mutation/mutate.py CLONE OUT.jsonl [ID ...]

CLONE is a clone of the tree with the presets the slips need built once
(default; x87, windows-i686 and platforms; release). The slips are those of
slips.py beside this file, or the IDs given; a slip already in OUT.jsonl is
not run again. A slip whose text the code no longer holds is said so.
"""
import importlib.util, json, pathlib, subprocess, sys, time

clone = pathlib.Path(sys.argv[1]).resolve()
found = importlib.util.spec_from_file_location("slips", pathlib.Path(__file__).with_name("slips.py"))
slips = importlib.util.module_from_spec(found)
found.loader.exec_module(slips)
out = pathlib.Path(sys.argv[2])
only = set(sys.argv[3:])

SUITES = {
    "default": ["cmake --build --preset default", "ctest --preset default"],
    "platforms": ["cmake --build --preset x87", "cmake --build --preset windows-i686 --target package",
                  "cmake --build --preset platforms", "ctest --preset platforms"],
    "release": ["cmake --build --preset release", "ctest --preset release"],
}

def run(cmd, timeout):
    try:
        p = subprocess.run(cmd, shell=True, cwd=clone, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           timeout=timeout, text=True, errors="replace")
        return p.returncode, p.stdout
    except subprocess.TimeoutExpired as e:
        return "timeout", (e.stdout or b"").decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")

done = set()
if out.exists():
    for line in out.read_text().splitlines():
        done.add(json.loads(line)["id"])

for slip in slips.SLIPS:
    if (only and slip["id"] not in only) or slip["id"] in done:
        continue
    path = clone / slip["file"]
    if not path.exists():
        rec = {"id": slip["id"], "result": "no such file"}
    else:
        text = path.read_text()
        n = text.count(slip["old"])
        if n != 1:
            rec = {"id": slip["id"], "result": f"old text found {n} times"}
        else:
            path.write_text(text.replace(slip["old"], slip["new"]))
            started = time.time()
            result, log = "survived", ""
            for i, cmd in enumerate(SUITES[slip["suite"]]):
                status, log = run(cmd, 1800)
                if status != 0:
                    building = "--build" in cmd and i < len(SUITES[slip["suite"]]) - 1
                    result = "build failed" if building else ("hung" if status == "timeout" else "caught")
                    break
            path.write_text(text)
            failed = [l.strip() for l in log.splitlines() if "(Failed)" in l or "(Timeout)" in l][:8]
            rec = {"id": slip["id"], "result": result, "seconds": round(time.time() - started),
                   "failed": failed, "tail": log.splitlines()[-5:] if result == "build failed" else []}
    rec.update({k: slip.get(k) for k in ("file", "suite", "what")})
    with out.open("a") as f:
        f.write(json.dumps(rec) + "\n")
    print(rec["id"], rec["result"], rec.get("failed", ""), flush=True)
# Rebuild clean once more so the clone is as it was.
subprocess.run(SUITES["default"][0], shell=True, cwd=clone, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
