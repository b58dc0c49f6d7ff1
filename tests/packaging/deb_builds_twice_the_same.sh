#!/usr/bin/env bash
# scripts/package-deb.sh twice, in two folders of different names, with one
# SOURCE_DATE_EPOCH: the two .deb files are the same bytes. Leaves the
# package in OUT for the tests that check and install it.
set -euo pipefail
source=${1:?usage: deb_builds_twice_the_same.sh SOURCE OUT}
out=${2:?usage: deb_builds_twice_the_same.sh SOURCE OUT}
for tool in dpkg-buildpackage dh fakeroot help2man; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool (scripts/setup.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"
export SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct)
export CHICAGO_PACKAGE_JOBS=4
"$source/scripts/package-deb.sh" --out "$work/first" --work "$work/a" >"$work/log1" 2>&1 &
first=$!
"$source/scripts/package-deb.sh" --out "$work/second" --work "$work/build-two" >"$work/log2" 2>&1 ||
  { cat "$work/log2"; echo "FAIL: the second build"; exit 1; }
wait $first || { cat "$work/log1"; echo "FAIL: the first build"; exit 1; }
one=$(ls "$work"/first/chicago-storm_*.deb)
two=$(ls "$work"/second/chicago-storm_*.deb)
if ! cmp -s "$one" "$two"; then
  echo "FAIL: the two builds differ:"
  command -v diffoscope >/dev/null && diffoscope "$one" "$two" | head -60
  diff <(dpkg-deb -c "$one") <(dpkg-deb -c "$two") | head -20
  exit 1
fi
cp "$one" "$out/"
echo "PASS: $(basename "$one"), $(stat -c %s "$one") bytes, twice"
