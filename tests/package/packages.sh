#!/usr/bin/env bash
# The Linux downloads, packed as the package target packs them but into a
# folder of the test's own, under a builder's strict umask; the build
# folder's own downloads are left as they are.
# - each download and SHA256SUMS 0644; SHA256SUMS lists both downloads, by
#   name, with their sums (sha256sum -c), and nothing of a download packed
#   before and gone since;
# - every time in them is SOURCE_DATE_EPOCH, or the date of the newest
#   entry of packaging/debian/changelog as dpkg-parsechangelog reads it;
#   packed again with SOURCE_DATE_EPOCH given, of that time; given a value
#   that is no time, the packing stops, naming it; with a newer entry in
#   the changelog, of that entry's time and version; with an entry of
#   another version than the project's, the packing stops, naming both;
# - the .tar.gz and the Debian package's files, each with its mode and
#   owner, are tests/approved/package-tgz.txt and package-deb.txt; the
#   tarball's manual pages are the tree's own, the Debian package's name
#   /usr/share/rodheat/;
# - the members of the package's ar archive, 0644 and root's; its control
#   fields: its name, a version that is the newest entry of the changelog
#   it carries and of the project's version, its file name, architecture
#   and section; an Installed-Size counted as dpkg counts it (each file in
#   KiB rounded up, a KiB for each folder); a Description whose numbers are
#   the rod's, as the approved Zapis.txt has them; a Depends that names the
#   package of each library rodheat_verify links;
# - lintian: no error, and no warning but initial-upload-closes-no-bugs,
#   which is about an upload to Debian's archive;
# - where dpkg-shlibdeps is not found, the package target says in one line
#   that it makes no Debian package, and why, and makes the tarball (of a
#   multi-config build, of the configuration it built);
# - a 32-bit build on a 64-bit x86 machine (the x87 preset's) makes no
#   packages, which would be labelled with the machine's architecture, and
#   says why in one line;
# - the windows-i686 preset without mingw-w64 says which package holds it.
#
#   env BUILD=... SOURCE=... APPROVED=... CMAKE=... VERSION=... bash packages.sh
set -euo pipefail
scratch=$(mktemp -d)
lint=$(mktemp -d) # for lintian, run as nobody: a folder that user can enter
trap 'rm -rf "$scratch" "$lint"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# What the build folder holds of downloads, with their times: the same at
# the end.
build_downloads() { find "$BUILD" -maxdepth 1 \( -name '*.tar.gz' -o -name '*.deb' -o -name SHA256SUMS \) -printf '%P %s %T@\n' | sort; }
before=$(build_downloads)

# Packed under a builder's strict umask, into a folder that holds the sums
# of a download packed before and gone since.
out=$scratch/out
mkdir "$out"
echo "0000000000000000000000000000000000000000000000000000000000000000  rodheat_0.9-1_amd64.deb" >"$out/SHA256SUMS"
(umask 077 && "$CMAKE" -DSETTINGS="$BUILD/packaging/settings.cmake" -DOUTPUT="$out" -P "$SOURCE/packaging/pack.cmake") \
  >"$scratch/package.log" 2>&1 || { cat "$scratch/package.log"; echo "FAIL: the packing"; exit 1; }
if grep -nE "CMake (Deprecation )?Warning|warning:" "$scratch/package.log"; then
  echo "FAIL: the packing warns"
  exit 1
fi
arch=$(dpkg --print-architecture)
changelog=$SOURCE/packaging/debian/changelog
release=$(dpkg-parsechangelog -l "$changelog" -SVersion)
tgz=rodheat-$VERSION-Linux.tar.gz
deb=rodheat_${release}_$arch.deb
epoch=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$changelog" -STimestamp)}
when=$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
source_of_time="the changelog's newest entry"
[ -z "${SOURCE_DATE_EPOCH:-}" ] || source_of_time=SOURCE_DATE_EPOCH
echo "the packages' time: $when, from $source_of_time"

for file in "$tgz" "$deb" SHA256SUMS; do
  [ -f "$out/$file" ] || { fail "no $file"; continue; }
  mode=$(stat -c %a "$out/$file")
  [ "$mode" = 644 ] || fail "$file is $mode, not 644, after packing under umask 077"
done
[ "$failed" -eq 0 ] || exit 1
echo "$tgz, $deb and SHA256SUMS: 644 under umask 077"

