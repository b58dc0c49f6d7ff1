#!/usr/bin/env bash
# Installs, from Debian's packages, what the Windows build and its tests need
# beyond scripts/setup.sh: the MinGW-w64 cross compiler and Wine. Only the
# Windows build asks for them; ./run.sh never does. Installs nothing when
# everything is there.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix
  wine wine64
  libgtest-dev libgmock-dev
)

exec "$(dirname "$0")/install-missing.sh" "${packages[@]}"
