#!/usr/bin/env bash
# `cmake --install` into a new prefix, under a builder's strict umask: what
# it lays down, folders too, with their modes, is tests/approved/install.txt;
# the installed manual pages name the drawing scripts where this install put
# them, and man shows them; the installed rodheat writes the approved
# Zapis.txt. Then `--target uninstall` takes it all away again, folders too,
# naming each thing it removes, and leaves the prefix empty.
#
# Both use the build folder's install_manifest.txt: the one found there (an
# install of the builder's own) is put back at the end.
#
#   env BUILD=... APPROVED=... CMAKE=... bash install.sh
set -euo pipefail
scratch=$(mktemp -d)
manifest=$BUILD/install_manifest.txt
if [ -e "$manifest" ]; then
  cp -p "$manifest" "$scratch/manifest"
fi
put_back() {
  if [ -e "$scratch/manifest" ]; then cp -p "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$scratch"
}
trap put_back EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix=$scratch/prefix
mkdir "$prefix"

(umask 077 && "$CMAKE" --install "$BUILD" --prefix "$prefix" >"$scratch/install.log") ||
  { cat "$scratch/install.log"; fail "cmake --install"; }
(cd "$prefix" && find . -mindepth 1 -printf '%m %P\n' | LC_ALL=C sort -k2) >"$scratch/install.txt"
diff -u "$APPROVED/install.txt" "$scratch/install.txt" || fail "the install is not tests/approved/install.txt"
echo "the install: tests/approved/install.txt"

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

mkdir "$scratch/run"
(cd "$scratch/run" && "$prefix/bin/rodheat" </dev/null) || fail "the installed rodheat failed"
cmp "$scratch/run/Zapis.txt" "$APPROVED/Zapis.txt" || fail "the installed rodheat wrote another Zapis.txt"
echo "the installed rodheat writes the approved Zapis.txt"

"$CMAKE" --build "$BUILD" --target uninstall >"$scratch/uninstall.log" 2>&1 ||
  { cat "$scratch/uninstall.log"; fail "the uninstall target"; }
left=$(find "$prefix" -mindepth 1)
[ -z "$left" ] || fail "the uninstall left: $left"
# What it says it removed is what the install laid down.
sed -n "s|^-- Removing $prefix/||p" "$scratch/uninstall.log" | sed 's|/$||' | LC_ALL=C sort >"$scratch/said"
cut -d' ' -f2- "$scratch/install.txt" | LC_ALL=C sort | diff -u - "$scratch/said" ||
  fail "the uninstall does not name each thing it removed"
echo "the uninstall removed all of it, and said so"
