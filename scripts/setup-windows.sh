#!/usr/bin/env bash
# Installs, from Debian's packages, what the Windows build and its tests need
# beyond scripts/setup.sh: the MinGW-w64 cross compiler, Wine, and for the
# windows under Wine a window manager, a key driver and fonts; then builds
# the static Qt for Windows into its cache (scripts/build-qt-windows.sh),
# unless it is there already. Only the Windows build asks for them;
# ./run.sh never does. Installs nothing when everything is there.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix
  libz-mingw-w64-dev  # .csv.gz rain records in the Windows programs (Debian has no MinGW liblzma: no .xz there)
  wine wine64
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools  # the host's Qt tools (moc, rcc, uic) of the same version
  fonts-wine  # Wine's own interface fonts (Tahoma and the like)
  python3-fonttools  # the Chinese faces for Wine, smoothed at every size (cmake/wine-fonts.py)
  xvfb xauth openbox xdotool  # the Windows program on a virtual display, driven by keys
  nsis  # the installer (scripts/package-windows.sh)
)

"$(dirname "$0")/install-missing.sh" "${packages[@]}"
[[ ${1-} == --no-qt ]] || "$(dirname "$0")/build-qt-windows.sh" >/dev/null
