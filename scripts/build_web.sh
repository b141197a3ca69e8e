#!/usr/bin/env bash
# Builds the web page with emscripten into build-web/ and gathers its static files in
# build-web/site/: the page (web/), wangtiles.js, .wasm and .data (font and tile set), and the
# licences. Without options also the tests that run under node (scripts/test_web.sh); `--page`:
# the page only (demo.sh --web); `--threads`: the page and the tests with threads, for a
# cross-origin isolated page, into build-web-threads/. Needs scripts/setup.sh --web first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web_env.sh
tests=ON build=build-web threads=OFF
case "${1:-}" in
  "") ;;
  --page) tests=OFF ;;
  --threads) build=build-web-threads threads=ON ;;
  *) echo "usage: $0 [--page | --threads]" >&2; exit 2 ;;
esac

prefix=$(scripts/web_deps.sh)
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWANGTILES_WEB_DEPS="$prefix" \
  -DWANGTILES_TESTS="$tests" -DWANGTILES_WEB_THREADS="$threads" >/dev/null
cmake --build "$build" -j"$(nproc)"

[ -f "$build/src/wangtiles.wasm" ] || { echo "build_web: no page program yet (the framework has no web platform)"; exit 0; }
site=$build/site
rm -rf "$site"
mkdir -p "$site"
find web -maxdepth 1 -type f \( -name '*.html' -o -name '*.js' -o -name '*.css' \) -exec cp {} "$site/" \;
cp "$build"/src/wangtiles.{js,wasm,data} "$site/"
cp LICENSE "$site/LICENSE.txt"
cp /usr/share/doc/fonts-liberation2/copyright "$site/LICENSE-LiberationSans.txt"
echo "build_web: $site ($(du -sb "$site" | cut -f1) bytes)"
