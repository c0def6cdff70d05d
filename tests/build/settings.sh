#!/usr/bin/env bash
# The build's settings, each configured in a scratch folder: what RODHEAT_TESTS
# takes (ON, AUTO or OFF in any case, and CMake's other words for true and
# false), what each builds, and what it does when the tests' needs are
# missing. What the tests need is made missing for the configure alone: it
# searches no folder of the system, and is given only what it is to find
# (the compiler and the build tool, and GoogleTest, strace, python3, hunspell
# and its dictionary where only the other parts are to be missing). The cases
# run at once, each in its folder.
#
#   settings.sh SOURCE CMAKE CTEST GENERATOR MAKE_PROGRAM CXX GTEST_DIR STRACE PYTHON3 HUNSPELL DICTIONARY
set -uo pipefail
source=$1 cmake=$2 ctest=$3 generator=$4 make_program=$5 cxx=$6 gtest_dir=$7 strace=$8 python3=$9
hunspell=${10} dictionary=${11}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

hide_all=(-DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF
          -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_MAKE_PROGRAM="$make_program")
hide_parts=("${hide_all[@]}" -DGTest_DIR="$gtest_dir" -DSTRACE="$strace" -DRODHEAT_PYTHON3="$python3"
            -DRODHEAT_HUNSPELL="$hunspell" -DRODHEAT_EN_GB_DICTIONARY="$dictionary")
hide_all+=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

# configure DIR OUTCOME TESTS ARGS...: a configure of DIR with ARGS must
# succeed (OUTCOME 0) or fail (1), and leave TESTS: "tests" where ctest finds
# the solver's tests, "none" where it finds none, "-" either way. What it
# said is in DIR.said, with every run of spaces and line ends made one space.
configure() {
  local dir=$1 outcome=$2 tests=$3; shift 3
  "$cmake" -S "$source" -B "$dir" -G "$generator" "$@" >"$dir.log" 2>&1
  local status=$?
  tr -s ' \n' '  ' <"$dir.log" >"$dir.said"
  if [ $((status != 0)) -ne "$outcome" ]; then
    echo "FAIL: configure $*: status $status"
    tail -5 "$dir.log"
    return 1
  fi
  [ "$tests" = "-" ] && return 0
  local listed
  listed=$(cd "$dir" && "$ctest" -N 2>&1)
  if [ "$tests" = tests ] && ! grep -q 'Run\.WritesTheApprovedFile' <<<"$listed"; then
    echo "FAIL: configure $*: no tests, where the suite was asked for"
    return 1
  elif [ "$tests" = none ] && ! grep -q 'Total Tests: 0' <<<"$listed"; then
    echo "FAIL: configure $*: tests, where none were asked for"
    return 1
  fi
}
said() { # DIR TEXT: the last configure of DIR said TEXT
  grep -qF -- "$2" "$1.said" || { echo "FAIL: the configure did not say: $2"; tail -5 "$1.log"; return 1; }
}

# Each case in a folder of its own (@ in its words), all at once.
n=0
case_() {
  n=$((n + 1))
  local dir=$scratch/$n words=("${@/#@/$scratch/$n}")
  { "${words[@]}" || echo "case $n failed: $*"; } >"$dir.result" 2>&1 &
}
for word in ON on yes Y 1 TRUE; do case_ configure @ 0 tests -DRODHEAT_TESTS="$word"; done
for word in AUTO auto Auto; do case_ configure @ 0 tests -DRODHEAT_TESTS="$word"; done
case_ configure @ 0 tests # not given: AUTO
for word in OFF off no N 0 false; do case_ configure @ 0 none -DRODHEAT_TESTS="$word"; done

word_not_kept() {
  configure "$1" 1 - -DRODHEAT_TESTS=OOF &&
    said "$1" "rodheat: RODHEAT_TESTS is 'OOF'; it takes ON, AUTO or OFF" &&
    configure "$1" 0 tests # the same folder again
}
case_ word_not_kept @

