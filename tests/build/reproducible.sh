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
# sources are installed), another HOME and another number of build jobs.
#
#   env SOURCE=... CMAKE=... VERSION=... bash reproducible.sh
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The Polish locale, with its decimal comma, compiled into the scratch
# folder; C.UTF-8 where the sources of locales are not installed.
other_locale=C.UTF-8 locales=
mkdir "$scratch/locales"
if localedef -i pl_PL -f UTF-8 "$scratch/locales/pl_PL.UTF-8" >/dev/null 2>&1 &&
  [ "$(env LOCPATH="$scratch/locales" LC_ALL=pl_PL.UTF-8 printf '%.1f' 1)" = "1,0" ]; then
  other_locale=pl_PL.UTF-8 locales=$scratch/locales
fi

# build DIR JOBS: a copy of the source in DIR, and the downloads built in it.
build() {
  local dir=$1 jobs=$2
  mkdir -p "$dir" "$HOME"
  (cd "$SOURCE" && git ls-files -z | xargs -0 cp --parents -t "$dir" && cp -R .git "$dir/")
  cd "$dir"
  {
    "$CMAKE" --preset windows-i686 &&
      "$CMAKE" --build --preset windows-i686 --target package --parallel "$jobs" &&
      "$CMAKE" -S . -B build -DRODHEAT_TESTS=OFF &&
      "$CMAKE" --build build --target package --parallel "$jobs"
  } >"$dir.log" 2>&1 || { tail -n 30 "$dir.log"; echo "FAIL: the build in $dir"; return 1; }
}

one=$scratch/one/rodheat
two=$scratch/second-builder/work/rodheat-$VERSION
jobs=$(($(nproc) + 1))
(umask 022 && unset SOURCE_DATE_EPOCH && export TZ=UTC0 LC_ALL=POSIX HOME=$scratch/home-one &&
   build "$one" 1)
(umask 077 && unset SOURCE_DATE_EPOCH && { [ -z "$locales" ] || export LOCPATH=$locales; } &&
   export TZ=Pacific/Auckland LC_ALL=$other_locale HOME=$scratch/home-two && build "$two" "$jobs")
echo "the second build: TZ=Pacific/Auckland, umask 077, LC_ALL=$other_locale, -j$jobs"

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
