#!/usr/bin/env bash
# Where the compiler cannot link a static program (macOS; Fedora without
# glibc-static and libstdc++-static), the configure says so and rodheat is
# linked dynamically, and writes the approved file. A compiler of the test's
# own that refuses -static, as those do, stands for one.
#
#   no_static.sh SOURCE CMAKE GENERATOR MAKE_PROGRAM CXX READELF APPROVED_ZAPIS
set -uo pipefail
source=$1 cmake=$2 generator=$3 make_program=$4 cxx=$5 readelf=$6 approved=$7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat >"$scratch/c++" <<DRIVER
#!/bin/sh
for arg in "\$@"; do
  [ "\$arg" = -static ] && { echo "ld: cannot find -lc: a static C library is not installed" >&2; exit 1; }
done
exec "$cxx" "\$@"
DRIVER
chmod +x "$scratch/c++"

build=$scratch/build program=$scratch/build/rodheat config=()
case $generator in *Multi-Config*) program=$build/Release/rodheat config=(--config Release) ;; esac
"$cmake" -S "$source" -B "$build" -G "$generator" -DCMAKE_MAKE_PROGRAM="$make_program" \
  -DCMAKE_CXX_COMPILER="$scratch/c++" -DRODHEAT_TESTS=OFF -DRODHEAT_TOOLS=OFF >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; fail "the configure failed"; }
grep -qF "rodheat: this toolchain cannot link a static program, so rodheat is linked dynamically" \
  "$scratch/configure.log" || { cat "$scratch/configure.log"; fail "the configure did not say the program is linked dynamically"; }
"$cmake" --build "$build" "${config[@]}" --target rodheat >"$scratch/build.log" 2>&1 ||
  { tail -n 20 "$scratch/build.log"; fail "rodheat was not built"; }
# A program linked dynamically names its loader in an INTERP header.
headers=$("$readelf" --program-headers "$program") || fail "$readelf cannot read $program"
grep -q '^ *INTERP ' <<<"$headers" || fail "$program is not linked dynamically"
mkdir "$scratch/run"
(cd "$scratch/run" && "$program") || fail "the run failed"
cmp "$scratch/run/Zapis.txt" "$approved" || fail "the run did not write the approved file"
echo "a compiler that cannot link a static program: rodheat linked dynamically, as the configure says, writing the approved file"
