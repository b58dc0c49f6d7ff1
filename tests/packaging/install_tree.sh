#!/usr/bin/env bash
# cmake --install puts every file under its GNU install folder, and the
# installed programs find what they load beside them (the picture module in
# lib/chicago-storm, the face in share/chicago-storm) from any prefix.
set -euo pipefail
build=${1:?usage: install_tree.sh BUILD VERSION}
version=${2:?usage: install_tree.sh BUILD VERSION}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
expected='bin/chicago-storm
bin/chicago-storm-cli
bin/chicago-storm-fit
lib/chicago-storm/chicago-storm-plot.so
share/applications/chicago-storm.desktop
share/bash-completion/completions/chicago-storm
share/bash-completion/completions/chicago-storm-cli
share/bash-completion/completions/chicago-storm-fit
share/chicago-storm/fonts/wqy-microhei.ttc
share/doc/chicago-storm/CHANGELOG.md
share/doc/chicago-storm/README.md
share/doc/chicago-storm/chicago-storm-guide.html
share/doc/chicago-storm/examples/fit/suzhou-2025-mm-per-min.csv
share/doc/chicago-storm/examples/fit/synthetic-annual-maxima.csv
share/doc/chicago-storm/examples/formulas/shenzhen-2024-west.toml
share/doc/chicago-storm/examples/formulas/suzhou-2025-as-band.toml
share/doc/chicago-storm/examples/formulas/suzhou-2025.toml
share/doc/chicago-storm/examples/records/README.md
share/doc/chicago-storm/examples/records/goerlitz-01684-5min-1991-2020.csv.xz
share/doc/chicago-storm/examples/swmm/two-catchments.inp
share/icons/hicolor/256x256/apps/chicago-storm.png
share/icons/hicolor/32x32/apps/chicago-storm.png
share/icons/hicolor/scalable/apps/chicago-storm.svg
share/man/man1/chicago-storm-cli.1
share/man/man1/chicago-storm-fit.1
share/man/man1/chicago-storm.1
share/metainfo/chicago-storm.metainfo.xml'
got=$(cd "$work/prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [[ $got != "$(LC_ALL=C sort <<<"$expected")" ]]; then
  echo "FAIL: the installed files differ from the list:"
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$got") || true
  exit 1
fi
for program in chicago-storm chicago-storm-cli chicago-storm-fit; do
  got=$("$work/prefix/bin/$program" --version)
  [[ $got == "$program $version" ]] || { echo "FAIL: installed $program --version gave '$got'"; exit 1; }
done
grep -q "release version=\"$version\"" "$work/prefix/share/metainfo/chicago-storm.metainfo.xml" ||
  { echo "FAIL: the AppStream data has no release $version"; exit 1; }
# The picture needs the module, found from the installed program's folder.
mkdir "$work/run"
(cd "$work/run" && QT_QPA_PLATFORM=offscreen "$work/prefix/bin/chicago-storm-cli" --plot storm.png \
   1000 10 1 0.5 10 10 0.4 >/dev/null) || { echo "FAIL: the installed program draws no picture"; exit 1; }
[[ $(head -c 4 "$work/run/storm.png" | od -An -tx1 | tr -d ' ') == 89504e47 ]] ||
  { echo "FAIL: storm.png is no PNG"; exit 1; }
echo PASS
