#!/usr/bin/env bash
# Two builds of the downloads give the same bytes, whoever builds them: the
# Windows program and its zip (the windows-i686 preset), and the Linux
# program, its .tar.gz and the Debian package (a plain build's package
# target). Each build is made from a copy of the source of its own, as a
# clone would give it (the tracked files as they stand in the working tree,
# and .git, where the commit time is found), in folders of different names
# and depths. The second builder has another time zone, another umask (in
# force before the copy is made, so its files and folders are 0600 and
# 0700), another locale (Polish, with its decimal comma, where the locale
# sources are installed), another HOME, another number of build jobs, and
# where it can be, another user and another file system.
#
#   env SOURCE=... CMAKE=... VERSION=... bash reproducible.sh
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

# The second builder is another user, nobody, where this runs as root: the
# copy is theirs, as a clone would be. git would not read a repository of
# another user's (the linked worktree's, whose .git names it) without being
# told it is safe.
builder=(env)
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  builder=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups
           env GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0='*')
fi

# The Polish locale, with its decimal comma, compiled where the second
# builder reads it; C.UTF-8 where the sources of locales are not installed.
other_locale=C.UTF-8 locales=
mkdir "$elsewhere/locales"
if localedef -i pl_PL -f UTF-8 "$elsewhere/locales/pl_PL.UTF-8" >/dev/null 2>&1 &&
  [ "$(env LOCPATH="$elsewhere/locales" LC_ALL=pl_PL.UTF-8 printf '%.1f' 1)" = "1,0" ]; then
  other_locale=pl_PL.UTF-8 locales=$elsewhere/locales
fi

# build DIR JOBS BUILDER...: a copy of the source in DIR (for nobody, in
# $elsewhere, given to that user), and the downloads built in it by BUILDER.
build() {
  local dir=$1 jobs=$2
  shift 2
  mkdir -p "$dir" "$HOME"
  (cd "$SOURCE" && git ls-files -z | xargs -0 cp --parents -t "$dir" && cp -R .git "$dir/")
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
   build "$one" 1 env)
(umask 077 && unset SOURCE_DATE_EPOCH && { [ -z "$locales" ] || export LOCPATH=$locales; } &&
   export TZ=Pacific/Auckland LC_ALL=$other_locale HOME=$elsewhere/home-two &&
   build "$two" "$jobs" "${builder[@]}")
echo "the second build: $(stat -c %U "$two"), TZ=Pacific/Auckland, umask 077, LC_ALL=$other_locale," \
  "-j$jobs, on $(stat -f -c %T "$elsewhere")"

failed=0
for file in build-windows-i686/rodheat.exe "build-windows-i686/rodheat-$VERSION-win32.zip" build/rodheat \
            "build/rodheat-$VERSION-Linux.tar.gz" "build/rodheat_$VERSION-1_$(dpkg --print-architecture).deb"; do
  if cmp "$one/$file" "$two/$file"; then
    sha256sum "$one/$file" | sed "s|$one/||"
  else
    echo "FAIL: $file differs between the two builds"
    failed=1
  fi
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
