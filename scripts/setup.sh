#!/usr/bin/env bash
# Installs the Debian packages wangtiles needs: with apt-get as root, through sudo otherwise, or
# else prints the exact command to run. `--program`: only what the program and its tile tool need
# to build and run (demo.sh); without it also what the tests and benchmarks need (test.sh, CI).
set -euo pipefail

# To build and run the program and tools/tilegen.
PROGRAM_PACKAGES=(
  g++ cmake make pkg-config
  libsdl2-dev libx11-dev libepoxy-dev libglm-dev libfreetype-dev libfontconfig-dev libstb-dev libhwy-dev libboost-dev
  libpng-dev libjpeg62-turbo-dev
  glslang-tools fonts-liberation2 libgl1-mesa-dri
)
# To build and run the tests and benchmarks, on top of the above; clang for the checked build
# (scripts/sanitize.sh), a window manager for the full-screen tests, the X drag-and-drop of the
# drop tests (python3-xlib), and the packaging checks.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-xserver-utils x11-utils imagemagick python3 python3-xlib
  clang libclang-rt-14-dev openbox
  desktop-file-utils appstream groff-base dpkg-dev lintian
)

PACKAGES=("${PROGRAM_PACKAGES[@]}")
case "${1:-}" in
  --program) ;;
  "") PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [--program]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Please install these packages, then run this again:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
