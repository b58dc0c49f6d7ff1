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

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These Debian packages are missing and I cannot install them without root or sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
