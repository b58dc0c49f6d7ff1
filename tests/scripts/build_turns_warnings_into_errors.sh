#!/usr/bin/env bash
# scripts/build.sh builds with warnings as errors, also in a build folder
# that was configured without them before. Runs the real script on a
# one-target project that records the setting it was configured with.
set -euo pipefail
script=${1:?usage: build_turns_warnings_into_errors.sh path/to/scripts/build.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
cp "$script" "$work/scripts/build.sh"
cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(Probe LANGUAGES NONE)
option(CHICAGO_WERROR "Treat warnings as errors" OFF)
add_custom_target(probe ALL COMMAND ${CMAKE_COMMAND} -E echo ${CHICAGO_WERROR} > werror.txt)
CMAKE

check() {  # what the build must have recorded
  if ! env -u CHICAGO_WERROR CHICAGO_BUILD_DIR= "$work/scripts/build.sh" >"$work/log" 2>&1; then
    echo "FAIL: the build failed:"; cat "$work/log"; exit 1
  fi
  local got; got=$(tr -d '[:space:]' < "$work/build/werror.txt")
  [[ $got == "$1" ]] || { echo "FAIL: built with CHICAGO_WERROR=$got, expected $1"; exit 1; }
}

check ON  # a fresh build folder
rm -rf "$work/build"
cmake -S "$work" -B "$work/build" -G Ninja -DCHICAGO_WERROR=OFF >/dev/null
cmake --build "$work/build" >/dev/null
check ON  # a build folder configured without
echo "PASS"
