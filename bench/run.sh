#!/usr/bin/env bash
# The whole run's cost. Gated on the figures that a noisy machine does not
# move: rodheat's instructions, counted by callgrind, and its system calls,
# counted by strace. Timed side by side with the same run written with NumPy
# by hyperfine, which is printed and not gated: wall time is the machine's.
#
#   bench/run.sh        builds the program alone in build-bench/ and prints
#                       the table; fails above MAX_INSTRUCTIONS instructions,
#                       MAX_LSEEK seeks or MAX_OPENS opens
#
# Needs hyperfine, valgrind, strace and NumPy (Debian: hyperfine valgrind
# strace python3-numpy), besides the compiler and CMake.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
max_instructions=${MAX_INSTRUCTIONS:-850000}
max_lseek=${MAX_LSEEK:-102}  # the C library's seek at each append open, and one to find the length
max_opens=${MAX_OPENS:-103}  # the lock, the emptying and a row each
rounds=${ROUNDS:-6}

numpy_python() {
  for py in /usr/bin/python3 python3; do
    if "$py" -c 'import numpy' 2>/dev/null; then command -v "$py"; return; fi
  done
}
missing=()
command -v hyperfine >/dev/null || missing+=("hyperfine (Debian: hyperfine)")
command -v valgrind >/dev/null || missing+=("valgrind, for callgrind (Debian: valgrind)")
command -v strace >/dev/null || missing+=("strace (Debian: strace)")
python=$(numpy_python)
[ -n "$python" ] || missing+=("NumPy (Debian: python3-numpy)")
if [ ${#missing[@]} -gt 0 ]; then
  printf 'bench: needs %s\n' "${missing[@]}" >&2
  exit 1
fi

# What it is doing, as it goes: the whole takes some twenty seconds.
say() { echo "bench: $*" >&2; }

# The program alone, as the run command builds it, in a folder of its own.
say "building the program alone in build-bench/"
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DRODHEAT_TESTS=OFF \
  -DRODHEAT_TOOLS=OFF >/dev/null
cmake --build "$root/build-bench" --target rodheat --parallel >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c" "$work/py"
# A copy: a file straight out of the linker runs slower for a while.
rodheat="$work/rodheat"
cp "$root/build-bench/rodheat" "$rodheat"
peer="$root/bench/numpy_peer.py"

# Both must write the same file, or the comparison means nothing.
say "checking that the NumPy run writes the same Zapis.txt"
(cd "$work/c" && "$rodheat")
(cd "$work/py" && "$python" "$peer")
cmp "$work/c/Zapis.txt" "$work/py/Zapis.txt" >/dev/null ||
  { echo "bench: the NumPy run does not write the same Zapis.txt" >&2; exit 1; }

# Rounds that alternate which program goes first, so that a change in the
# machine's load falls on both.
cd "$work/c"
for r in $(seq 1 "$rounds"); do
  say "timing rodheat and NumPy side by side with hyperfine: round $r of $rounds"
  a="$rodheat" b="$python $peer"
  if [ $((r % 2)) -eq 0 ]; then a="$python $peer" b="$rodheat"; fi
  hyperfine -N --style none --warmup 3 --runs 15 --export-json "$work/round$r.json" "$a" "$b" \
    >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log" >&2; exit 1; }
done

say "counting rodheat's instructions with callgrind"
instructions=$(valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$rodheat" 2>&1 |
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p')
say "counting rodheat's system calls with strace"
strace -f -c -U name,calls -o "$work/strace.txt" "$rodheat"

"$python" - "$work" "$rodheat" "$instructions" "$max_instructions" "$max_lseek" "$max_opens" <<'PY'
import glob, json, statistics, sys
work, rodheat, instructions, max_instructions, max_lseek, max_opens = sys.argv[1:]
times = {}
for name in glob.glob(work + "/round*.json"):
    for result in json.load(open(name))["results"]:
        key = "rodheat" if result["command"] == rodheat else "numpy"
        times.setdefault(key, []).extend(result["times"])
calls = {}
for line in open(work + "/strace.txt"):
    fields = line.split()
    if len(fields) == 2 and fields[1].isdigit():
        calls[fields[0]] = int(fields[1])
c = statistics.median(times["rodheat"])
py = statistics.median(times["numpy"])
instructions = int(instructions)
opens = calls.get("open", 0) + calls.get("openat", 0)
lseeks = calls.get("lseek", 0)
total = sum(n for name, n in calls.items() if name != "total")
print("| run | wall time, median | instructions (callgrind) | system calls (strace) |")
print("|---|---:|---:|---:|")
print(f"| rodheat | {c * 1e3:.2f} ms | {instructions:,} | {total} ({opens} opens, {lseeks} lseek) |")
print(f"| NumPy | {py * 1e3:.1f} ms | | |")
print(f"| NumPy / rodheat | {py / c:.0f} times | | |")
print(f"\n{len(times['rodheat'])} runs of each, in rounds that alternate which goes first.")
failed = []
if instructions > int(max_instructions):
    failed.append(f"{instructions:,} instructions, more than {int(max_instructions):,}")
if lseeks > int(max_lseek):
    failed.append(f"{lseeks} lseek, more than {max_lseek}")
if opens > int(max_opens):
    failed.append(f"{opens} opens, more than {max_opens}")
for why in failed:
    print("bench: " + why, file=sys.stderr)
sys.exit(1 if failed else 0)
PY
