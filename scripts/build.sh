#!/usr/bin/env bash
# Configures into build/ when it holds no complete configuration, then builds
# what changed. A configure that failed leaves no build.ninja behind, so the
# next run configures again instead of trusting a half-written cache.
# Warnings are errors (CHICAGO_WERROR=OFF in the environment to build with
# them anyway); a build/ configured the other way is configured again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CHICAGO_BUILD_DIR:-build}
werror=${CHICAGO_WERROR:-ON}
if [[ ! -f "$build/CMakeCache.txt" || ! -f "$build/build.ninja" ]] ||
   ! grep -qE "^CHICAGO_WERROR:[A-Z]*=$werror\$" "$build/CMakeCache.txt"; then
  if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCHICAGO_WERROR=$werror"; then
    rm -f "$build/build.ninja"
    exit 1
  fi
fi
cmake --build "$build"
