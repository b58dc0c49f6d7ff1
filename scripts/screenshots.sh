#!/usr/bin/env bash
# Takes the pictures of the two windows for the README (docs/*.png): starts
# the program's windows on a virtual X display at 96 dpi under a small
# window manager, types a storm, presses the button and saves both windows
# with their title bars. Needs xvfb and openbox (installs them when missing,
# as root or through sudo).
#
#   scripts/screenshots.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

scripts/install-missing.sh xvfb xauth openbox

CHICAGO_BUILD_DIR=$build scripts/build.sh
cmake --build "$build" --target chicago-storm-screenshots

out=$PWD/docs
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=$PWD/$build/ui/chicago-storm-screenshots

cd "$work"
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  QT_QPA_PLATFORM=xcb "$0" "$1"
  status=$?
  kill $wm 2>/dev/null || true
  exit $status
' "$tool" "$out"
echo "Saved $out/parameter-window.png and $out/result-window.png"
