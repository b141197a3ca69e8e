#!/usr/bin/env bash
# Installs what is missing (the program's packages and the tests'), builds everything, and runs every
# test (under Xvfb when there is no display); then the web build's tests that need no window under
# node, without and with threads, and the page's in headless Chromium; then the checked build
# (scripts/sanitize.sh: the suite under sanitizers, and the fuzzers for a bounded time) unless
# WANGTILES_NO_CHECKED_BUILD is set.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
(
  cd build
  if [ -n "${DISPLAY:-}" ]; then
    ctest --output-on-failure -j"$(nproc)" "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(nproc)" "$@"
  fi
)
scripts/build_web.sh
scripts/test_web.sh
scripts/test_web.sh --threads
# The page in headless Chromium, driven by puppeteer-core (pinned in web/tests/package-lock.json),
# its frames held against the desktop build's.
(cd web/tests && npm ci --no-audit --no-fund --loglevel=error && node --test --test-concurrency=1)
if [ -z "${WANGTILES_NO_CHECKED_BUILD:-}" ]; then scripts/sanitize.sh "$@"; fi
