#!/usr/bin/env bash
# scripts/build.sh after a configure that failed: once the CMakeLists.txt is
# mended, the next build configures again and succeeds, without anyone
# touching the build folder. Runs the real script on a one-target project.
set -euo pipefail
script=${1:?usage: build_after_failed_configure.sh path/to/scripts/build.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
cp "$script" "$work/scripts/build.sh"

cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(Probe LANGUAGES NONE)
find_package(SurelyNotAPackageAnywhere REQUIRED)
CMAKE
if "$work/scripts/build.sh" >"$work/first.log" 2>&1; then
  echo "FAIL: the broken configure was reported as a success"; exit 1
fi

cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(Probe LANGUAGES NONE)
add_custom_target(probe ALL COMMAND ${CMAKE_COMMAND} -E touch probe.done)
CMAKE
if ! "$work/scripts/build.sh" >"$work/second.log" 2>&1; then
  echo "FAIL: the build after the mend failed:"; cat "$work/second.log"; exit 1
fi
[[ -f "$work/build/probe.done" ]] || { echo "FAIL: the mended project was not built"; exit 1; }
echo "PASS"
