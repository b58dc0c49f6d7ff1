#!/usr/bin/env bash
# Builds the Windows programs and tests into build-windows/ with the
# MinGW-w64 cross compiler and the static Qt for Windows, installing the
# compiler and Wine and building Qt into its cache first when they are
# missing (scripts/setup-windows.sh). Extra arguments go to the build
# (e.g. --target test_storm).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-windows.sh --no-qt
qt=$(scripts/build-qt-windows.sh)

build=build-windows
toolchain="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
# Configure when there is no complete configuration: no cache, no build
# files (an interrupted configure), or a cache made with another toolchain
# (another Qt, or none).
if [[ ! -f $build/CMakeCache.txt || ! -f $build/build.ninja ]] ||
   ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" $build/CMakeCache.txt; then
  rm -f $build/CMakeCache.txt
  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
fi
# The tests are listed by running them under Wine during the build; create
# the Wine prefix once, before several of them start together.
if [[ -x $build/wine-run.sh ]]; then
  $build/wine-run.sh --init
fi
cmake --build $build "$@"
