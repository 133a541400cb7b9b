#!/usr/bin/env bash
# Builds the picture decoders (libspng, libjpeg-turbo) from Debian's source packages with clang and
# the fuzzer's coverage and sanitizers, so the picture harness reaches into the decoders instead of
# stopping at their door (the system's copies are not instrumented).
#
# Usage: tools/fuzz_deps.sh [ROOT]
#   ROOT (default $DEUCE_FUZZ_DEPS, else ~/.cache/deuce/fuzz-deps) holds one folder per clang
#   version and recipe (this script's own text), kept outside the clone so a fresh clone or a CI
#   run builds nothing again. Prints the prefix to link against.
set -euo pipefail
root=${1:-${DEUCE_FUZZ_DEPS:-$HOME/.cache/deuce/fuzz-deps}}
jobs=${DEUCE_JOBS:-$(nproc)}
[ "$jobs" -gt 6 ] && jobs=6

log() { echo "fuzz-deps: $*" >&2; }

clang_version=$(clang --version | sed -n '1s/.*version \([0-9][0-9.]*\).*/\1/p')
recipe=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-10)
base="$root/clang-$clang_version-$recipe"
src="$base/src"
prefix="$base/prefix"
stamps="$base/stamps"
mkdir -p "$src" "$prefix/lib" "$prefix/include" "$stamps"

# The same coverage and sanitizers as the harnesses (fuzz/CMakeLists.txt).
flags="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=nonnull-attribute \
-fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# Sources come from the deb-src entries beside the system's apt sources.
ensure_deb_src() {
  if apt-cache showsrc libspng 2>/dev/null | grep -q '^Package:'; then return; fi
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

src_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -u -r -V | head -1; }

# Unpacks a source package once; prints its folder. The newest version first, then each older one.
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

ensure_deb_src

# spng is one C file; zlib under it stays the system's.
spng_version=$(src_version libspng)
spng_stamp="$stamps/spng-${spng_version//[:\/]/_}"
if [ ! -f "$spng_stamp" ]; then
  log "building spng $spng_version"
  dir=$(fetch libspng)
  mkdir -p "$base/build-spng"
  # shellcheck disable=SC2086
  clang $flags -c "$dir/spng/spng.c" -o "$base/build-spng/spng.o" -DSPNG_STATIC \
    2>"$base/build-spng.log" || { tail -40 "$base/build-spng.log" >&2; exit 1; }
  rm -f "$prefix/lib/libspng_static.a"
  ar rcs "$prefix/lib/libspng_static.a" "$base/build-spng/spng.o"
  cp "$dir/spng/spng.h" "$prefix/include/"
  touch "$spng_stamp"
fi

# libjpeg-turbo without its SIMD code, so every decoding path is C the fuzzer can see.
jpeg_version=$(src_version libjpeg-turbo)
jpeg_stamp="$stamps/libjpeg-turbo-${jpeg_version//[:\/]/_}"
if [ ! -f "$jpeg_stamp" ]; then
  log "building libjpeg-turbo $jpeg_version"
  dir=$(fetch libjpeg-turbo)
  rm -rf "$base/build-libjpeg-turbo"
  cmake -S "$dir" -B "$base/build-libjpeg-turbo" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_C_FLAGS="$flags" -DCMAKE_C_FLAGS_RELEASE="" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF \
    -DREQUIRE_SIMD=OFF >"$base/build-libjpeg-turbo.log" 2>&1 || { tail -40 "$base/build-libjpeg-turbo.log" >&2; exit 1; }
  # Only the libraries: the command-line tools would need the fuzzer's runtime to link.
  { cmake --build "$base/build-libjpeg-turbo" -j "$jobs" --target turbojpeg-static jpeg-static &&
    cp "$base/build-libjpeg-turbo/libturbojpeg.a" "$base/build-libjpeg-turbo/libjpeg.a" "$prefix/lib/" &&
    cp "$dir/turbojpeg.h" "$prefix/include/"; } >>"$base/build-libjpeg-turbo.log" 2>&1 ||
    { tail -40 "$base/build-libjpeg-turbo.log" >&2; exit 1; }
  touch "$jpeg_stamp"
fi

echo "$prefix"
