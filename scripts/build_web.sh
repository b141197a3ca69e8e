#!/usr/bin/env bash
# Builds the web page with emscripten twice, without threads (build-web/) and with them
# (build-web-threads/, for a page that is cross-origin isolated), and gathers the static files in
# build-web/site/: the page (web/), wangtiles.js, .wasm and .data (font and tile set),
# wangtiles-threads.* likewise, the synthesis worker's wangtiles-synthesis.*, the program's icon as
# the page's, and the licences, each downloaded file with a gzip copy beside it. The page loads
# the threaded program only where the browser isolates it. Without options also the tests that run
# under node (scripts/test_web.sh); `--page`: the page only (demo.sh --web). Needs
# scripts/setup.sh --web.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web_env.sh
tests=ON
case "${1:-}" in
  "") ;;
  --page) tests=OFF ;;
  *) echo "usage: $0 [--page]" >&2; exit 2 ;;
esac

prefix=$(scripts/web_deps.sh)
for threads in OFF ON; do
  build=build-web
  [ "$threads" = ON ] && build=build-web-threads
  emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWANGTILES_WEB_DEPS="$prefix" \
    -DWANGTILES_TESTS="$tests" -DWANGTILES_WEB_THREADS="$threads" >/dev/null
  cmake --build "$build" -j"$(nproc)"
done

if [ ! -f build-web/src/wangtiles.wasm ]; then
  echo "build_web: no page program yet (the framework has no web platform)"
  exit 0
fi
site=build-web/site
rm -rf "$site"
mkdir -p "$site"
find web -maxdepth 1 -type f \( -name '*.html' -o -name '*.js' -o -name '*.css' \) -exec cp {} "$site/" \;
cp build-web/src/wangtiles.{js,wasm,data} build-web/src/wangtiles-synthesis.{js,wasm} "$site/"
cp build-web-threads/src/wangtiles-threads.{js,wasm,data} build-web-threads/src/wangtiles-threads.worker.js "$site/"
cp res/icon-48.png "$site/favicon.png"
cp LICENSE "$site/LICENSE.txt"
cp /usr/share/doc/fonts-liberation2/copyright "$site/LICENSE-LiberationSans.txt"
# Compressed copies beside the files a browser downloads, for a server that sends them to a browser
# that takes gzip (scripts/web_server.mjs does; so can most static hosts).
find "$site" -maxdepth 1 -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.data' \) \
  -exec gzip -9 -k -f -n {} \;
echo "build_web: $site"
