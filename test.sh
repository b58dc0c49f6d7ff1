#!/usr/bin/env bash
# Sets up, builds and runs every test: the Linux ones, then the Windows ones
# under Wine where the cross compiler and Wine are installed (where they are
# not, one line says so and the Windows tests count as skipped, not passed),
# then the agreement of the two programs, once the .exe is fresh.
set -uo pipefail
cd "$(dirname "$0")"
scripts/setup.sh || exit 1
scripts/build.sh || exit 1
status=0
ctest --test-dir build --output-on-failure -j "$(nproc)" -E '^Windows\.' "$@" || status=1
scripts/test-windows.sh -j "$(nproc)"
case $? in
  0) ;;
  77) echo "Windows tests: SKIPPED" ;;
  *) status=1 ;;
esac
ctest --test-dir build --output-on-failure -R '^Windows\.' || status=1
exit $status
