#!/usr/bin/env bash
# `--target package`, under a builder's strict umask: the Linux downloads
# and SHA256SUMS beside them.
# - the .tar.gz and the Debian package's files, each with its mode and
#   owner, are tests/approved/package-tgz.txt and package-deb.txt, every
#   time in them the commit's; the tarball's manual pages are the tree's
#   own, the Debian package's name /usr/share/rodheat/;
# - the members of the package's ar archive, 0644; its control fields: its
#   name, version, architecture and section, and a Depends that names the
#   package of each library rodheat_verify links;
# - lintian: no error, and no warning but initial-upload-closes-no-bugs,
#   which is about an upload to Debian's archive;
# - SHA256SUMS lists both, by name, with their sums (sha256sum -c);
# - where dpkg-shlibdeps is not found, the package target says in one line
#   that it makes no Debian package, and why.
#
#   env BUILD=... SOURCE=... APPROVED=... CMAKE=... VERSION=... bash packages.sh
set -euo pipefail
scratch=$(mktemp -d)
lint=$(mktemp -d) # for lintian, run as nobody: a folder that user can enter
# CPack installs with the build folder's install_manifest.txt too: the one
# found there (an install of the builder's own) is put back at the end.
manifest=$BUILD/install_manifest.txt
if [ -e "$manifest" ]; then
  cp -p "$manifest" "$scratch/manifest"
fi
put_back() {
  if [ -e "$scratch/manifest" ]; then cp -p "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$scratch" "$lint"
}
trap put_back EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Under a builder's strict umask, which must not reach the packages.
(umask 077 && "$CMAKE" --build "$BUILD" --target package) >"$scratch/package.log" 2>&1 ||
  { cat "$scratch/package.log"; echo "FAIL: the package target"; exit 1; }
arch=$(dpkg --print-architecture)
tgz=rodheat-$VERSION-Linux.tar.gz
deb=rodheat_$VERSION-1_$arch.deb
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$SOURCE" log -1 --format=%ct)}
when=$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')

