#!/usr/bin/env bash
# Builds the libFuzzer binary for ParseNumberText with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer into build-fuzz/, and fuzzes from the saved
# corpus. Extra arguments go to libFuzzer, e.g.
#   fuzz/run.sh -runs=10000000
#   fuzz/run.sh -max_total_time=600 -jobs=2 -workers=2
# New inputs are written to build-fuzz/corpus, never into the repository;
# copy an input into fuzz/corpus by hand when it is worth keeping.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CHICAGO_FUZZ_BUILD:-$root/build-fuzz}"

# clang and its fuzzer runtime, from Debian's packages, when missing.
need=()
for p in clang libclang-rt-dev cmake ninja-build; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
  sudo=(); [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCHICAGO_BUILD_UI=OFF -DCHICAGO_BUILD_TESTS=OFF -DCHICAGO_BUILD_BENCH=OFF \
  -DCHICAGO_LIBFUZZER=ON >/dev/null
cmake --build "$build" --target parse_number_fuzz

mkdir -p "$build/corpus"
cd "$build"
exec ./fuzz/parse_number_fuzz -dict="$root/fuzz/number_text.dict" -max_len=512 \
  "$@" "$build/corpus" "$root/fuzz/corpus"
