#!/usr/bin/env bash
# The checked build in build-san/: clang with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer on every target; runs the whole test suite there (under Xvfb when there is no
# display), then each libFuzzer target of tests/fuzz for FUZZ_SECONDS (default 60) on its corpus.
# Its vectorised code is compiled only for the processor targets this machine runs, and the fallback
# that the GCC build ships (cmake/highway_targets.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=${FUZZ_SECONDS:-60}

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export WANGTILES_SANITIZED=1  # resident-memory figures mean nothing with shadow memory
export STRESS_CYCLES=${STRESS_CYCLES:-200}  # tests/e2e/stress.sh: device changes under the leak check
# Mesa unloads its driver when the display closes, before the leak check, which then cannot name
# the driver's frames; preloaded, it stays (see tests/sanitizer/lsan.supp).
driver=$(find /usr/lib -name swrast_dri.so -print -quit 2>/dev/null || true)

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DWANGTILES_SANITIZE=address,undefined -DWANGTILES_FUZZ=ON -DWANGTILES_BENCH=OFF \
  -DWANGTILES_SIMD_TARGETS=runnable >/dev/null
cmake --build build-san -j"$(nproc)"

(
  cd build-san
  if [ -n "$driver" ]; then export LD_PRELOAD="$driver"; fi
  if [ -n "${DISPLAY:-}" ]; then
    ctest --output-on-failure -j"$(nproc)" "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(nproc)" "$@"
  fi
)

# New inputs go to a scratch folder; the corpus in the repository is only read.
# Inputs up to 64 KiB; for the media search 1 KiB, which holds deep folder trees (its walks
# grow with the square of the depth, as they must).
for fuzzer in command_line:65536 image_load:65536 image_file:65536 media_search:1024; do
  name=${fuzzer%%:*}
  scratch=$(mktemp -d)
  echo "fuzzing $name for $FUZZ_SECONDS s"
  # A smaller quarantine: with the default 256 MiB the fuzzers' many short-lived strings look
  # like growth to libFuzzer's memory limit.
  ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=32" \
  build-san/tests/fuzz/fuzz_$name -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${fuzzer#*:}" -print_final_stats=1 "$scratch" "tests/fuzz/corpus/$name" >"$scratch.log" 2>&1 ||
    { tail -40 "$scratch.log"; echo "fuzz_$name failed" >&2; exit 1; }
  grep -E "^Done|number_of_executed_units|peak_rss" "$scratch.log"
  rm -rf "$scratch" "$scratch.log"
done