# listing NAME [TOP]: the tar archive on standard input as "mode owner
# name", in the order of the names, the names under TOP with it taken off
# (TOP itself is "."); an entry of another time, or outside TOP, is a
# failure.
listing() {
  local name=$1 top=${2:-}
  TZ=UTC0 tar -tv --full-time -f - >"$scratch/$name.tv"
  awk -v when="$when" -v top="$top" -v name="$name" '
    $4 " " $5 != when { print "FAIL: " name ": " $6 " has the time " $4 " " $5 ", not the commit'"'"'s, " when }
    top != "" && index($6, top) != 1 { print "FAIL: " name ": " $6 " is not under " top }' \
    "$scratch/$name.tv" | tee -a "$scratch/failures"
  awk -v top="$top" '{ path = $6; if (top != "") path = substr(path, length(top) + 1); print $1, $2, path == "" ? "." : path }' \
    "$scratch/$name.tv" | LC_ALL=C sort -k3
}
# compare APPROVED ACTUAL WHAT
compare() {
  diff -u "$APPROVED/$1" "$2" && echo "$3: tests/approved/$1" || fail "$3 is not tests/approved/$1"
}

# The tarball: one folder named after it, holding the install.
gzip -dc "$BUILD/$tgz" | listing "$tgz" "rodheat-$VERSION-Linux/" >"$scratch/tgz.txt"
compare package-tgz.txt "$scratch/tgz.txt" "$tgz"
for page in rodheat.1 rodheat_verify.1; do
  tar -xzOf "$BUILD/$tgz" "rodheat-$VERSION-Linux/share/man/man1/$page" | cmp -s - "$SOURCE/man/$page" ||
    fail "$tgz: share/man/man1/$page is not man/$page, which names /usr/local/share/rodheat/"
done

# The Debian package's files, and what its pages name.
dpkg-deb --fsys-tarfile "$BUILD/$deb" | listing "$deb" >"$scratch/deb.txt"
compare package-deb.txt "$scratch/deb.txt" "$deb"
mkdir "$scratch/deb"
dpkg-deb -x "$BUILD/$deb" "$scratch/deb"
named=$(zcat "$scratch"/deb/usr/share/man/man1/*.1.gz | grep -o '[^ ]*share/rodheat/[^ ]*' | sort -u)
[ "$named" = "$(printf '%s\n' /usr/share/rodheat/ /usr/share/rodheat/animate.gp /usr/share/rodheat/plot.gp)" ] ||
  fail "$deb: the manual pages name $named, not /usr/share/rodheat/ and its scripts"

# The members of its ar archive, each 0644 and root's.
ar tv "$BUILD/$deb" | awk '{ print $1, $2, $NF }' >"$scratch/members"
printf '%s\n' "rw-r--r-- 0/0 debian-binary" "rw-r--r-- 0/0 control.tar.gz" "rw-r--r-- 0/0 data.tar.gz" |
  diff -u - "$scratch/members" || fail "$deb: its members are not debian-binary, control.tar.gz and data.tar.gz, 0644"

# Its control fields.
for field in Package:rodheat Version:$VERSION-1 Architecture:$arch Section:science; do
  said=$(dpkg-deb -f "$BUILD/$deb" "${field%%:*}")
  [ "$said" = "${field#*:}" ] || fail "$deb: ${field%%:*} is '$said', not '${field#*:}'"
done
depends=$(dpkg-deb -f "$BUILD/$deb" Depends)
echo "$deb: Depends: $depends"
owner_of() { dpkg -S "$1" 2>/dev/null || dpkg -S "$(readlink -f "$1")"; }
sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends" >"$scratch/depends"
for library in $(objdump -p "$scratch/deb/usr/bin/rodheat_verify" | awk '$1 == "NEEDED" { print $2 }'); do
  path=$(ldd "$scratch/deb/usr/bin/rodheat_verify" | awk -v lib="$library" '$1 == lib { print $3 }')
  package=$(owner_of "$path" | head -n 1 | cut -d: -f1) || true
  [ -n "$package" ] || { fail "$deb: no package of this machine holds $library ($path)"; continue; }
  grep -qxF "$package" "$scratch/depends" ||
    fail "$deb: rodheat_verify links $library, of $package, which Depends does not name"
done
[ -z "$(objdump -p "$scratch/deb/usr/bin/rodheat" | awk '$1 == "NEEDED"')" ] ||
  fail "$deb: usr/bin/rodheat is not static"

# lintian, which will not run as root: as nobody, on a copy of its own.
chmod 755 "$lint"
mkdir "$lint/home"
cp "$BUILD/$deb" "$lint/"
chmod 644 "$lint/$deb"
chown nobody "$lint/home"
status=0
(cd "$lint" && setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env HOME="$lint/home" \
   lintian --fail-on none "$lint/$deb") >"$scratch/lintian.txt" 2>&1 || status=$?
cat "$scratch/lintian.txt"
[ "$status" -eq 0 ] || fail "lintian did not run (status $status)"
if grep -E '^(E|W):' "$scratch/lintian.txt" | grep -v '^W: rodheat: initial-upload-closes-no-bugs'; then
  fail "lintian reports more than initial-upload-closes-no-bugs"
fi

# SHA256SUMS: both downloads, by name, with their sums.
sums=$(cd "$BUILD" && sha256sum -c SHA256SUMS) || fail "SHA256SUMS: $sums"
echo "$sums"
listed=$(awk '{ print $2 }' "$BUILD/SHA256SUMS")
[ "$listed" = "$(printf '%s\n' "$tgz" "$deb")" ] || fail "SHA256SUMS lists $listed, not $tgz and $deb by name"

# Without dpkg-shlibdeps: a configure that searches no folder of the system,
# given only the compiler and the build tool, as settings.sh does.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
plain=$scratch/without-dpkg-dev
"$CMAKE" -S "$SOURCE" -B "$plain" -G "$(cache CMAKE_GENERATOR)" -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" \
  -DCMAKE_MAKE_PROGRAM="$(cache CMAKE_MAKE_PROGRAM)" -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF \
  -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DRODHEAT_TESTS=OFF -DRODHEAT_TOOLS=OFF >"$scratch/plain.log" 2>&1 &&
  "$CMAKE" --build "$plain" --target package >>"$scratch/plain.log" 2>&1 ||
  { cat "$scratch/plain.log"; echo "FAIL: the package target without dpkg-shlibdeps"; exit 1; }
said=$(grep 'Debian package' "$scratch/plain.log" || true)
if [ "$(grep -c . <<<"$said")" -ne 1 ] || ! grep -q 'no Debian package.*dpkg-dev' <<<"$said"; then
  fail "without dpkg-shlibdeps the package target said: '$said', not one line naming dpkg-dev"
fi
[ -z "$(find "$plain" -maxdepth 1 -name '*.deb')" ] || fail "a Debian package without dpkg-shlibdeps"
[ -f "$plain/$tgz" ] || fail "no $tgz without dpkg-shlibdeps"
echo "without dpkg-shlibdeps: $said"

[ ! -s "$scratch/failures" ] || failed=1
exit $failed
