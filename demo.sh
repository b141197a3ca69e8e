#!/usr/bin/env bash
# Installs what the program needs, builds only the program (and its tile tool), and opens the
# demo. Options are passed on (see --help). The tests and benchmarks are test.sh's.
# The build is quiet: one line when something is to be built, its output only when it fails
# (kept in build/demo_build.log), so that the program's own output comes alone.
# `./demo.sh --web [PORT]`: builds the web page instead and serves it on 127.0.0.1 (its address
# is printed; open it in a browser, Ctrl+C stops).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = --web ]; then
  shift
  scripts/setup.sh --web
  scripts/build_web.sh --page
  exec scripts/serve_web.sh "$@"
fi
scripts/setup.sh --program >&2

# Whether a source is newer than the programs (or they are missing): then the line is shown.
stale() {
  [ -x build/src/wangtiles ] && [ -x build/tools/tilegen/tilegen ] || return 0
  [ -n "$(find CMakeLists.txt cmake src framework gfx image synth tools media res \
    -newer build/src/wangtiles -print -quit 2>/dev/null)" ]
}
if stale; then echo "demo.sh: building wangtiles and tilegen in build/ ..." >&2; fi
mkdir -p build
log=build/demo_build.log
# The build writes to its log, never to a pipe the caller may close (./demo.sh --help | head).
if ! scripts/build.sh --program >"$log" 2>&1; then
  cat "$log" >&2
  echo "demo.sh: the build failed (its output above, also in $log)" >&2
  exit 1
fi
WANGTILES_DATA_DIR="$PWD/media" exec build/src/wangtiles "$@"
