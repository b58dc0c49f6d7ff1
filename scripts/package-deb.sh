#!/usr/bin/env bash
# Makes the Debian package, dist/chicago-storm_VERSION-1_ARCH.deb, with
# dpkg-buildpackage -b (debhelper, packaging/debian/), from the files of the
# work tree (those git knows and the new ones it does not ignore), in a
# folder of its own. The version is project()'s in CMakeLists.txt; the
# package's date is SOURCE_DATE_EPOCH, by default the last commit's time,
# so that two builds of one tree give the same bytes.
#
#   scripts/package-deb.sh [--out DIR] [--work DIR]
#
# --work names the folder to build in (default: a new temporary one, removed
# after); --out where the .deb goes (default dist/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/dist
work=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --out) out=$(realpath -m "$2"); shift 2 ;;
    --work) work=$(realpath -m "$2"); shift 2 ;;
    *) echo "usage: scripts/package-deb.sh [--out DIR] [--work DIR]" >&2; exit 2 ;;
  esac
done

for tool in dpkg-buildpackage dh fakeroot help2man; do
  command -v $tool >/dev/null || { echo "package-deb: $tool is missing: scripts/setup.sh installs it" >&2; exit 1; }
done
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "package-deb: no version in CMakeLists.txt's project()" >&2; exit 1; }
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
if [[ -n $(git status --porcelain) ]]; then
  echo "package-deb: the work tree has changes not committed; they are packaged as they are" >&2
fi

if [[ -z $work ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
src=$work/chicago-storm-$version
rm -rf "$src"
mkdir -p "$src" "$out"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$src"
cp -r packaging/debian "$src/debian"
# The package's changelog: this version, dated SOURCE_DATE_EPOCH; what it
# brought is in CHANGELOG.md, shipped beside it.
cat >"$src/debian/changelog" <<CHANGES
chicago-storm ($version-1) unstable; urgency=medium

  * Version $version: see /usr/share/doc/chicago-storm/changelog.gz.

 -- $(sed -n 's/^Maintainer: //p' packaging/debian/control)  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")
CHANGES

(cd "$src" && dpkg-buildpackage -b -us -uc -j"${CHICAGO_PACKAGE_JOBS:-8}" >"$work/build.log" 2>&1) || {
  tail -40 "$work/build.log" >&2
  echo "package-deb: dpkg-buildpackage failed (the log: $work/build.log)" >&2
  trap - EXIT
  exit 1
}
deb=$(ls "$work"/chicago-storm_"$version"-1_*.deb)
cp "$deb" "$out/"
echo "$out/$(basename "$deb")"
