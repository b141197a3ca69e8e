#!/usr/bin/env bash
# Configures and builds wangtiles into build/: the program, its tools, tests and benchmarks, or
# with `--program` only the program and tools/tilegen (what demo.sh needs; no test packages).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  --program)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWANGTILES_TESTS=OFF -DWANGTILES_BENCH=OFF >/dev/null
    cmake --build build -j"$(nproc)" --target wangtiles tilegen
    ;;
  "")
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWANGTILES_TESTS=ON -DWANGTILES_BENCH=ON >/dev/null
    cmake --build build -j"$(nproc)"
    ;;
  *) echo "usage: $0 [--program]" >&2; exit 2 ;;
esac
