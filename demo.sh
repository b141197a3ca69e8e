#!/usr/bin/env bash
# Installs what the program needs, builds only the program (and its tile tool), and opens the
# demo. Options are passed on (see --help). The tests and benchmarks are test.sh's.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --program
scripts/build.sh --program
WANGTILES_DATA_DIR="$PWD/media" exec build/src/wangtiles "$@"
