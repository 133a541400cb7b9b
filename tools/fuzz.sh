#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, a project of their own under fuzz/) and runs each one on its
# seed corpus for a while. Usage: tools/fuzz.sh [SECONDS_EACH] [HARNESS...]   (default 60; all)
# New inputs go to build/fuzz/work/<name>; the checked-in corpus is only read. A crash leaves its
# input in build/fuzz/crashes/<name>/ and makes the script fail.
# The mutations follow a fixed seed (DEUCE_FUZZ_SEED, default 1) so that a CI run can be repeated
# exactly, and a slower machine only walks a shorter part of the same path; DEUCE_FUZZ_SEED=0 picks
# a fresh seed each run, for hunting.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
seed=${DEUCE_FUZZ_SEED:-1}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(feed scene picture)

# clang, its libFuzzer runtime and what unpacks Debian's sources; the game's own packages come from
# tools/packages.txt.
need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed" || need+=(libclang-rt-14-dev)
# apt-get source unpacks the decoders' sources with it (tools/fuzz_deps.sh).
command -v dpkg-source >/dev/null 2>&1 || need+=(dpkg-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq >&2
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >&2
fi

build=${DEUCE_FUZZ_BUILD:-$here/build/fuzz}
assets=${DEUCE_FUZZ_ASSETS:-$here/build/release/assets}
# The picture decoders with the fuzzer's coverage, built once and kept outside the clone
# (DEUCE_FUZZ_DEPS, default ~/.cache/deuce/fuzz-deps).
deps=$("$here/tools/fuzz_deps.sh" | tail -1)
if [ ! -f "$build/build.ninja" ] || ! grep -q "DEUCE_FUZZ_DEPS:PATH=$deps\$" "$build/CMakeCache.txt"; then
  cmake -S "$here/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DDEUCE_FUZZ_ASSETS="$assets" -DDEUCE_FUZZ_DEPS="$deps" >&2
fi
targets=()
for h in "${harnesses[@]}"; do targets+=("${h}_fuzz"); done
cmake --build "$build" -j "${DEUCE_JOBS:-$(nproc)}" --target "${targets[@]}" >&2

# Extra seeds that change with the game: the scene files as they are now.
extra_seeds() {
  case "$1" in
    scene) echo "$here/assets/scenes" ;;
    feed) echo "$here/assets/promo" ;;
  esac
}

status=0
for h in "${harnesses[@]}"; do
  work="$build/work/$h"
  crashes="$build/crashes/$h"
  mkdir -p "$work" "$crashes"
  seeds=("$here/fuzz/corpus/$h")
  extra=$(extra_seeds "$h")
  [ -n "$extra" ] && [ -d "$extra" ] && seeds+=("$extra")
  echo "fuzz: $h for ${seconds}s (seed $seed)" >&2
  # -rss_limit_mb: a 2 GB ceiling catches runaway allocations; -timeout: a hang is a finding too.
  if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/${h}_fuzz" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$work" "${seeds[@]}" 2>"$build/$h.log"; then
    echo "fuzz: $h FAILED; the input is in $crashes, the report in $build/$h.log" >&2
    tail -n 60 "$build/$h.log" >&2
    status=1
  else
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$h.log" >&2 || true
  fi
done
exit $status