# Without GoogleTest and every program: AUTO builds the program alone and
# says so; ON stops, naming all of it at once, and the same folder then
# configures as the run command does.
nothing_found() {
  configure "$1" 0 none -DRODHEAT_TESTS=AUTO "${hide_all[@]}" &&
    said "$1" "rodheat: building without the tests, which need GoogleTest, strace (the lock tests)"
}
case_ nothing_found @
nothing_found_asked_for() {
  configure "$1" 1 - -DRODHEAT_TESTS=ON "${hide_all[@]}" &&
    said "$1" "rodheat: RODHEAT_TESTS needs GoogleTest, strace (the lock tests), valgrind (memcheck), gnuplot, libpng, giflib (the drawing tests), python3 (the documents' checks), hunspell and its British English dictionary (the spelling of the texts), not found here." &&
    said "$1" "sudo apt-get install libgtest-dev strace valgrind gnuplot-nox libpng-dev libgif-dev python3 hunspell hunspell-en-gb;" &&
    configure "$1" 0 none &&
    said "$1" "rodheat: building without the tests, which need GoogleTest"
}
case_ nothing_found_asked_for @

# GoogleTest and strace found, valgrind and gnuplot not: the parts left out
# by hand need nothing, ON stops for them, AUTO says what it leaves out.
case_ configure @ 0 tests -DRODHEAT_TESTS=ON -DRODHEAT_MEMCHECK=OFF -DRODHEAT_DRAWING_TESTS=OFF "${hide_parts[@]}"
parts_asked_for() {
  configure "$1" 1 - -DRODHEAT_TESTS=ON "${hide_parts[@]}" &&
    said "$1" "rodheat: RODHEAT_TESTS needs valgrind (memcheck), gnuplot, libpng, giflib (the drawing tests), not found here."
}
case_ parts_asked_for @
only_the_dictionary_missing() {
  configure "$1" 1 - -DRODHEAT_TESTS=ON -DRODHEAT_MEMCHECK=OFF -DRODHEAT_DRAWING_TESTS=OFF "${hide_parts[@]}" \
    -DRODHEAT_EN_GB_DICTIONARY=RODHEAT_EN_GB_DICTIONARY-NOTFOUND &&
    said "$1" "rodheat: RODHEAT_TESTS needs hunspell's British English dictionary (the spelling of the texts), not found here." &&
    said "$1" "(Debian and Ubuntu: sudo apt-get install hunspell-en-gb; Fedora: sudo dnf install hunspell-en-GB)"
}
case_ only_the_dictionary_missing @
parts_found_or_not() {
  configure "$1" 0 tests -DRODHEAT_TESTS=AUTO "${hide_parts[@]}" &&
    said "$1" "rodheat: building the tests without the parts that need valgrind (memcheck), gnuplot, libpng, giflib (the drawing tests)"
}
case_ parts_found_or_not @

# The build type: Release where none is given, else the one given on the
# command line or in CMAKE_BUILD_TYPE's environment variable; the settings
# typed for cmake-gui and ccmake; and a configure that warns of nothing and
# does the compiler's checks quietly.
cached() { # DIR NAME:TYPE=VALUE: the cache of DIR holds that line
  grep -qxF -- "$2" "$1/CMakeCache.txt" || { echo "FAIL: $1's cache has no line $2"; grep "^${2%%:*}:" "$1/CMakeCache.txt"; return 1; }
}
# A generator of several configurations builds the one each build names: the
# build type is not its to keep.
case $generator in
  *Multi-Config | "Visual Studio"* | Xcode) one_config=false ;;
  *) one_config=true ;;
esac
build_type_default() {
  configure "$1" 0 - && { ! $one_config || cached "$1" "CMAKE_BUILD_TYPE:STRING=Release"; } &&
    cached "$1" "RODHEAT_TESTS:STRING=AUTO" &&
    if grep -qE "Performing Test|CMake (Deprecation )?Warning" "$1.said"; then
      echo "FAIL: the configure said more than its findings:"; grep -E "Performing Test|Warning" "$1.log"; return 1
    fi
}
case_ build_type_default @
build_type_given() {
  configure "$1" 0 - -DCMAKE_BUILD_TYPE=Debug && cached "$1" "CMAKE_BUILD_TYPE:STRING=Debug"
}
build_type_from_environment() {
  CMAKE_BUILD_TYPE=Debug configure "$1" 0 - && cached "$1" "CMAKE_BUILD_TYPE:STRING=Debug"
}
if $one_config; then
  case_ build_type_given @
  case_ build_type_from_environment @
fi

wait
failures=$(cat "$scratch"/*.result | grep -c '^case .* failed' || true)
cat "$scratch"/*.result
echo "$n cases, $failures failed"
[ "$failures" -eq 0 ]
