# Sourced by the web build's scripts. Debian's emscripten runs its JS optimizer with node, which
# does not search the folders where Debian installs node modules (acorn among them): name them.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs:/usr/lib/nodejs:/usr/lib/$(uname -m)-linux-gnu/nodejs"
if ! command -v emcc >/dev/null 2>&1; then
  echo "emscripten is not installed: run scripts/setup.sh --web first" >&2
  exit 1
fi
