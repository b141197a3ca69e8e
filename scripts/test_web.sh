#!/usr/bin/env bash
# Runs the web build's tests that need no window under node, which runs WebAssembly SIMD as the
# browser does (scripts/build_web.sh builds them); `--threads` those of the threaded build
# (built beside them). Other options go to GoogleTest.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=build-web/web/wangtiles_node_tests.js
if [ "${1:-}" = --threads ]; then
  tests=build-web-threads/web/wangtiles_node_tests.js
  shift
fi
[ -f "$tests" ] || { echo "test_web: $tests is missing: run scripts/build_web.sh first" >&2; exit 1; }
# emscripten 3.1.6 hands node's fetch a file path, which it cannot read: without fetch, node reads
# the .wasm from the file system. Left to the desktop: under node's raw file system a FIFO reads
# as an empty file, so the two tests of paths that are no regular file; and tilegen's tests, which
# run the desktop's tool.
exec node --no-experimental-fetch "$tests" \
  --gtest_filter="-ImageFile.PathsThatAreNoRegularFileFailAtOnce:ImageLoad.PathsThatAreNoRegularFileFailAtOnce:Tilegen.*" "$@"
