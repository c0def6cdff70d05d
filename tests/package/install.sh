#!/usr/bin/env bash
# `cmake --install` into a new prefix, under a builder's strict umask: what
# it lays down, folders too, with their modes, is tests/approved/install.txt;
# the installed manual pages name the drawing scripts where this install put
# them, and man shows them; the installed README's links lead to files of
# the install; the installed rodheat writes the approved Zapis.txt. The
# install is made again, as after a rebuild, and the downloads are packed
# in between (into a folder of the test's own), whose staging installs must
# not change what the uninstall takes. Then `--target uninstall` takes it
# all away again, folders too, naming each thing it removes (a folder with
# its slash), leaves the prefix empty and its record gone.
#
# An install under DESTDIR, as a distribution stages one, or under a prefix
# given relative, lays down the same and is taken away from there. A prefix that holds folders and a file
# of its own and an earlier install before the install keeps them through
# the uninstall, and a record naming a file outside the prefix does not make
# it take that file.
#
# The build folder's record of the install (an install of the builder's
# own) is put back at the end.
#
#   env BUILD=... SOURCE=... APPROVED=... CMAKE=... bash install.sh
set -euo pipefail
scratch=$(mktemp -d)
record=$BUILD/install_record.txt
if [ -e "$record" ]; then
  cp -p "$record" "$scratch/record"
fi
put_back() {
  if [ -e "$scratch/record" ]; then cp -p "$scratch/record" "$record"; else rm -f "$record"; fi
  rm -rf "$scratch"
}
trap put_back EXIT
fail() { echo "FAIL: $*"; exit 1; }
install_into() { # PREFIX LOG
  (umask 077 && "$CMAKE" --install "$BUILD" --prefix "$1" >"$2") || { cat "$2"; fail "cmake --install --prefix $1"; }
}
uninstall() { # LOG
  "$CMAKE" --build "$BUILD" --target uninstall >"$1" 2>&1 || { cat "$1"; fail "the uninstall target"; }
}
# said LOG PREFIX: what the uninstall says it removed under PREFIX, sorted.
said() { sed -n "s|^-- Removing $2/||p" "$1" | LC_ALL=C sort; }
prefix=$scratch/prefix
mkdir "$prefix"

install_into "$prefix" "$scratch/install.log"
(cd "$prefix" && find . -mindepth 1 -printf '%m %P\n' | LC_ALL=C sort -k2) >"$scratch/install.txt"
"$SOURCE/tests/approve" check install.txt "$scratch/install.txt" || fail "the install is not tests/approved/install.txt"
echo "the install: tests/approved/install.txt"
# What the uninstall must name: each of these, a folder with its slash.
(cd "$prefix" && find . -mindepth 1 -printf '%y %P\n' | awk '{ name = substr($0, 3); print $1 == "d" ? name "/" : name }' |
  LC_ALL=C sort) >"$scratch/laid"

