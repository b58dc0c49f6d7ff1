#!/usr/bin/env bash
# Configures into build/ when it holds no complete configuration, then builds
# what changed. A configure that failed leaves no build.ninja behind, so the
# next run configures again instead of trusting a half-written cache.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CHICAGO_BUILD_DIR:-build}
if [[ ! -f "$build/CMakeCache.txt" || ! -f "$build/build.ninja" ]]; then
  if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release; then
    rm -f "$build/build.ninja"
    exit 1
  fi
fi
cmake --build "$build"
