#!/usr/bin/env bash
# Builds the libraries of the web build for WebAssembly from Debian's source packages:
# SDL2, Bullet, SQLite, SDL2_mixer (WAV and Ogg only), pugixml, zlib, spng and libjpeg-turbo.
# (inih's source archive is not to be had from the mirror: platform/web/ini.c stands in for it.)
#
# Usage: tools/web_deps.sh [ROOT]
#   ROOT (default $DEUCE_WEB_DEPS, else build/web-deps) holds one folder per emscripten version and
#   recipe (this script's own text): its sources, emscripten's library cache and the installed
#   libraries. A library whose stamp is there is not built again, so CI can keep ROOT outside its
#   clone and a fresh clone skips straight to the game. Prints the prefix to link against.
#
# Emscripten's own ports download from the internet; none is used. Its compiler caches the C and
# C++ runtimes it builds in ROOT too (the system copy is read-only).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=${1:-${DEUCE_WEB_DEPS:-$here/build/web-deps}}
jobs=${DEUCE_JOBS:-$(nproc)}
[ "$jobs" -gt 6 ] && jobs=6

log() { echo "web-deps: $*" >&2; }

if ! command -v emcc >/dev/null; then
  log "emcc not found: install the Debian package emscripten"
  exit 1
fi
em_version=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
recipe=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-10)
base="$root/emscripten-$em_version-$recipe"
src="$base/src"
prefix="$base/prefix"
stamps="$base/stamps"
mkdir -p "$src" "$prefix" "$stamps" "$base/emcache"

# The system config freezes emscripten's cache; ours points it at a writable folder.
em_config="$base/emscripten.config"
if [ ! -f "$em_config" ]; then
  grep -v -e '^FROZEN_CACHE' -e '^CACHE' /usr/share/emscripten/.emscripten > "$em_config.tmp"
  printf "FROZEN_CACHE = False\nCACHE = '%s'\n" "$base/emcache" >> "$em_config.tmp"
  mv "$em_config.tmp" "$em_config"
fi
export EM_CONFIG="$em_config"
# emcc's JavaScript passes need acorn, which Debian installs outside node's default path.
export NODE_PATH=/usr/share/nodejs

# Sources come from the deb-src entries beside the system's apt sources.
ensure_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then return; fi
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  local list=/etc/apt/sources.list.d/debian.sources
  if [ -f "$list" ] && ! grep -q '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources 2>/dev/null; then
    log "adding deb-src entries beside $list"
    sed 's/^Types: deb$/Types: deb-src/' "$list" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/deuce-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
    log "adding deb-src entries to /etc/apt/sources.list"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo_cmd[@]}" tee -a /etc/apt/sources.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -qq >&2
}

src_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | head -1; }

# Unpacks a source package once; prints its folder. The newest version first, then each older one
# the lists name: a mirror may have dropped the files of one (a security update's, say).
fetch() {
  local package=$1 dir version
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -1)
  if [ -z "$dir" ]; then
    : >"$src/$package.log"
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -u -r -V); do
      if (cd "$src" && apt-get source -qq "$package=$version" >/dev/null 2>>"$src/$package.log"); then
        dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -1)
        break
      fi
    done
    [ -n "$dir" ] || { log "apt-get source $package failed for every version:"; cat "$src/$package.log" >&2; exit 1; }
  fi
  echo "$dir"
}

# cmake_lib NAME PACKAGE [CMAKE ARGS...]: configure, build and install one CMake project.
cmake_lib() {
  local name=$1 package=$2
  shift 2
  local version stamp dir
  version=$(src_version "$package")
  stamp="$stamps/$name-${version//[:\/]/_}"
  [ -f "$stamp" ] && return
  log "building $name $version"
  dir=$(fetch "$package")
  rm -rf "$base/build-$name"
  emcmake cmake -S "$dir" -B "$base/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$base/build-$name.log" 2>&1 || {
      tail -40 "$base/build-$name.log" >&2; exit 1; }
  { cmake --build "$base/build-$name" -j "$jobs" && cmake --install "$base/build-$name"; } \
    >>"$base/build-$name.log" 2>&1 || { tail -40 "$base/build-$name.log" >&2; exit 1; }
  touch "$stamp"
}

