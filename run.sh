#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
if [[ -x build/ui/chicago-storm ]]; then
  exec build/ui/chicago-storm "$@"
fi
echo "The windows are not built yet; starting the command-line front end instead." >&2
exec build/cli/chicago-storm-cli "$@"
