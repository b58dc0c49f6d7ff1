#!/usr/bin/env bash
# Makes the Windows download and its corresponding source, in dist/:
#   chicago-storm-VERSION-windows-x64.zip   the three programs (stripped), a
#       README in Chinese and English, the user guide (F1), the examples
#       (formula files, fit tables, records, models), the GPL-3.0 text and the notices
#       of the third-party parts the static build contains
#   chicago-storm-VERSION-windows-x64-setup.exe  the installer of the same
#       files (per user, Start menu, "Open with" for .toml, uninstaller)
#   chicago-storm-VERSION-source.tar.xz     the project at the commit built,
#       the Qt sources and patches the programs were built from, the scripts
# then unpacks the zip into a fresh Wine prefix and starts both programs
# from it (skipped with --no-check, or where Wine or Xvfb is missing).
#
#   scripts/package-windows.sh [--no-check]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
check=true
[[ ${1-} == --no-check ]] && check=false

scripts/install-missing.sh zip unzip xz-utils nsis
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "package-windows: the work tree has uncommitted changes; the source archive holds the last commit" >&2
fi
scripts/build-windows.sh --target chicago-storm chicago-storm-cli chicago-storm-fit chicago-storm-user-guide
qt_sources=$(scripts/build-qt-windows.sh --sources)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
[[ -n $version ]] || { echo "package-windows: no version in build-windows/CMakeCache.txt" >&2; exit 1; }
commit=$(git rev-parse HEAD)
stamp=$(git log -1 --format=%ct)
name=chicago-storm-$version-windows-x64
source_name=chicago-storm-$version-source

mkdir -p dist
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Windows' Notepad shows these as text: CR LF line ends, UTF-8 with a BOM.
windows_text() {  # source destination
  { printf '\xef\xbb\xbf'; sed -e "s/@VERSION@/$version/g" -e 's/\r$//' -e 's/$/\r/' "$1"; } >"$2"
}

# The licence texts of the third-party parts, from the very sources built.
qt_file() {  # tarball-name path-inside: prints the file
  local tarball
  tarball=$(grep -F "/$1" <<<"$qt_sources" | head -1)
  tar -xJf "$tarball" --wildcards -O "*/$2"
}
notices() {
  cat packaging/windows/THIRD-PARTY-NOTICES.txt
  section() { printf '\n\n==== %s ====\n\n' "$1"; }
  section "Qt Base and Qt Svg: LGPL-3.0-only"; qt_file qt6-base_ LICENSES/LGPL-3.0-only.txt
  section "Qt Charts, Qt Base and Qt Svg: GPL-3.0-only"; qt_file qt6-base_ LICENSES/GPL-3.0-only.txt
  section "Qt: the Qt GPL exception 1.0"; qt_file qt6-base_ LICENSES/Qt-GPL-exception-1.0.txt
  section "FreeType: the FreeType License (FTL)"; qt_file qt6-base_ src/3rdparty/freetype/docs/FTL.TXT 2>/dev/null ||
    qt_file qt6-base_ src/3rdparty/freetype/LICENSE.txt
  section "HarfBuzz"; qt_file qt6-base_ src/3rdparty/harfbuzz-ng/COPYING
  section "libpng"; qt_file qt6-base_ src/3rdparty/libpng/LICENSE
  section "zlib"; qt_file qt6-base_ src/3rdparty/zlib/LICENSE
  section "PCRE2"; qt_file qt6-base_ src/3rdparty/pcre2/LICENCE
  section "double-conversion"; qt_file qt6-base_ src/3rdparty/double-conversion/LICENSE
  section "md4c"; qt_file qt6-base_ src/3rdparty/md4c/LICENSE.md
  section "TinyCBOR"; qt_file qt6-base_ src/3rdparty/tinycbor/LICENSE
  section "BLAKE2"; qt_file qt6-base_ src/3rdparty/blake2/COPYING
  section "MinGW-w64 winpthreads"; cat packaging/windows/winpthreads-COPYING.txt
  # chicago-storm-fit.exe: Eigen (MPL-2.0, its source is Debian's
  # libeigen3-dev, in the source archive's build recipe) and Boost.Math
  # (BSL-1.0), header-only.
  section "Eigen (chicago-storm-fit.exe): MPL-2.0"; cat /usr/share/doc/libeigen3-dev/copyright
  section "Boost.Math (chicago-storm-fit.exe): BSL-1.0"
  awk '/^License: BSL-1.0$/{p=1; buf=$0 "\n"; next} p && /^ /{buf=buf $0 "\n"; next}
       p{ if (length(buf)>500) {printf "%s", buf; exit} p=0; buf=""}' /usr/share/doc/libboost1.74-dev/copyright
  section "WenQuanYi Micro Hei: Debian's copyright file"; cat /usr/share/doc/fonts-wqy-microhei/copyright
  section "WenQuanYi Micro Hei: the Apache License 2.0"; cat /usr/share/common-licenses/Apache-2.0
}

# --- the zip -------------------------------------------------------------------
stage=$work/$name
mkdir -p "$stage"
for exe in ui/chicago-storm.exe cli/chicago-storm-cli.exe fit_cli/chicago-storm-fit.exe; do
  x86_64-w64-mingw32-strip -o "$stage/$(basename $exe)" "build-windows/$exe"