# listing NAME [TOP]: the tar archive on standard input as "mode owner
# name", in the order of the names, the names under TOP with it taken off
# (TOP itself is "."); an entry of another time, or outside TOP, is a
# failure.
listing() {
  local name=$1 top=${2:-}
  TZ=UTC0 tar -tv --full-time -f - >"$scratch/$name.tv"
  awk -v when="$when" -v top="$top" -v name="$name" '
    $4 " " $5 != when { print "FAIL: " name ": " $6 " has the time " $4 " " $5 ", not the time of the packages, " when }
    top != "" && index($6, top) != 1 { print "FAIL: " name ": " $6 " is not under " top }' \
    "$scratch/$name.tv" | tee -a "$scratch/failures"
  awk -v top="$top" '{ path = $6; if (top != "") path = substr(path, length(top) + 1); print $1, $2, path == "" ? "." : path }' \
    "$scratch/$name.tv" | LC_ALL=C sort -k3
}
compare() { # APPROVED ACTUAL WHAT
  "$SOURCE/tests/approve" check "$1" "$2" && echo "$3: tests/approved/$1" || fail "$3 is not tests/approved/$1"
}

# The tarball: one folder named after it, holding the install.
gzip -dc "$out/$tgz" | listing "$tgz" "rodheat-$VERSION-Linux/" >"$scratch/tgz.txt"
compare package-tgz.txt "$scratch/tgz.txt" "$tgz"
for page in rodheat.1 rodheat_verify.1; do
  tar -xzOf "$out/$tgz" "rodheat-$VERSION-Linux/share/man/man1/$page" | cmp -s - "$SOURCE/man/$page" ||
    fail "$tgz: share/man/man1/$page is not man/$page, which names /usr/local/share/rodheat/"
done

