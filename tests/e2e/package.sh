#!/usr/bin/env bash
# What a distribution ships: the desktop file and the AppStream metadata pass their validators,
# the man pages format without a warning, and CPack's Debian package passes lintian, declares its
# dependencies, installs (simulated) and runs from wherever its tree is unpacked, finding its tile
# set beside it.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
BUILD=$3

check "desktop file passes with no hint" eq "$(desktop-file-validate "$SRC/res/wangtiles.desktop" 2>&1)" ""
check "AppStream metadata validates" appstreamcli validate --no-net --pedantic "$SRC/res/wangtiles.metainfo.xml"
for page in wangtiles tilegen; do
  check "man page $page formats without a warning" eq "$(groff -man -Tutf8 -ww -z "$SRC/docs/man/$page.1" 2>&1)" ""
done

(cd "$BUILD" && cpack -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log" >&2; false; }
deb=$(ls "$WORK"/pkg/wangtiles_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dependency in libsdl2-2.0-0 libepoxy0 libfreetype6 libfontconfig1 libpng16-16 libjpeg62-turbo fonts-liberation2 \
  libgl1-mesa-dri; do
  check "the package depends on $dependency" grep -q "$dependency" <<<"$depends"
done
# Highway's library picks the processor target of the vector code at run time: a dependency.
check "the package depends on Highway's library" grep -q "libhwy1" <<<"$depends"
# stb is compiled in from its headers too (the resizer, the rectangle packer and the noise).
check "the package does not depend on stb's library" eq "$(grep -o 'libstb[^ ,]*' <<<"$depends")" ""
for file in usr/bin/wangtiles usr/bin/tilegen usr/share/wangtiles/wang.bmp usr/share/doc/wangtiles/copyright \
  usr/share/doc/wangtiles/changelog.gz usr/share/man/man1/wangtiles.1.gz usr/share/man/man1/tilegen.1.gz \
  usr/share/applications/wangtiles.desktop \
  usr/share/metainfo/io.github.wangtiles.wangtiles.metainfo.xml usr/share/icons/hicolor/scalable/apps/wangtiles.svg \
  usr/share/icons/hicolor/256x256/apps/wangtiles.png usr/share/icons/hicolor/64x64/apps/wangtiles.png; do
  check "the package holds /$file" grep -q " ./$file\$" <<<"$(dpkg-deb -c "$deb")"
done
check "the package installs with its dependencies (simulated)" apt-get install -s -qq "$deb" >/dev/null
# Stripped programs, compressed man pages, a changelog, description lines within limits: what
# Debian's checker holds a package to, with no error and no warning.
lintian_clean() { lintian --fail-on error,warning "$1" >"$WORK/lintian" 2>&1 || { cat "$WORK/lintian" >&2; false; }; }
check "lintian: no error and no warning" lintian_clean "$deb"

# Unpacked anywhere, without WANGTILES_DATA_DIR: the tile set beside the program is found.
dpkg-deb -x "$deb" "$WORK/root"
check "the program links Highway's library" eq "$(readelf -d "$WORK/root/usr/bin/wangtiles" 2>&1 | grep -o 'libhwy[^]]*')" "libhwy.so.1"
mkdir -p "$WORK/elsewhere"
private_display  # here, not in the subshell below, so that the cleanup knows the server and stops it
(
  cd "$WORK/elsewhere"
  BIN="$WORK/root/usr/bin/wangtiles" run_app WANGTILES_DATA_DIR= XDG_DATA_DIRS=/nonexistent -- \
    quitafterframe:1 noerrormsgboxes "screenshot:$WORK/installed.png"
  echo "$rc" >"$WORK/rc"
)
check "the unpacked program runs (exit 0)" eq "$(cat "$WORK/rc")" 0
check "the unpacked program drew a frame" eq "$(size_of "$WORK/installed.png")" "640 480"
"$WORK/root/usr/bin/wangtiles" --version >"$WORK/version"
check "--version names the copyright" contains "$WORK/version" "Copyright (c) "
check "--version names the licence" contains "$WORK/version" "License: MIT"
check "tilegen --version" contains <("$WORK/root/usr/bin/tilegen" --version) "tilegen (wangtiles)"
# --help names the data folder the package installs, where it was unpacked (it named the build's
# /usr/local/share/wangtiles).
"$WORK/root/usr/bin/wangtiles" --help >"$WORK/help"
check "--help names the package's data folder" contains "$WORK/help" "(default $WORK/root/usr/share/wangtiles)"

finish