# Every place a page names under share/rodheat is this install's, and is
# there; and both scripts are named.
pages=("$prefix"/share/man/man1/*.1)
grep -ho '[^ ]*/share/rodheat/[^ ]*' "${pages[@]}" | sort -u >"$scratch/named"
while read -r named; do
  case "$named" in
    "$prefix"/share/rodheat/*) [ -e "$named" ] || fail "a manual page names $named, which the install has not" ;;
    *) fail "a manual page names $named, outside this install ($prefix)" ;;
  esac
done <"$scratch/named"
for script in plot.gp animate.gp; do
  grep -qxF "$prefix/share/rodheat/$script" "$scratch/named" || fail "no manual page names $prefix/share/rodheat/$script"
done
echo "the manual pages name the drawing scripts in $prefix/share/rodheat/"
for page in rodheat rodheat_verify; do
  MANPATH=$prefix/share/man LC_ALL=C MANWIDTH=200 man -P cat "$page" >"$scratch/$page.txt" 2>&1 ||
    { cat "$scratch/$page.txt"; fail "man $page"; }
  grep -qE "^ *$page +- " "$scratch/$page.txt" || { cat "$scratch/$page.txt"; fail "man $page shows no page of $page"; }
done
grep -qF "$prefix/share/rodheat/plot.gp" "$scratch/rodheat.txt" || fail "man rodheat does not show the installed plot.gp"
echo "man shows rodheat(1) and rodheat_verify(1) from the install"

# The installed README's links to files (not to the web), each to a file of
# the install.
doc=$prefix/share/doc/rodheat
links=$(grep -o '](\([^)#]*\)' "$doc/README.md" | sed 's/^](//' | grep -v '^[a-z]*:' | sort -u)
[ -n "$links" ] || fail "the installed README.md links no file"
for link in $links; do
  [ -f "$doc/$link" ] || fail "the installed README.md links $link, which the install has not"
done
echo "the installed README.md's links lead to the install's own files:" $links

mkdir "$scratch/run"
(cd "$scratch/run" && "$prefix/bin/rodheat" </dev/null) || fail "the installed rodheat failed"
cmp "$scratch/run/Zapis.txt" "$APPROVED/Zapis.txt" || fail "the installed rodheat wrote another Zapis.txt"
echo "the installed rodheat writes the approved Zapis.txt"

# Again, as after a rebuild, and the downloads packed after it.
install_into "$prefix" "$scratch/again.log"
"$CMAKE" -DSETTINGS="$BUILD/packaging/settings.cmake" -DOUTPUT="$scratch/packed" -P "$SOURCE/packaging/pack.cmake" \
  >"$scratch/pack.log" 2>&1 || { cat "$scratch/pack.log"; fail "the packing"; }
staged=$(find "$scratch/packed/_packaging" -type f | LC_ALL=C sort)

uninstall "$scratch/uninstall.log"
left=$(find "$prefix" -mindepth 1)
[ -z "$left" ] || fail "the uninstall left: $left"
said "$scratch/uninstall.log" "$prefix" | diff -u "$scratch/laid" - ||
  fail "the uninstall does not name each thing it removed, each folder with its slash"
others=$(grep '^-- Removing' "$scratch/uninstall.log" | grep -vF -- "-- Removing $prefix/" || true)
[ -z "$others" ] || fail "the uninstall removed what is not the install's: $others"
[ "$(find "$scratch/packed/_packaging" -type f | LC_ALL=C sort)" = "$staged" ] ||
  fail "the uninstall took files of the packages' staging installs"
for list in "$record" "$BUILD/install_manifest.txt"; do
  [ ! -e "$list" ] || fail "the uninstall left $list"
done
echo "installed twice, packed, uninstalled: all of it removed and said, each folder with its slash, the record gone"
uninstall "$scratch/nothing.log"
grep -q 'rodheat: nothing to uninstall' "$scratch/nothing.log" || { cat "$scratch/nothing.log"; fail "a second uninstall"; }

# Under DESTDIR, as a distribution stages an install: the same files and
# modes under it, and the uninstall takes them from there.
dest=$scratch/dest
(umask 077 && DESTDIR=$dest "$CMAKE" --install "$BUILD" --prefix /usr/local >"$scratch/dest.log") ||
  { cat "$scratch/dest.log"; fail "cmake --install with DESTDIR"; }
(cd "$dest/usr/local" && find . -mindepth 1 -printf '%m %P\n' | LC_ALL=C sort -k2) | diff -u "$APPROVED/install.txt" - ||
  fail "the install under DESTDIR is not tests/approved/install.txt"
uninstall "$scratch/dest-uninstall.log"
left=$(find "$dest" -mindepth 1 -printf '%P\n' | LC_ALL=C sort | xargs)
[ "$left" = "usr usr/local" ] || fail "the uninstall of an install under DESTDIR left '$left', not its prefix usr/local"
said "$scratch/dest-uninstall.log" "$dest/usr/local" | diff -u "$scratch/laid" - ||
  fail "the uninstall under DESTDIR does not name each thing it removed there"
echo "under DESTDIR: tests/approved/install.txt, all of it removed and said"

# A prefix given relative to the folder the install runs in: the same
# install there, the pages naming it whole, and the uninstall, run from
# the build folder, takes it all.
mkdir "$scratch/here"
(cd "$scratch/here" && umask 077 && "$CMAKE" --install "$BUILD" --prefix relative >"$scratch/relative.log") ||
  { cat "$scratch/relative.log"; fail "cmake --install --prefix relative"; }
(cd "$scratch/here/relative" && find . -mindepth 1 -printf '%m %P\n' | LC_ALL=C sort -k2) | diff -u "$APPROVED/install.txt" - ||
  fail "the install under a relative prefix is not tests/approved/install.txt"
grep -q " $scratch/here/relative/share/rodheat/plot.gp" "$scratch/here/relative/share/man/man1/rodheat.1" ||
  fail "the manual page of an install under a relative prefix does not name its plot.gp whole"
uninstall "$scratch/relative-uninstall.log"
left=$(find "$scratch/here" -mindepth 1 -printf '%P\n' | xargs)
[ "$left" = relative ] || { cat "$scratch/relative-uninstall.log"; fail "the uninstall of an install under a relative prefix left '$left'"; }
echo "under a relative prefix: tests/approved/install.txt, the pages naming it whole, all of it removed"

# A prefix with folders and a file of its own, and a record that names a
# file outside the prefix: the uninstall leaves all of them.
# An earlier install into a folder of that prefix is not the last install:
# the uninstall leaves it too.
mine=$scratch/mine
mkdir -p "$mine/bin" "$mine/share/man"
echo "the user's own" >"$mine/bin/tool"
echo "not the install's" >"$scratch/outside"
install_into "$mine/opt/rodheat" "$scratch/earlier.log"
install_into "$mine" "$scratch/mine.log"
echo "file $scratch/outside" >>"$record"
uninstall "$scratch/mine-uninstall.log"
left=$(cd "$mine" && find . -mindepth 1 -path ./opt/rodheat -prune -o -printf '%P\n' | LC_ALL=C sort | xargs)
[ "$left" = "bin bin/tool opt share share/man" ] ||
  fail "the uninstall in a prefix of the user's left '$left', not bin bin/tool opt share share/man"
(cd "$mine/opt/rodheat" && find . -mindepth 1 -printf '%m %P\n' | LC_ALL=C sort -k2) | diff -u "$APPROVED/install.txt" - ||
  fail "the uninstall took files of an earlier install, in $mine/opt/rodheat"
[ -f "$scratch/outside" ] || fail "the uninstall removed $scratch/outside, outside the install's prefix"
grep -qF "$scratch/outside is outside the install's prefix" "$scratch/mine-uninstall.log" ||
  { cat "$scratch/mine-uninstall.log"; fail "the uninstall did not say it left $scratch/outside"; }
echo "in a prefix of the user's, the uninstall left its folders and files, an earlier install, and what lies outside it"
