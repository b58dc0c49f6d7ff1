#!/usr/bin/env bash
# Runs bench_result_form on a virtual X server (Xvfb, 96 dpi) under the
# openbox window manager, as the windows meet a real desktop.
#
#   bench/ui/run_under_x.sh [BUILD_DIR] [T ...]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
shift || true
for tool in xvfb-run openbox; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: xvfb, openbox)" >&2; exit 1; }
done
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  QT_QPA_PLATFORM=xcb "$@"
  status=$?
  kill $wm 2>/dev/null || true
  exit $status
' bench "$PWD/$build/bench/ui/bench_result_form" "$@"
