#!/usr/bin/env bash
# Builds the Windows tests and runs them under Wine, when the MinGW-w64 cross
# compiler and Wine are on this machine (scripts/setup-windows.sh installs
# them). Arguments go to ctest.
# Exit status: 0 all passed, 1 a build or a test failed, 77 skipped because
# the tools are missing (one line on standard output says which).
set -uo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing+=("the MinGW-w64 cross compiler (g++-mingw-w64-x86-64-posix)")
# Debian's plain `wine` is a wrapper that needs the wine64 (or wine32) loader.
wine_runs=false
for w in /usr/lib/wine/wine64 wine64 wine; do
  if command -v "$w" >/dev/null 2>&1 && "$w" --version >/dev/null 2>&1; then
    wine_runs=true
    break
  fi
done
$wine_runs || missing+=("Wine (wine, wine64)")
[[ -f /usr/src/googletest/CMakeLists.txt ]] || missing+=("the GoogleTest sources (libgtest-dev)")
if [[ ${#missing[@]} -gt 0 ]]; then
  list=$(printf '%s, ' "${missing[@]}")
  echo "Windows tests skipped: ${list%, } not installed; scripts/setup-windows.sh installs them."
  exit 77
fi

scripts/build-windows.sh || exit 1
ctest --test-dir build-windows --output-on-failure "$@" || exit 1
