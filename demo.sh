#!/usr/bin/env bash
# Installs what the program needs, builds only the program (and its tile tool), and opens the
# demo. Options are passed on (see --help). The tests and benchmarks are test.sh's.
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
scripts/setup.sh --program
scripts/build.sh --program
WANGTILES_DATA_DIR="$PWD/media" exec build/src/wangtiles "$@"
