#!/usr/bin/env bash
# lintian finds no error or warning in the package (its overrides each say
# why in packaging/debian/chicago-storm.lintian-overrides).
set -euo pipefail
out=${1:?usage: deb_lintian_clean.sh OUT}
command -v lintian >/dev/null || { echo "SKIP: no lintian (scripts/setup.sh installs it)"; exit 77; }
deb=$(ls "$out"/chicago-storm_*.deb)
report=$(lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if lintian --fail-on error,warning "$deb" >/dev/null 2>&1; then
  [[ -n $report ]] && echo "$report"
  echo PASS
else
  echo "$report"; echo "FAIL: lintian"; exit 1
fi
