#!/usr/bin/env bash
# Builds the Windows programs and tests into build-windows/ with the
# MinGW-w64 cross compiler, installing it and Wine first when they are
# missing. Extra arguments go to the build (e.g. --target test_storm).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-windows.sh

build=build-windows
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
# Configure when there is no complete configuration: no cache, no build
# files (an interrupted configure), or a cache made without the toolchain.
if [[ ! -f $build/CMakeCache.txt || ! -f $build/build.ninja ]] ||
   ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" $build/CMakeCache.txt; then
  rm -f $build/CMakeCache.txt
  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
fi
# The tests are listed by running them under Wine during the build; create
# the Wine prefix once, before several of them start together.
if [[ -x $build/wine-run.sh ]]; then
  $build/wine-run.sh --init
fi
cmake --build $build "$@"
