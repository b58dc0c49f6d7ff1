#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Installs nothing when everything is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev qt6-svg-dev libgl-dev
  libqt6opengl6-dev  # Qt Charts' CMake files need Qt6OpenGL, which qt6-charts-dev does not pull in
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-zenhei xvfb xauth
  fonts-wqy-microhei     # the program's own Chinese face, carried beside it and in the Windows programs
  qt6-l10n-tools         # lrelease: the programs' translations (.ts) into .qm
  qt6-translations-l10n  # Qt's own Chinese (qtbase_zh_CN.qm), for its file dialogs and buttons
  gettext                # msgfmt: the command line's messages in Chinese
  python3-pandas  # the test that reads the CSV export as pandas does
  poppler-utils   # the tests that read the design report back (pdftotext, pdffonts, pdfinfo)
  libeigen3-dev libboost-dev  # the fitting's Levenberg-Marquardt and distributions (header-only)
  python3-scipy   # the fitting tests' independent quantiles
  libtomlplusplus-dev  # the formula files (header-only, so the Windows build uses the same headers)
  libdragonbox-dev     # the shortest digits of the exported numbers (header-only, as toml++)
  strace          # the commit tests kill the program at each of its system calls
  clang libclang-rt-dev  # the readers' fuzz targets (libFuzzer), which scripts/sanitize.sh runs
  liblzma-dev zlib1g-dev  # rain records packed as .csv.xz and .csv.gz
  # the Debian package and its checks (scripts/package-deb.sh, tests/packaging)
  debhelper dpkg-dev fakeroot lintian help2man desktop-file-utils appstream bash-completion
  man-db debootstrap
)

# --list prints the list, for the package check of the tests.
if [[ "${1:-}" == --list ]]; then
  echo "${packages[*]}"
  exit 0
fi

exec "$(dirname "$0")/install-missing.sh" "${packages[@]}"
