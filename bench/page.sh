#!/usr/bin/env bash
# The page's cost beside the native program's, side by side in one run:
# the native program alone built in build-bench/ (as bench/run.sh builds
# it), the page by the web preset in build-web/, then bench/page.mjs. Prints
# a table of medians and ratios, and the page's size; judges nothing.
#
# Needs hyperfine, and what the web preset needs (emscripten, chromium, and
# playwright-core, which tests/web/install_driver installs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v hyperfine >/dev/null || { echo "bench: needs hyperfine (Debian: hyperfine)" >&2; exit 1; }
chromium=$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)
[ -n "$chromium" ] || { echo "bench: needs Chromium (Debian: chromium)" >&2; exit 1; }
driver=$("$root/tests/web/install_driver")

cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DRODHEAT_TESTS=OFF \
  -DRODHEAT_TOOLS=OFF >/dev/null
cmake --build "$root/build-bench" --target rodheat --parallel >/dev/null
(cd "$root" && cmake --preset web >/dev/null && cmake --build --preset web >/dev/null)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy: a file straight out of the linker runs slower for a while.
cp "$root/build-bench/rodheat" "$work/rodheat"
node "$root/bench/page.mjs" "$work/rodheat" "$root/build-web/site" "$chromium" "$driver"
