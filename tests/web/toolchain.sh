#!/usr/bin/env bash
# The web preset's toolchain file, cmake/emscripten.cmake, finding
# Emscripten and the Node modules em++ needs, each case a configure of an
# empty project in a scratch folder: Emscripten's folder from EMSCRIPTEN_ROOT,
# from EMSCRIPTEN, or from em-config; a folder that is not Emscripten's
# refused; and NODE_PATH given to em++ only where its Node does not find
# acorn alone. The Nodes are stand-ins around this machine's: one that finds
# acorn by itself, one that finds it only through NODE_PATH, as a Node
# installed from outside Debian does.
#
#   toolchain.sh SOURCE CMAKE NODE
set -uo pipefail
source=$1 cmake=$2 node=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

emscripten=$(em-config EMSCRIPTEN_ROOT 2>/dev/null)
[ -f "$emscripten/cmake/Modules/Platform/Emscripten.cmake" ] || { echo "FAIL: em-config names no Emscripten"; exit 1; }
ln -s "$emscripten" "$scratch/emscripten-elsewhere"
mkdir "$scratch/project"
printf 'cmake_minimum_required(VERSION 3.20)\nproject(toolchain LANGUAGES NONE)\n' >"$scratch/project/CMakeLists.txt"

# A Node that finds acorn alone, and one that finds it only through NODE_PATH;
# an em-config that names the one, or no Node at all (then node on the PATH).
cat >"$scratch/node-finds" <<EOF
#!/bin/sh
NODE_PATH=/usr/share/nodejs exec "$node" "\$@"
EOF
cat >"$scratch/node-needs-path" <<EOF
#!/bin/sh
case "\$NODE_PATH" in */usr/share/nodejs*) exec "$node" "\$@" ;; esac
[ "\$1" = -e ] && exit 1 # no acorn without it
exec "$node" "\$@"
EOF
for which in finds needs-path; do
  printf '#!/bin/sh\n[ "$1" = NODE_JS ] && echo "['"'"'%s'"'"']"\n' "$scratch/node-$which" >"$scratch/em-config-$which"
done
chmod +x "$scratch"/node-* "$scratch"/em-config-*

# configure NAME OUTCOME ARGS...: a configure in a folder of NAME with ARGS,
# its environment changed as env takes the words of "with", must succeed (0)
# or fail (1).
with=()
configure() {
  local name=$1 dir=$scratch/$1 outcome=$2; shift 2
  env "${with[@]}" "$cmake" -S "$scratch/project" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/emscripten.cmake" "$@" >"$dir.log" 2>&1
  local status=$?
  [ $((status != 0)) -eq "$outcome" ] || { fail "configure $name: status $status"; tail -5 "$dir.log"; return 1; }
}
cached() { # NAME SETTING VALUE
  local line
  line=$(grep "^$2:" "$scratch/$1/CMakeCache.txt")
  [ "${line#*=}" = "$3" ] || fail "$1: $2 is '${line#*=}', not '$3'"
}

with=(-u EMSCRIPTEN EMSCRIPTEN_ROOT="$scratch/emscripten-elsewhere")
configure from_root 0 &&
  cached from_root RODHEAT_EMSCRIPTEN_ROOT "$scratch/emscripten-elsewhere"
with=(-u EMSCRIPTEN_ROOT EMSCRIPTEN="$scratch/emscripten-elsewhere")
configure from_emscripten 0 &&
  cached from_emscripten RODHEAT_EMSCRIPTEN_ROOT "$scratch/emscripten-elsewhere"
with=(-u EMSCRIPTEN_ROOT -u EMSCRIPTEN)
configure from_em_config 0 &&
  cached from_em_config RODHEAT_EMSCRIPTEN_ROOT "$emscripten"
with=(-u EMSCRIPTEN EMSCRIPTEN_ROOT="$scratch/project")
configure not_emscripten 1 &&
  { grep -qF "rodheat: $scratch/project is not Emscripten's folder" "$scratch/not_emscripten.log" ||
      fail "not_emscripten: the configure did not name the folder"; }

with=(-u EMSCRIPTEN -u NODE_PATH EMSCRIPTEN_ROOT="$emscripten")
configure node_finds 0 \
  -DRODHEAT_EM_CONFIG="$scratch/em-config-finds" && cached node_finds RODHEAT_NODE_PATH ""
with=(-u EMSCRIPTEN -u NODE_PATH EMSCRIPTEN_ROOT="$emscripten")
configure node_needs_path 0 \
  -DRODHEAT_EM_CONFIG="$scratch/em-config-needs-path" &&
  case $(grep "^RODHEAT_NODE_PATH:" "$scratch/node_needs_path/CMakeCache.txt") in
    *=/usr/share/nodejs | *=/usr/share/nodejs/) ;;
    *) fail "node_needs_path: $(grep "^RODHEAT_NODE_PATH:" "$scratch/node_needs_path/CMakeCache.txt"), not Debian's folder of Node modules" ;;
  esac
with=(-u EMSCRIPTEN EMSCRIPTEN_ROOT="$emscripten" NODE_PATH=/opt/mine)
configure node_path_kept 0 \
  -DRODHEAT_EM_CONFIG="$scratch/em-config-needs-path" &&
  case $(grep "^RODHEAT_NODE_PATH:" "$scratch/node_path_kept/CMakeCache.txt") in
    *=/usr/share/nodejs:/opt/mine | *=/usr/share/nodejs/:/opt/mine) ;;
    *) fail "node_path_kept: $(grep "^RODHEAT_NODE_PATH:" "$scratch/node_path_kept/CMakeCache.txt"), not Debian's folder then NODE_PATH's" ;;
  esac

[ "$failures" -eq 0 ] && echo "the toolchain finds Emscripten and acorn in every case"
[ "$failures" -eq 0 ]