# The Debian package's files, and what its pages name.
dpkg-deb --fsys-tarfile "$out/$deb" | listing "$deb" >"$scratch/deb.txt"
compare package-deb.txt "$scratch/deb.txt" "$deb"
mkdir "$scratch/deb"
dpkg-deb -x "$out/$deb" "$scratch/deb"
named=$(zcat "$scratch"/deb/usr/share/man/man1/*.1.gz | grep -o '[^ ]*share/rodheat/[^ ]*' | sort -u)
[ "$named" = "$(printf '%s\n' /usr/share/rodheat/ /usr/share/rodheat/animate.gp /usr/share/rodheat/plot.gp)" ] ||
  fail "$deb: the manual pages name $named, not /usr/share/rodheat/ and its scripts"

# Their programs stripped, as packages carry them.
mkdir "$scratch/tgz"
tar -xzf "$out/$tgz" -C "$scratch/tgz"
for program in "$scratch/tgz/rodheat-$VERSION-Linux/bin/"* "$scratch/deb/usr/bin/"*; do
  ! readelf -S "$program" | grep -q '\.symtab' || fail "${program#"$scratch/"} is not stripped"
done
# The sums dpkg --verify checks the installed files by: one for each file,
# each right.
dpkg-deb -e "$out/$deb" "$scratch/control"
files=$(find "$scratch/deb" -type f | wc -l)
[ -f "$scratch/control/md5sums" ] && [ "$(grep -c . "$scratch/control/md5sums")" -eq "$files" ] &&
  (cd "$scratch/deb" && md5sum -c --quiet ../control/md5sums) ||
  fail "$deb: its md5sums are not the sums of its $files files"

# The members of its ar archive, each 0644 and root's, of the packages' time.
TZ=UTC0 ar tv "$out/$deb" | awk '{ print $1, $2, $4, $5, $6, $7, $NF }' >"$scratch/members"
stamp=$(TZ=UTC0 date -d "@$epoch" '+%b %e %H:%M %Y' | tr -s ' ')
printf "%s $stamp %s\n" "rw-r--r-- 0/0" debian-binary "rw-r--r-- 0/0" control.tar.gz "rw-r--r-- 0/0" data.tar.gz |
  diff -u - <(tr -s ' ' <"$scratch/members") ||
  fail "$deb: its members are not debian-binary, control.tar.gz and data.tar.gz, 0644 and root's, of $stamp"

# Its control fields.
field() { dpkg-deb -f "$out/$deb" "$1"; }
for expected in Package:rodheat Architecture:$arch Section:science; do
  said=$(field "${expected%%:*}")
  [ "$said" = "${expected#*:}" ] || fail "$deb: ${expected%%:*} is '$said', not '${expected#*:}'"
done
# The version: the newest entry of the changelog the package carries, of
# the project's version, and the package's file name.
version=$(field Version)
carried=$(zcat "$scratch/deb/usr/share/doc/rodheat/changelog.Debian.gz" | dpkg-parsechangelog -l - -SVersion)
[ "$version" = "$carried" ] || fail "$deb: Version is $version, and its changelog's newest entry $carried"
[ "${version%-*}" = "$VERSION" ] || fail "$deb: Version is $version, not of the project's version $VERSION"
[ "$deb" = "rodheat_${version}_$(field Architecture).deb" ] || fail "$deb is not named after its version $version"
echo "$deb: Version $version, the newest entry of its changelog"
# Installed-Size as dpkg counts it, from what the package holds.
counted=$(awk '{ if ($1 ~ /^[-l]/) kib += int(($3 + 1023) / 1024); else kib += 1 } END { print kib }' "$scratch/$deb.tv")
[ "$(field Installed-Size)" = "$counted" ] ||
  fail "$deb: Installed-Size is $(field Installed-Size), not $counted (each file in KiB rounded up, a KiB for each folder)"
echo "$deb: Installed-Size $counted"
# The Description's numbers against the rod in the approved file: each
# number it gives is one of these, and is right.
rows=$(grep -c '' "$APPROVED/Zapis.txt")
nodes=$(head -n 1 "$APPROVED/Zapis.txt" | wc -w)
first=$(head -n 1 "$APPROVED/Zapis.txt" | awk '{ print $1 }')
hot=$(head -n 1 "$APPROVED/Zapis.txt" | awk '{ print $NF }')
description=$(field Description | tr -s ' \n' '  ')
checked=0
while IFS='|' read -r pattern fact; do
  for said in $(grep -oE "$pattern" <<<"$description" | grep -oE '^[0-9]+|[0-9]+$'); do
    [ "$said" = "$fact" ] || fail "$deb: the Description says '$(grep -oE "$pattern" <<<"$description" | head -n 1)', and the rod has $fact"
    checked=$((checked + 1))
  done
done <<EOF
[0-9]+ grid nodes|$nodes
nodes at [0-9]+|$first
put at [0-9]+|$hot
[0-9]+ time steps|$((rows - 1))
[0-9]+ time layers|$rows
[0-9]+ rows|$rows
EOF
numbers=$(grep -oE '[0-9]+' <<<"$description" | wc -l)
[ "$checked" -eq "$numbers" ] || fail "$deb: the Description gives $numbers numbers, of which $checked say what they count"
echo "$deb: the Description's $numbers numbers are the rod's ($nodes nodes at $first, $hot, $((rows - 1)) steps, $rows rows)"

depends=$(field Depends)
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
cp "$out/$deb" "$lint/"
chown nobody "$lint/home"
status=0
(cd "$lint" && setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env HOME="$lint/home" \
   lintian --fail-on none "$lint/$deb") >"$scratch/lintian.txt" 2>&1 || status=$?
cat "$scratch/lintian.txt"
[ "$status" -eq 0 ] || fail "lintian did not run (status $status)"
if grep -E '^(E|W):' "$scratch/lintian.txt" | grep -v '^W: rodheat: initial-upload-closes-no-bugs'; then
  fail "lintian reports more than initial-upload-closes-no-bugs"
fi

# SHA256SUMS: both downloads, by name, with their sums, and nothing else.
sums=$(cd "$out" && sha256sum -c SHA256SUMS) || fail "SHA256SUMS: $sums"
echo "$sums"
listed=$(awk '{ print $2 }' "$out/SHA256SUMS")
[ "$listed" = "$(printf '%s\n' "$tgz" "$deb")" ] || fail "SHA256SUMS lists $listed, not $tgz and $deb by name"

[ "$(build_downloads)" = "$before" ] || fail "the build folder's downloads changed: $(build_downloads)"

# SOURCE_DATE_EPOCH, where it is given, is the time of every entry; a
# value that is no time stops the packing, naming it.
given=$((epoch + 86400))
SOURCE_DATE_EPOCH=$given "$CMAKE" -DSETTINGS="$BUILD/packaging/settings.cmake" -DOUTPUT="$scratch/given" \
  -P "$SOURCE/packaging/pack.cmake" >"$scratch/given.log" 2>&1 || { cat "$scratch/given.log"; fail "the packing with SOURCE_DATE_EPOCH"; }
when=$(TZ=UTC0 date -d "@$given" '+%Y-%m-%d %H:%M:%S')
for file in "$tgz" "$deb"; do
  case $file in *.deb) dpkg-deb --fsys-tarfile "$scratch/given/$file" ;; *) gzip -dc "$scratch/given/$file" ;; esac |
    listing "$file with SOURCE_DATE_EPOCH" >/dev/null
done
if SOURCE_DATE_EPOCH=yesterday "$CMAKE" -DSETTINGS="$BUILD/packaging/settings.cmake" -DOUTPUT="$scratch/wrong" \
  -P "$SOURCE/packaging/pack.cmake" >"$scratch/wrong.log" 2>&1; then
  fail "the packing took SOURCE_DATE_EPOCH=yesterday"
fi
tr -s ' \n' '  ' <"$scratch/wrong.log" | grep -q "SOURCE_DATE_EPOCH is 'yesterday', not a number of seconds" ||
  { cat "$scratch/wrong.log"; fail "the packing with SOURCE_DATE_EPOCH=yesterday did not say what is wrong"; }
echo "given SOURCE_DATE_EPOCH, the packages are of $when; given 'yesterday', the packing stops and says so"

# A changelog with a newer entry above the first, in a copy of packaging/
# the packing is pointed at: that entry gives the Debian package's version
# and every time; an entry of another version than the project's stops the
# packing, naming both.
# pack_with_entry VERSION-RELEASE EPOCH OUTPUT
pack_with_entry() {
  local shadow=$scratch/shadow-$1
  mkdir -p "$shadow"
  cp -R "$SOURCE/packaging" "$shadow/"
  { printf 'rodheat (%s) unstable; urgency=medium\n\n  * Another packing.\n\n' "$1"
    printf ' -- the rodheat authors <rodheat@example.org>  %s\n\n' "$(TZ=UTC0 date -R -d "@$2")"
    cat "$changelog"; } >"$shadow/packaging/debian/changelog"
  sed "s|^set(SOURCE .*|set(SOURCE [==[$shadow]==])|" "$BUILD/packaging/settings.cmake" >"$shadow/settings.cmake"
  "$CMAKE" -DSETTINGS="$shadow/settings.cmake" -DOUTPUT="$3" -P "$SOURCE/packaging/pack.cmake" >"$3.log" 2>&1
}
newer=$((epoch + 2 * 86400))
pack_with_entry "$VERSION-2" "$newer" "$scratch/newer" || { cat "$scratch/newer.log"; fail "the packing with a newer entry"; }
when=$(TZ=UTC0 date -d "@$newer" '+%Y-%m-%d %H:%M:%S')
if [ -f "$scratch/newer/rodheat_$VERSION-2_$arch.deb" ]; then
  dpkg-deb --fsys-tarfile "$scratch/newer/rodheat_$VERSION-2_$arch.deb" | listing "the Debian package of a newer entry" >/dev/null
  gzip -dc "$scratch/newer/$tgz" | listing "the tarball of a newer entry" >/dev/null
else
  fail "a changelog's newer entry $VERSION-2 made $(ls "$scratch/newer"), not rodheat_$VERSION-2_$arch.deb"
fi
if pack_with_entry 9.9-1 "$newer" "$scratch/other"; then
  fail "the packing took a changelog whose newest entry is of 9.9, not of $VERSION"
fi
tr -s ' \n' '  ' <"$scratch/other.log" | grep -q "packaging/debian/changelog is of 9.9-1, not of $VERSION, the project's version" ||
  { cat "$scratch/other.log"; fail "a changelog of another version stopped the packing without saying so"; }
echo "a newer changelog entry gives the version $VERSION-2 and the time $when; one of 9.9 stops the packing"
when=$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')

# Configures that search no folder of the system, given only the compiler
# and the build tool, as settings.sh does: without dpkg-shlibdeps.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
plain=(-G "$(cache CMAKE_GENERATOR)" -DCMAKE_MAKE_PROGRAM="$(cache CMAKE_MAKE_PROGRAM)"
       -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF)
# It is a multi-config build (Ninja Multi-Config), packed for the one
# configuration it has built, Debug, not the install's default.
without=$scratch/without-dpkg-dev
"$CMAKE" -S "$SOURCE" -B "$without" -G "Ninja Multi-Config" -DCMAKE_MAKE_PROGRAM="$(command -v ninja)" \
  -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF \
  -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" -DRODHEAT_TESTS=OFF -DRODHEAT_TOOLS=OFF >"$scratch/without.log" 2>&1 &&
  (umask 077 && "$CMAKE" --build "$without" --config Debug --target package) >>"$scratch/without.log" 2>&1 ||
  { cat "$scratch/without.log"; echo "FAIL: the package target without dpkg-shlibdeps, of a Debug build"; exit 1; }
said=$(grep 'Debian package' "$scratch/without.log" || true)
if [ "$(grep -c . <<<"$said")" -ne 1 ] || ! grep -q 'no Debian package.*dpkg-dev' <<<"$said"; then
  fail "without dpkg-shlibdeps the package target said: '$said', not one line naming dpkg-dev"
fi
[ -z "$(find "$without" -maxdepth 1 -name '*.deb')" ] || fail "a Debian package without dpkg-shlibdeps"
if [ -f "$without/$tgz" ]; then
  gzip -dc "$without/$tgz" | listing "$tgz without dpkg-shlibdeps" "rodheat-$VERSION-Linux/" >/dev/null
  [ "$(stat -c %a "$without/$tgz")" = 644 ] || fail "$tgz without dpkg-shlibdeps is not 644"
  [ "$(awk '{ print $2 }' "$without/SHA256SUMS")" = "$tgz" ] || fail "SHA256SUMS without dpkg-shlibdeps does not list $tgz alone"
else
  fail "no $tgz without dpkg-shlibdeps"
fi
echo "without dpkg-shlibdeps: $said"

# A 32-bit build on a 64-bit x86 machine: no packages, and one line why.
if [ "$(uname -m)" = x86_64 ]; then
  narrow=$scratch/32-bit
  "$CMAKE" -S "$SOURCE" -B "$narrow" -DCMAKE_CXX_FLAGS=-m32 -DCMAKE_EXE_LINKER_FLAGS=-m32 -DRODHEAT_TESTS=OFF \
    -DRODHEAT_TOOLS=OFF >"$scratch/narrow.log" 2>&1 || { cat "$scratch/narrow.log"; echo "FAIL: a 32-bit configure"; exit 1; }
  if "$CMAKE" --build "$narrow" --target package >"$scratch/narrow-package.log" 2>&1; then
    fail "the package target of a 32-bit build did not fail"
  fi
  said=$(grep '^rodheat: ' "$scratch/narrow-package.log" || true)
  [ "$(grep -c . <<<"$said")" -eq 1 ] && grep -q "no packages from this build.*not for this machine's architecture" <<<"$said" ||
    { cat "$scratch/narrow-package.log"; fail "a 32-bit build's package target said '$said'"; }
  made=$(find "$narrow" -maxdepth 1 \( -name '*.deb' -o -name '*.tar.gz' -o -name SHA256SUMS \))
  [ -z "$made" ] || fail "a 32-bit build made $made"
  echo "a 32-bit build: $said"
fi

# The windows-i686 preset where mingw-w64's compiler is not found.
windows=$scratch/without-mingw
if (cd "$SOURCE" && "$CMAKE" --preset windows-i686 -B "$windows" "${plain[@]}") >"$scratch/windows.log" 2>&1; then
  fail "the windows-i686 preset configured without mingw-w64"
fi
said=$(tr -s ' \n' '  ' <"$scratch/windows.log")
grep -qF "needs mingw-w64's i686-w64-mingw32-g++-posix, not found here" <<<"$said" &&
  grep -qF "sudo apt-get install mingw-w64" <<<"$said" && ! grep -qi "not a full path\|was not found in the PATH" <<<"$said" ||
  { cat "$scratch/windows.log"; fail "the windows-i686 preset without mingw-w64 did not name the package that holds it"; }
echo "the windows-i686 preset without mingw-w64: $(grep -o 'rodheat: the Windows build needs [^.]*' <<<"$said")"

[ ! -s "$scratch/failures" ] || failed=1
exit $failed
