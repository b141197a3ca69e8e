#!/usr/bin/env bash
# Installs what is missing, builds, and opens the demo. Options are passed on (see --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
WANGTILES_DATA_DIR="$PWD/media" exec build/src/wangtiles "$@"
