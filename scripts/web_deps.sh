#!/usr/bin/env bash
# Builds the C libraries the web build links (zlib, libpng, libjpeg-turbo, FreeType) for
# WebAssembly from Debian's source packages, with emscripten, into a cache folder shared by every
# checkout; each is skipped when that source version is built already. Prints the prefix.
# Needs the deb-src entry scripts/setup.sh adds, dpkg-dev and emscripten.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web_env.sh

emscripten_version=$(emcc -dumpversion)
cache=${WANGTILES_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/wangtiles/web-deps}/emscripten-$emscripten_version
prefix=$cache/prefix
mkdir -p "$cache/src" "$prefix"
# Two checkouts building at once wait for each other rather than build into the same folder.
exec 9>"$cache/lock"
flock 9

# The source package's newest version whose files the mirror has: a security update's list may
# name a version whose source is not there yet, so each listed version is tried, newest first.
fetch_source() {
  local package=$1 version newest=""
  for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -ruV); do
    newest=${newest:-$version}
    if [ -f "$cache/src/$package-$version.fetched" ] ||
       (cd "$cache/src" && apt-get source -qq "$package=$version" >/dev/null 2>&1); then
      touch "$cache/src/$package-$version.fetched"
      # Said each time: the page then carries an older version than the desktop may.
      [ "$version" = "$newest" ] || echo "web_deps: $package $newest is listed but its source cannot be fetched; using $version" >&2
      echo "$version"
      return 0
    fi
  done
  echo "web_deps: could not fetch Debian's source of $package (is the deb-src entry of scripts/setup.sh in place and apt-get update run?)" >&2
  return 1
}

# Unpacked source folder of a package version (dpkg-source names it <package>-<upstream version>).
source_dir() {
  local package=$1 version=$2 upstream
  upstream=${version#*:}
  upstream=${upstream%-*}
  echo "$cache/src/$package-$upstream"
}

jobs=${WEB_DEPS_JOBS:-6}

# build <source package> <cmake options>...: configures, builds and installs one library with its
# CMake files, in a build folder of its own that goes when it is installed.
build() {
  local package=$1 version dir
  shift
  version=$(fetch_source "$package")
  # The stamp names the options too: a library is built again when they change.
  local stamp="$prefix/.$package-$version-$(echo "$*" | md5sum | cut -c1-8)" log="$cache/build-$package.log"
  [ -f "$stamp" ] && return 0
  dir=$(source_dir "$package" "$version")
  echo "web_deps: building $package $version for WebAssembly" >&2
  rm -rf "$cache/build/$package"
  if ! { emcmake cmake -S "$dir" -B "$cache/build/$package" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
         cmake --build "$cache/build/$package" -j"$jobs" && cmake --install "$cache/build/$package"; } >"$log" 2>&1; then
    tail -40 "$log" >&2
    return 1
  fi
  rm -rf "$cache/build/$package"
  touch "$stamp"
}

# zlib with its own configure script: Debian's source lacks the Windows resource its CMake file names.
build_zlib() {
  local version dir
  version=$(fetch_source zlib)
  local stamp="$prefix/.zlib-$version" log="$cache/build-zlib.log"
  [ -f "$stamp" ] && return 0
  dir=$(source_dir zlib "$version")
  echo "web_deps: building zlib $version for WebAssembly" >&2
  rm -rf "$cache/build/zlib"
  mkdir -p "$cache/build"
  cp -r "$dir" "$cache/build/zlib"
  if ! (cd "$cache/build/zlib" && emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j"$jobs" libz.a && emmake make install) >"$log" 2>&1; then
    tail -40 "$log" >&2
    return 1
  fi
  rm -rf "$cache/build/zlib"
  touch "$stamp"
}

build_zlib
build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF
# Its size checks read the compiled test program, which is WebAssembly here: the sizes are given.
build libjpeg-turbo -DHAVE_SIZE_T=1 -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=1 -DUNSIGNED_LONG=4 -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# FreeType's gzip module takes our zlib (its own copy would clash with it at link time).
build freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
echo "$prefix"
