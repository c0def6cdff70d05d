#!/usr/bin/env bash
# Two builds of the downloads give the same bytes, whoever builds them and
# from whichever source tree: the Windows program and its zip (the
# windows-i686 preset), and the Linux program, its .tar.gz and the Debian
# package (a plain build's package target), with both SHA256SUMS.
#
# Each build is made from a copy of the source of its own (its files, as
# .gitignore tells them from build folders and a run's files), in folders
# of different names and depths. The first copy is a clone: a git
# repository of one commit, whose author time and commit time differ from
# each other and from the date of the changelog's newest entry. The second
# has no git history at all, as `git archive` or a release tarball gives
# it, its files of a day before the changelog's date. Its builder has another time zone, another umask (in force before the
# copy is made, so its files and folders are 0600 and 0700), another locale
# (Polish, with its decimal comma, where the locale sources are installed),
# another HOME, another number of build jobs, and where it can be, another
# user and another file system.
#
# The second builder's downloads are 0644 whatever its umask, and the zip's
# entries are in the order of their names, each of the changelog's date,
# with no extra fields (no owner, no time zone).
#
#   env SOURCE=... CMAKE=... VERSION=... PYTHON=... bash reproducible.sh
set -euo pipefail
scratch=$(mktemp -d)
# The second build on another file system, where /dev/shm is one (the order
# in which a folder lists its files, and the sizes of folders, differ), in
# a folder of its own that its builder may enter.
elsewhere=$(mktemp -d)
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -f -c %T /dev/shm)" != "$(stat -f -c %T "$scratch")" ]; then
  rmdir "$elsewhere"
  elsewhere=$(mktemp -d -p /dev/shm)
fi
chmod 755 "$elsewhere"
trap 'rm -rf "$scratch" "$elsewhere"' EXIT
# git as the tests need it, whatever the user's own settings say.
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1

# The second builder is another user, nobody, where this runs as root.
builder=(env)
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  builder=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env)
fi

# The Polish locale, with its decimal comma, compiled where the second
# builder reads it; C.UTF-8 where the sources of locales are not installed.
other_locale=C.UTF-8 locales=
mkdir "$elsewhere/locales"
if localedef -i pl_PL -f UTF-8 "$elsewhere/locales/pl_PL.UTF-8" >/dev/null 2>&1 &&
  [ "$(env LOCPATH="$elsewhere/locales" LC_ALL=pl_PL.UTF-8 printf '%.1f' 1)" = "1,0" ]; then
  other_locale=pl_PL.UTF-8 locales=$elsewhere/locales
fi

# The files of the source tree, NUL-ended: what .gitignore does not leave
# out, read by git from an index of its own, whether the tree is a clone
# or not.
index=$scratch/index
git init -q --bare "$index"
(cd "$SOURCE" && git --git-dir="$index" --work-tree=. ls-files -z --others --exclude-standard) >"$scratch/files"
grep -qzx CMakeLists.txt "$scratch/files" || { echo "FAIL: no CMakeLists.txt among the tree's files"; exit 1; }

changelog=$(dpkg-parsechangelog -l "$SOURCE/packaging/debian/changelog" -STimestamp)

# build DIR JOBS HISTORY BUILDER...: a copy of the source in DIR (for
# nobody, given to that user), a clone's history in it when HISTORY is
# "clone", and the downloads built in it by BUILDER.
build() {
  local dir=$1 jobs=$2 history=$3
  shift 3
  mkdir -p "$dir" "$HOME"
  (cd "$SOURCE" && xargs -0 cp --parents -t "$dir" <"$scratch/files")
  if [ "$history" = clone ]; then
    (cd "$dir" && git init -q && git add -A &&
       GIT_AUTHOR_DATE="@$((changelog + 3600))" GIT_COMMITTER_DATE="@$((changelog + 7200))" \
       git -c user.name=rodheat -c user.email=rodheat@example.org commit -q -m "the tree")
  else
    # A release tarball's files have the time of the commit it was made
    # from, which may come before the changelog's date: a day before.
    find "$dir" -exec touch -h -d "@$((changelog - 86400))" {} +
  fi
  if [ "$1" = setpriv ]; then
    chown -R nobody: "$elsewhere" # the copy, its folders and HOME
  fi
  cd "$dir"
  "$@" bash -c '"$0" --preset windows-i686 &&
    "$0" --build --preset windows-i686 --target package --parallel "$1" &&
    "$0" -S . -B build -DRODHEAT_TESTS=OFF &&
    "$0" --build build --target package --parallel "$1"' "$CMAKE" "$jobs" >"$dir.log" 2>&1 ||
    { tail -n 30 "$dir.log"; echo "FAIL: the build in $dir"; return 1; }
}

