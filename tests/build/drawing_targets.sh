#!/usr/bin/env bash
# The drawing targets (plot, animation, docs_pictures) in a build folder of
# their own, made from a copy of the tree: without gnuplot each stops, draws
# nothing and names the package to install, the one the README's install
# line names; configured again with gnuplot, each runs the rod afresh (over
# an older Zapis.txt) and draws the very pictures the scripts draw of the
# approved file, each where it belongs.
#
#   drawing_targets.sh SOURCE CMAKE GENERATOR MAKE_PROGRAM CXX GNUPLOT APPROVED_ZAPIS
set -uo pipefail
source=$1 cmake=$2 generator=$3 make_program=$4 cxx=$5 gnuplot=$6 approved=$7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The tree copied, so that docs_pictures draws into the copy's docs/.
tree=$scratch/tree build=$scratch/build
mkdir "$tree"
for part in CMakeLists.txt LICENSE README.md cmake docs man packaging src tests tools; do
  cp -R "$source/$part" "$tree/"
done
run=$build config=()
case $generator in *Multi-Config*) run=$build/Release config=(--config Release) ;; esac

# The pictures of the approved file, as the scripts draw them.
mkdir "$scratch/reference"
cp "$approved" "$scratch/reference/Zapis.txt"
(cd "$scratch/reference" && "$gnuplot" -c "$tree/tools/plot.gp" Zapis.txt rod.png &&
  "$gnuplot" -c "$tree/tools/animate.gp" Zapis.txt rod.gif) 2>/dev/null ||
  { echo "FAIL: the scripts do not draw the approved file"; exit 1; }
# An older profile: a run stopped a row short, which the scripts draw too.
head -n 100 "$approved" >"$scratch/older.txt"

# Without gnuplot: the configure finds nothing it is not given.
"$cmake" -S "$tree" -B "$build" -G "$generator" -DCMAKE_MAKE_PROGRAM="$make_program" \
  -DCMAKE_CXX_COMPILER="$cxx" -DRODHEAT_TESTS=OFF -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF \
  -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; echo "FAIL: the configure without gnuplot"; exit 1; }
package=$(grep -o 'sudo apt-get install [^`]*' "$source/README.md" | head -n 1 | tr ' ' '\n' | grep '^gnuplot')
[ -n "$package" ] || fail "the README's install line names no gnuplot package"
for target in plot animation docs_pictures; do
  if "$cmake" --build "$build" "${config[@]}" --target "$target" >"$scratch/$target.log" 2>&1; then
    fail "$target without gnuplot: built"
  fi
  grep -qF "The $target target needs gnuplot (Debian: apt-get install $package); reconfigure once it is installed." \
    "$scratch/$target.log" || { cat "$scratch/$target.log"; fail "$target without gnuplot: not the line naming $package"; }
done
for picture in "$run/rod.png" "$run/rod.gif"; do
  [ ! -e "$picture" ] || fail "without gnuplot, $picture drawn"
done
cmp -s "$tree/docs/rod.png" "$source/docs/rod.png" && cmp -s "$tree/docs/rod.gif" "$source/docs/rod.gif" ||
  fail "without gnuplot, docs/ drawn"

# Configured again, as the line says, now that gnuplot is found.
"$cmake" "$build" -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=ON -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=ON \
  >"$scratch/reconfigure.log" 2>&1 || { cat "$scratch/reconfigure.log"; echo "FAIL: the configure with gnuplot"; exit 1; }
mkdir -p "$run"
echo stale >"$tree/docs/rod.png"
echo stale >"$tree/docs/rod.gif"
# drawn TARGET PICTURE...: the target, over the older profile, runs the rod
# and draws each PICTURE as the scripts draw the approved file.
drawn() {
  local target=$1 picture; shift
  cp "$scratch/older.txt" "$run/Zapis.txt"
  "$cmake" --build "$build" "${config[@]}" --target "$target" >"$scratch/$target.log" 2>&1 ||
    { tail -n 20 "$scratch/$target.log"; fail "$target: failed"; return; }
  cmp -s "$run/Zapis.txt" "$approved" || fail "$target: $run/Zapis.txt is not a fresh run's"
  for picture in "$@"; do
    cmp -s "$picture" "$scratch/reference/${picture##*/}" ||
      fail "$target: $picture is not the ${picture##*.} the script draws of the approved file ($(head -c 6 "$picture" | tr -dc 'A-Za-z0-9'))"
  done
}
drawn plot "$run/rod.png"
drawn animation "$run/rod.gif"
drawn docs_pictures "$tree/docs/rod.png" "$tree/docs/rod.gif"

[ "$failures" -eq 0 ] && echo "the drawing targets: each runs the rod and draws its pictures; without gnuplot each names $package"
[ "$failures" -eq 0 ]
