#!/usr/bin/env bash
# Installs the Debian packages wangtiles needs: with apt-get as root, through sudo otherwise, or
# else prints the exact command to run. `--program`: only what the program and its tile tool need
# to build and run (demo.sh); `--web`: what the web page needs to build and be served (demo.sh
# --web); without either, all of it and what the tests and benchmarks need (test.sh, CI). The web
# build's C libraries are then built from Debian's source packages (scripts/web_deps.sh, cached).
set -euo pipefail

# To build and run the program and tools/tilegen.
PROGRAM_PACKAGES=(
  g++ cmake make pkg-config
  libsdl2-dev libx11-dev libepoxy-dev libglm-dev libfreetype-dev libfontconfig-dev libstb-dev libhwy-dev
  libboost-dev libfast-float-dev
  libpng-dev libjpeg62-turbo-dev
  glslang-tools fonts-liberation2 libgl1-mesa-dri
)
# To build the web page and serve it, on top of the above (whose headers, font and shader
# compiler it uses): emscripten; dpkg-dev to unpack the Debian sources of the C libraries it
# compiles; node for emscripten's tools and the page's server; npm for the page's test driver;
# fonttools to cut the page's fonts to the characters the program draws.
WEB_PACKAGES=(
  emscripten dpkg-dev nodejs npm fonttools
)
# To build and run the tests and benchmarks, on top of the above; clang for the checked build
# (scripts/sanitize.sh), a window manager for the full-screen tests, the X drag-and-drop of the
# drop tests (python3-xlib), and the packaging checks.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-xserver-utils x11-utils imagemagick python3 python3-xlib
  clang libclang-rt-14-dev openbox
  desktop-file-utils appstream groff-base dpkg-dev lintian
  chromium
)

PACKAGES=("${PROGRAM_PACKAGES[@]}")
web=0
case "${1:-}" in
  --program) ;;
  --web) PACKAGES+=("${WEB_PACKAGES[@]}"); web=1 ;;
  "") PACKAGES+=("${WEB_PACKAGES[@]}" "${TEST_PACKAGES[@]}"); web=1 ;;
  *) echo "usage: $0 [--program | --web]" >&2; exit 2 ;;
esac

# Runs a command as root: directly, or through sudo; fails with 99 when neither can be done.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    return 99
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if [ "$p" = npm ]; then
    command -v npm >/dev/null 2>&1 || missing+=(npm)  # some nodejs builds bring their own
    continue
  fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  status=0
  as_root apt-get update -qq && as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" ||
    status=$?
  if [ "$status" -eq 99 ]; then
    echo "Please install these packages, then run this again:" >&2
    echo "  apt-get install ${missing[*]}" >&2
  fi
  [ "$status" -eq 0 ] || exit 1
fi
[ "$web" -eq 1 ] || exit 0

# The web build compiles FreeType, libpng, libjpeg-turbo and zlib from Debian's source packages,
# which apt finds through a deb-src entry of our own beside the system's, for its release.
source_list=/etc/apt/sources.list.d/wangtiles-deb-src.sources
if [ -z "$(apt-cache showsrc freetype 2>/dev/null)" ]; then
  . /etc/os-release
  entry=$(mktemp)
  trap 'rm -f "$entry"' EXIT
  for suite in "debian $VERSION_CODENAME $VERSION_CODENAME-updates" "debian-security $VERSION_CODENAME-security"; do
    set -- $suite
    printf 'Types: deb-src\nURIs: http://deb.debian.org/%s\nSuites: %s\nComponents: main\n' "$1" "${*:2}"
    printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n'
  done >"$entry"
  chmod 644 "$entry"
  echo "Adding Debian's source packages to apt: $source_list"
  status=0
  as_root cp "$entry" "$source_list" && as_root apt-get update -qq || status=$?
  if [ "$status" -eq 99 ]; then
    cp "$entry" "${TMPDIR:-/tmp}/wangtiles-deb-src.sources"
    echo "Please add Debian's source packages to apt as root, then run this again:" >&2
    echo "  cp ${TMPDIR:-/tmp}/wangtiles-deb-src.sources $source_list && apt-get update" >&2
  fi
  [ "$status" -eq 0 ] || exit 1
fi
"$(dirname "$0")/web_deps.sh" >/dev/null
