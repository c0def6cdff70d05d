#!/usr/bin/env bash
# The manual pages in man/ are clean for both formatters: mandoc's lint and
# groff's warnings (-ww) report nothing, and both read them with status 0.
#
#   env SOURCE=... bash manual_pages.sh
set -euo pipefail
pages=("$SOURCE"/man/*.1)
said=$( { mandoc -T lint "${pages[@]}" && groff -man -ww -z "${pages[@]}"; } 2>&1) ||
  { echo "$said"; echo "FAIL: mandoc or groff refused the manual pages"; exit 1; }
[ -z "$said" ] || { echo "$said"; echo "FAIL: the manual pages are not clean"; exit 1; }
echo "${pages[*]##*/}: nothing to report"