one=$scratch/one/rodheat
two=$elsewhere/second-builder/work/rodheat-$VERSION
jobs=$(($(nproc) + 1))
(umask 022 && unset SOURCE_DATE_EPOCH && export TZ=UTC0 LC_ALL=POSIX HOME=$scratch/home-one &&
   build "$one" 1 clone env)
[ "$(git -C "$one" log -1 --format='%at %ct')" = "$((changelog + 3600)) $((changelog + 7200))" ] ||
  { echo "FAIL: the first copy is not a clone of its own commit"; exit 1; }
(umask 077 && unset SOURCE_DATE_EPOCH && { [ -z "$locales" ] || export LOCPATH=$locales; } &&
   export TZ=Pacific/Auckland LC_ALL=$other_locale HOME=$elsewhere/home-two &&
   build "$two" "$jobs" none "${builder[@]}")
[ ! -e "$two/.git" ] || { echo "FAIL: the second copy has git history"; exit 1; }
echo "the first build: a clone, committed at $(git -C "$one" log -1 --format=%ci), written at $(git -C "$one" log -1 --format=%ai)"
echo "the second build: no git history, $(stat -c %U "$two"), TZ=Pacific/Auckland, umask 077," \
  "LC_ALL=$other_locale, -j$jobs, on $(stat -f -c %T "$elsewhere")"

failed=0
release=$(dpkg-parsechangelog -l "$SOURCE/packaging/debian/changelog" -SVersion)
zip=build-windows-i686/rodheat-$VERSION-win32.zip
downloads=("$zip" build-windows-i686/SHA256SUMS "build/rodheat-$VERSION-Linux.tar.gz"
           "build/rodheat_${release}_$(dpkg --print-architecture).deb" build/SHA256SUMS)
for file in build-windows-i686/rodheat.exe build/rodheat "${downloads[@]}"; do
  if cmp "$one/$file" "$two/$file"; then
    sha256sum "$one/$file" | sed "s|$one/||"
  else
    echo "FAIL: $file differs between the two builds"
    failed=1
  fi
done
for file in "${downloads[@]}"; do
  mode=$(stat -c %a "$two/$file")
  [ "$mode" = 644 ] || { echo "FAIL: $file is $mode, not 644, built under umask 077"; failed=1; }
done
# Said apart, as the likeliest cause of a program that differs.
for program in build/rodheat build-windows-i686/rodheat.exe; do
  for dir in "$one" "$two"; do
    if grep -qaF "$dir" "$dir/$program"; then
      echo "FAIL: $program holds the path of its folder, $dir"
      failed=1
    fi
  done
done

# The zip's entries, as its headers have them.
"$PYTHON" - "$one/$zip" "$changelog" <<'CHECK' || failed=1
import sys, time, zipfile
archive, epoch = sys.argv[1], int(sys.argv[2])
stamp = time.gmtime(epoch - epoch % 2)  # a zip's times are to the even second
when = stamp[:6]
entries = zipfile.ZipFile(archive).infolist()
names = [e.filename for e in entries]
bad = [] if names == sorted(names) else [f"its entries are not in the order of their names: {names}"]
for e in entries:
    mode = e.external_attr >> 16
    want = 0o100755 if e.filename.endswith(".exe") else 0o100644
    if e.date_time != when:
        bad.append(f"{e.filename} has the time {e.date_time}, not the changelog's {when} (UTC)")
    if mode != want or e.create_system != 3:
        bad.append(f"{e.filename} has the mode {oct(mode)} of system {e.create_system}, not {oct(want)} of Unix")
    if e.extra:
        bad.append(f"{e.filename} has extra fields: {e.extra.hex()}")
for line in bad:
    print("FAIL: the zip: " + line)
if not bad:
    print(f"the zip: {len(names)} entries by name, each of {time.strftime('%Y-%m-%d %H:%M:%S', stamp)} UTC, no extra field")
sys.exit(1 if bad else 0)
CHECK

# SHA256SUMS beside the zip: the zip and the rodheat.exe it holds, by name.
windows=$one/build-windows-i686
listed=$(awk '{ print $2 }' "$windows/SHA256SUMS")
[ "$listed" = "$(printf '%s\n' "rodheat-$VERSION-win32.zip" rodheat.exe)" ] ||
  { echo "FAIL: SHA256SUMS lists $listed, not the zip and rodheat.exe by name"; failed=1; }
(cd "$windows" && sha256sum -c SHA256SUMS) || { echo "FAIL: SHA256SUMS beside the zip"; failed=1; }
mkdir "$scratch/unzipped"
(cd "$scratch/unzipped" && "$CMAKE" -E tar xf "$windows/rodheat-$VERSION-win32.zip")
grep -qx "$(cd "$scratch/unzipped" && sha256sum rodheat.exe)" "$windows/SHA256SUMS" ||
  { echo "FAIL: SHA256SUMS has not the sum of the rodheat.exe in the zip"; failed=1; }
exit $failed
