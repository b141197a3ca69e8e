#!/usr/bin/env bash
# Serves the built page (build-web/site/, from scripts/build_web.sh) on 127.0.0.1 until stopped:
# `scripts/serve_web.sh [PORT]` (8080 unless given; 0 takes a free port). The address is printed.
# It sends the cross-origin isolation headers, so the page runs its threaded program; `--plain`
# serves as a plain static host does, and the page runs on one thread.
set -euo pipefail
cd "$(dirname "$0")/.."
site=build-web/site
plain=()
if [ "${1:-}" = --plain ]; then
  plain=(--plain)
  shift
fi
[ -f "$site/index.html" ] || { echo "serve_web: $site has no page: run scripts/build_web.sh first" >&2; exit 1; }
exec node scripts/web_server.mjs "${plain[@]}" "$site" "${1:-8080}"