ensure_deb_src

cmake_lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib bullet bullet -DBUILD_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF
cmake_lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_BUILD_SHARED_LIBS=OFF
cmake_lib pugixml pugixml -DPUGIXML_BUILD_TESTS=OFF
# zlib for spng's PNG decoding. Debian's source leaves out the Windows files its CMake project
# lists, so its C files are compiled here directly.
zlib_version=$(src_version zlib)
zlib_stamp="$stamps/zlib-${zlib_version//[:\/]/_}"
if [ ! -f "$zlib_stamp" ]; then
  log "building zlib $zlib_version"
  dir=$(fetch zlib)
  rm -rf "$base/build-zlib"
  mkdir -p "$base/build-zlib" "$prefix/include" "$prefix/lib"
  # Its configure step would only copy the template for this platform.
  cp "$dir/zconf.h.in" "$base/build-zlib/zconf.h"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
    trees uncompr zutil; do
    emcc -O2 -c "$dir/$c.c" -o "$base/build-zlib/$c.o" -DHAVE_UNISTD_H -I"$base/build-zlib" 2>>"$base/build-zlib.log" || {
      tail -40 "$base/build-zlib.log" >&2; exit 1; }
  done
  rm -f "$prefix/lib/libz.a"
  emar rcs "$prefix/lib/libz.a" "$base"/build-zlib/*.o
  cp "$dir/zlib.h" "$base/build-zlib/zconf.h" "$prefix/include/"
  touch "$zlib_stamp"
fi
# spng is one C file; its CMake project cannot leave out the shared library.
spng_version=$(src_version libspng)
spng_stamp="$stamps/spng-${spng_version//[:\/]/_}"
if [ ! -f "$spng_stamp" ]; then
  log "building spng $spng_version"
  dir=$(fetch libspng)
  rm -rf "$base/build-spng"
  mkdir -p "$base/build-spng"
  emcc -O2 -c "$dir/spng/spng.c" -o "$base/build-spng/spng.o" -DSPNG_STATIC -DSPNG_DISABLE_OPT \
    -I"$prefix/include" 2>>"$base/build-spng.log" || { tail -40 "$base/build-spng.log" >&2; exit 1; }
  rm -f "$prefix/lib/libspng_static.a"
  emar rcs "$prefix/lib/libspng_static.a" "$base/build-spng/spng.o"
  cp "$dir/spng/spng.h" "$prefix/include/"
  touch "$spng_stamp"
fi
# Its type-size checks run test programs, which come back wrong under emscripten: given here.
cmake_lib libjpeg-turbo libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
  -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
  -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4

# SQLite has no CMake project; its amalgamation is two files. Debian's source is the full tree,
# so the amalgamation is made with its own configure step (tclsh) on this machine first.
sqlite_version=$(src_version sqlite3)
sqlite_stamp="$stamps/sqlite-${sqlite_version//[:\/]/_}"
if [ ! -f "$sqlite_stamp" ]; then
  log "building sqlite $sqlite_version"
  dir=$(fetch sqlite3)
  if [ ! -f "$dir/sqlite3.c" ]; then
    if ! command -v tclsh >/dev/null; then
      log "making SQLite's amalgamation needs tclsh: install the Debian package tcl"
      exit 1
    fi
    (cd "$dir" && { [ -f Makefile ] || ./configure >/dev/null; } && make -j "$jobs" sqlite3.c) \
      >"$base/build-sqlite.log" 2>&1 || { tail -40 "$base/build-sqlite.log" >&2; exit 1; }
  fi
  mkdir -p "$base/build-sqlite" "$prefix/include" "$prefix/lib"
  # One thread, no extensions to load, and the rollback journal: the browser's storage is a file
  # system in memory that cannot share the write-ahead log's index.
  emcc -O2 -c "$dir/sqlite3.c" -o "$base/build-sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 2>>"$base/build-sqlite.log"
  emar rcs "$prefix/lib/libsqlite3.a" "$base/build-sqlite/sqlite3.o"
  cp "$dir/sqlite3.h" "$prefix/include/"
  touch "$sqlite_stamp"
fi

echo "$prefix"