done
windows_text packaging/windows/README-Windows.txt "$stage/README-Windows.txt"
# Beside the program, where 帮助 (F1) looks for it.
cp build-windows/ui/chicago-storm-guide.html "$stage/"
mkdir -p "$stage/examples"
cp -r examples/. "$stage/examples/"
windows_text LICENSE "$stage/LICENSE.txt"
notices >"$work/notices.txt"
windows_text "$work/notices.txt" "$stage/THIRD-PARTY-NOTICES.txt"
find "$stage" -exec touch -d "@$stamp" {} +
rm -f "dist/$name.zip"
(cd "$work" && zip -X -q -r -9 "$root/dist/$name.zip" "$name")

# --- the installer, of the zip's files (packaging/windows/chicago-storm.nsi) ----
setup=chicago-storm-$version-windows-x64-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$root/dist/$setup" \
  -DICON="$root/ui/icons/chicago-storm.ico" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
  packaging/windows/chicago-storm.nsi

# --- the corresponding source --------------------------------------------------
src=$work/$source_name
mkdir -p "$src/third-party/qt"
git archive --format=tar "$commit" | tar -x -C "$src"
cp $qt_sources "$src/third-party/qt/"
cat >"$src/third-party/qt/README.txt" <<EOF
The sources of the Qt $(basename "$(grep -F qt6-base_ <<<"$qt_sources" | head -1)" | sed 's/^qt6-base_\([0-9.]*\).*/\1/') the Windows programs of commit $commit
were built from, by scripts/build-qt-windows.sh (its comments tell the
recipe; copy these files into a folder named by CHICAGO_QT_SOURCES, or into
its cache's sources/ folder, to build from them):
$(cd "$src/third-party/qt" && sha256sum $(basename -a $qt_sources))
qtbase is Debian's qt6-base 6.4.2+dfsg-10 (its security patches, named
cve-* in the debian.tar.xz, are applied); qtsvg gets the CVE-2023-32573
patch.
EOF
tar --sort=name --mtime="@$stamp" --owner=0 --group=0 --numeric-owner -C "$work" -cf - "$source_name" |
  xz -T0 -6 >"dist/$source_name.tar.xz"
ls -l "dist/$name.zip" "dist/$setup" "dist/$source_name.tar.xz"

# --- the zip in a fresh Wine prefix -------------------------------------------
$check || exit 0
for tool in wine xvfb-run xdotool unzip; do
  command -v $tool >/dev/null || { echo "package-windows: the zip is not checked: no $tool"; exit 0; }
done
unzip -q "dist/$name.zip" -d "$work/unpacked"
for shipped in chicago-storm-guide.html examples/formulas/suzhou-2025.toml examples/fit/suzhou-2025-mm-per-min.csv; do
  [[ -s $work/unpacked/$name/$shipped ]] || { echo "package-windows: the zip lacks $shipped" >&2; exit 1; }
done
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
wine wineboot --init >/dev/null 2>&1
cd "$work/unpacked/$name"
out=$(wine ./chicago-storm-cli.exe --version </dev/null 2>&1)
echo "package-windows: from the zip, chicago-storm-cli.exe --version: $out"
wine ./chicago-storm-cli.exe 1000 10 1 0.5 10 10 0.4 </dev/null >/dev/null
out=$(wine ./chicago-storm-fit.exe --version </dev/null 2>&1)
echo "package-windows: from the zip, chicago-storm-fit.exe --version: $out"
[[ -s raindata.txt ]] || { echo "package-windows: the command line from the zip wrote no raindata.txt" >&2; exit 1; }
# The window program in a session of its own, started on the display.
wineserver -w
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
  wine ./chicago-storm.exe </dev/null >/dev/null 2>&1 &
  app=$!
  id=
  for ((i = 0; i < 900; ++i)); do
    sleep 0.1
    id=$(xdotool search --onlyvisible --name "^芝加哥雨型生成器\$" 2>/dev/null | head -1)
    [[ -n $id ]] && break
  done
  if [[ -n $id ]]; then
    echo "package-windows: from the zip, chicago-storm.exe opened its window"
    status=0
  else
    echo "package-windows: chicago-storm.exe from the zip opened no window" >&2
    status=1
  fi
  kill $app 2>/dev/null
  wineserver -k 2>/dev/null
  exit $status
'
wineserver -k 2>/dev/null || true

# The pictures, the report and the windows from the zip, in the same fresh
# prefix (Wine's own fonts only): the report's text read back, the picture's
# title inked, and the windows saved as pictures into docs/ to be looked at.
cd "$root"
CHICAGO_BUILD_DIR=build scripts/build.sh >/dev/null
cmake --build build --target grab_screen picture_ink >/dev/null
scripts/check-zip-wine.sh "$work/unpacked/$name" docs build/tests/windows/grab_screen build/tests/windows/picture_ink
# The installer in a fresh prefix of its own: install, run, uninstall.
tests/packaging/windows_installer.sh "dist/$setup" build/cli/chicago-storm-cli ||
  { [[ $? -eq 77 ]] || exit 1; }
