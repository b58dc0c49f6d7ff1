#!/usr/bin/env bash
# Makes the README's picture of the long-storm patterns (docs/patterns-1440.png)
# and the typical storm it scales (docs/typical-storm-24h.csv): a made-up day
# of rain in 5-minute rows, a long wet spell with its main burst at about
# minute 1110 and a smaller one near minute 420, drawn by the program's own
# chart beside the Chicago blocks and the nested blocks of the same storm.
#
#   scripts/pattern-pictures.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

CHICAGO_BUILD_DIR=$build scripts/build.sh >/dev/null
cmake --build "$build" --target chicago-storm-pattern-pictures >/dev/null

awk 'BEGIN {
  print "minute,depth_mm"
  for (m = 0; m < 1440; m += 5) {
    t = m + 2.5
    main = 9 / (1 + ((t - 1110) / 22) ^ 2)
    second = 2.5 / (1 + ((t - 420) / 40) ^ 2)
    spell = 0.35 * exp(-((t - 900) / 320) ^ 2)
    printf "%d,%.3f\n", m, main + second + spell + 0.02
  }
}' > docs/typical-storm-24h.csv

(cd docs && "../$build/chart/chicago-storm-pattern-pictures" patterns-1440.png typical-storm-24h.csv)
echo "Saved docs/patterns-1440.png and docs/typical-storm-24h.csv"
