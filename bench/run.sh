#!/usr/bin/env bash
# The whole run's cost: rodheat against the same run written with NumPy,
# timed side by side by hyperfine, and rodheat's instructions counted by
# callgrind (the figure that noisy machines do not move).
#
#   bench/run.sh            prints the table; fails when rodheat runs more
#                           than MAX_INSTRUCTIONS or is not MIN_RATIO times
#                           faster than NumPy
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
max_instructions=${MAX_INSTRUCTIONS:-1000000}
min_ratio=${MIN_RATIO:-20}
rounds=${ROUNDS:-6}

numpy_python() {
  for py in /usr/bin/python3 python3; do
    if "$py" -c 'import numpy' 2>/dev/null; then command -v "$py"; return; fi
  done
}

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v valgrind >/dev/null || missing+=(valgrind)
[ -n "$(numpy_python)" ] || missing+=(python3-numpy)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${missing[*]}" >&2
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
python=$(numpy_python)

cmake --preset default >/dev/null
cmake --build --preset default --target rodheat >/dev/null
rodheat="$root/build/rodheat"
peer="$root/bench/numpy_peer.py"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c" "$work/py"

# Both must write the same file, or the comparison means nothing.
(cd "$work/c" && "$rodheat")
(cd "$work/py" && "$python" "$peer")
cmp "$work/c/Zapis.txt" "$work/py/Zapis.txt" >/dev/null ||
  { echo "bench: the NumPy run does not write the same Zapis.txt" >&2; exit 1; }

# Rounds that alternate which program goes first, so that a change in the
# machine's load falls on both.
cd "$work/c"
for r in $(seq 1 "$rounds"); do
  a="$rodheat" b="$python $peer"
  if [ $((r % 2)) -eq 0 ]; then a="$python $peer" b="$rodheat"; fi
  hyperfine -N --style none --warmup 3 --runs 15 --export-json "$work/round$r.json" "$a" "$b" \
    >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log" >&2; exit 1; }
done

instructions=$(valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$rodheat" 2>&1 |
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p')

"$python" - "$work" "$rodheat" "$instructions" "$max_instructions" "$min_ratio" <<'PY'
import glob, json, statistics, sys
work, rodheat, instructions, max_instructions, min_ratio = sys.argv[1:]
times = {}
for name in glob.glob(work + "/round*.json"):
    for result in json.load(open(name))["results"]:
        key = "rodheat" if result["command"] == rodheat else "numpy"
        times.setdefault(key, []).extend(result["times"])
c = statistics.median(times["rodheat"])
py = statistics.median(times["numpy"])
ratio = py / c
instructions = int(instructions)
print("| run | wall time, median | instructions (callgrind) |")
print("|---|---:|---:|")
print(f"| rodheat | {c * 1e3:.2f} ms | {instructions:,} |")
print(f"| NumPy | {py * 1e3:.1f} ms | |")
print(f"| NumPy / rodheat | {ratio:.0f} times | |")
print(f"\n{len(times['rodheat'])} runs of each, in rounds that alternate which goes first.")
failed = False
if instructions > int(max_instructions):
    print(f"bench: {instructions:,} instructions, more than {int(max_instructions):,}", file=sys.stderr)
    failed = True
if ratio < float(min_ratio):
    print(f"bench: NumPy only {ratio:.1f} times slower, less than {min_ratio}", file=sys.stderr)
    failed = True
sys.exit(1 if failed else 0)
PY
