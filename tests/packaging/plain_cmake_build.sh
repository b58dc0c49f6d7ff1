#!/usr/bin/env bash
# The build a CMake user types works with the default generator (Unix
# Makefiles), which, unlike Ninja, makes no folder for a command's output:
# a fresh folder, the translations and the command line, which then runs.
set -euo pipefail
source=${1:?usage: plain_cmake_build.sh SOURCE VERSION}
version=${2:?usage: plain_cmake_build.sh SOURCE VERSION}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cmake -S "$source" -B "$work/build" -G "Unix Makefiles" \
     -DCHICAGO_BUILD_TESTS=OFF -DCHICAGO_BUILD_BENCH=OFF >"$work/log" 2>&1; then
  cat "$work/log"; echo "FAIL: configuring with Unix Makefiles"; exit 1
fi
if ! cmake --build "$work/build" -j4 --target chicago_translations chicago-storm-cli >"$work/log" 2>&1; then
  tail -30 "$work/log"; echo "FAIL: building with Unix Makefiles"; exit 1
fi
for qm in chicago-storm-window_zh_CN.qm chicago-storm_zh_CN.qm; do
  [[ -s $work/build/ui/translations/$qm ]] || { echo "FAIL: no ui/translations/$qm"; exit 1; }
done
got=$("$work/build/cli/chicago-storm-cli" --version)
[[ $got == "chicago-storm-cli $version" ]] || { echo "FAIL: --version gave '$got'"; exit 1; }
(cd "$work" && build/cli/chicago-storm-cli 1000 10 1 0.5 10 10 0.4 >/dev/null)
[[ $(wc -l <"$work/raindata.txt") -eq 11 ]] || { echo "FAIL: raindata.txt is not minutes 0 to 10"; exit 1; }
echo PASS
