#!/usr/bin/env bash
# Takes the pictures of the two windows for the README (docs/*.png): starts
# the program's windows on a virtual X display at 96 dpi under a small
# window manager, types a storm, presses the button and saves both windows
# with their title bars, the result window's context menu and export
# dialog, and a chart saved from it as PNG and PDF (the PDF's page as a
# PNG too); then the whole of a 1366 x 768 screen at a scale factor of 1.25
# with the result window open; and the formula files' menu and dialogs
# (ui/formula_screenshots.cpp); the windows and dialogs once more in
# English, in docs/en/. Needs xvfb, openbox and poppler-utils
# (installs them when missing, as root or through sudo).
#
#   scripts/screenshots.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

scripts/install-missing.sh xvfb xauth openbox poppler-utils

CHICAGO_BUILD_DIR=$build scripts/build.sh
cmake --build "$build" --target chicago-storm-screenshots chicago-storm-formula-screenshots

out=$PWD/docs
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=$PWD/$build/ui/chicago-storm-screenshots
formula_tool=$PWD/$build/ui/chicago-storm-formula-screenshots
formula=examples/formulas/shenzhen-2024-west.toml

cd "$work"
shoot() {  # SCREEN SCALE [SCREEN-NAME]
  xvfb-run -a -s "-screen 0 ${1}x24 -dpi 96" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$1 "$0" "$2" $3
    status=$?
    kill $wm 2>/dev/null || true
    exit $status
  ' "$tool" "$2" "$out" "${3:-}"
}
shoot 1024x768 1
# The formula files' dialogs, the file named as from the project's folder.
mkdir -p "$(dirname "$formula")"
cp "$OLDPWD/$formula" "$formula"
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  QT_QPA_PLATFORM=xcb "$0" "$1" "$2"
  status=$?
  kill $wm 2>/dev/null || true
  exit $status
' "$formula_tool" "$out" "$formula"
pdftoppm -png -r 96 -singlefile "$out/saved-chart.pdf" "$out/saved-chart-pdf"
shoot 1366x768 1.25 1366x768-at-1.25
# The same windows and dialogs in English (语言 / Language), in docs/en/.
mkdir -p "$out/en"
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  CHICAGO_SCREENSHOT_LANGUAGE=en QT_QPA_PLATFORM=xcb "$0" "$1"
  status=$?
  kill $wm 2>/dev/null || true
  exit $status
' "$tool" "$out/en"
rm -f "$out/en/raindata.txt" "$out/en/saved-chart.pdf"
echo "Saved the pictures in $out"
