#!/usr/bin/env bash
# The menu entry and the AppStream data pass their validators, and the
# AppStream release is this version.
set -euo pipefail
source=${1:?usage: linux_data_valid.sh SOURCE BUILD VERSION}
build=${2:?}
version=${3:?}
for tool in desktop-file-validate appstreamcli; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool (scripts/setup.sh installs it)"; exit 77; }
done
desktop-file-validate "$source/packaging/linux/chicago-storm.desktop"
appstreamcli validate --no-net "$build/packaging/chicago-storm.metainfo.xml"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$build/packaging/chicago-storm.metainfo.xml" ||
  { echo "FAIL: no AppStream release $version"; exit 1; }
echo PASS
