#!/usr/bin/env bash
# Builds the static Qt 6.4.2 for 64-bit Windows (MinGW-w64) that the Windows
# programs link: Core, Gui, Widgets, the windows and offscreen platform
# plugins, the vista style, Test, Svg and Charts, nothing else. It is
# installed into a cache outside the work tree, in a folder named by a hash
# of the recipe (sources, flags, compiler, toolchain), and reused from there
# while the recipe is unchanged; the build trees are removed once installed.
#
#   scripts/build-qt-windows.sh                 build (or reuse), print the prefix
#   scripts/build-qt-windows.sh --prefix        print the prefix, build nothing
#   scripts/build-qt-windows.sh --sources       print the source files the recipe uses
#   scripts/build-qt-windows.sh --pack [DIR]    build (or reuse), then pack the installed Qt into
#                                               DIR (default: the cache) as
#                                               qt-6.4.2-mingw-w64-<hash>.tar.xz; print its path
#
# Where CHICAGO_QT_SOURCES holds qt-6.4.2-mingw-w64-<hash>.tar.xz for this
# recipe's hash (a --pack of the same recipe, on any machine), it is
# unpacked into the cache instead of building. Two runs at once take turns
# (a lock in the cache): the second reuses what the first installed. No
# path of the building machine is written into the Qt it installs: the
# sources are compiled with their build folder mapped away
# (-ffile-prefix-map), Qt is configured for a fixed prefix and installed
# into the cache (it finds itself where it lies), and the installed
# description files (.prl, .pri, the CMake files) name no build folder,
# cache or work tree. So the same recipe gives the same Qt in any folder.
#
# Environment:
#   CHICAGO_QT_CACHE    the cache (default ${XDG_CACHE_HOME:-~/.cache}/chicago-storm)
#   CHICAGO_QT_SOURCES  a folder holding qtsvg- and qtcharts-everywhere-src-6.4.2.tar.xz
#                       (default ../shared/third-party where it exists)
#   CHICAGO_QT_JOBS     parallel compile jobs (default: the number of cores)
#
# Sources, each checked against its SHA-256 below: qtbase from Debian's
# qt6-base 6.4.2+dfsg-10 (apt-get source, through a private apt
# configuration whose deb-src entries mirror this machine's deb entries;
# the machine's own configuration is not touched), with Debian's security
# patches; qtsvg and qtcharts from the folder above, else from apt-get
# source of qt6-svg 6.4.2-2 and qt6-charts 6.4.2-3, else from Qt's release
# archive (Debian's .orig tarballs are Qt's release tarballs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
qt_version=6.4.2
cache=${CHICAGO_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chicago-storm}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${CHICAGO_QT_JOBS:-$(nproc)}
if [[ -z ${CHICAGO_QT_SOURCES-} && -d $root/../shared/third-party ]]; then
  CHICAGO_QT_SOURCES=$(cd "$root/../shared/third-party" && pwd)
fi

say() { printf 'build-qt-windows: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }

# --- the sources ------------------------------------------------------------
# name|sha256 of every file a recipe may use.
declare -A sha=(
  [qt6-base_6.4.2+dfsg.orig.tar.xz]=4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e
  [qt6-base_6.4.2+dfsg-10.debian.tar.xz]=d1a2621b1acb1606db7274ccdb96654564cea04af836c5b86da94e150714d16c
  [qtsvg-everywhere-src-6.4.2.tar.xz]=2d3c09923e2aafb55e460b7a8342a7059642e22d5e8f206314cb3c38629ff4a7
  [qtsvg-6.4.2-CVE-2023-32573.patch]=e9432b50a5c0f9f916ecc86b11091219f55b6e098dee6571579a6e8eaa248d38
  [qtcharts-everywhere-src-6.4.2.tar.xz]=e3686c776025ca22f2a3a31d6940a06089502854a50c6d46648aa7cb05e0fa07
  [qt6-svg_6.4.2.orig.tar.xz]=b746af3cb1793621d8ed7eae38d9ad5a15541dc2742031069f2ae3fe87590314
  [qt6-charts_6.4.2.orig.tar.xz]=a1a7c0e08c8870cf97d1c3a2eb3f37681aaed00a63b5b2f70bdf2da878d0a9aa
)
downloads=$cache/sources
svg_patch=qtsvg-6.4.2-CVE-2023-32573.patch
declare -A tarball

check_sha() {  # file: dies when its SHA-256 is not the recipe's
  local want=${sha[$(basename "$1")]} got
  got=$(sha256sum "$1" | cut -d' ' -f1)
  [[ $got == "$want" ]] || die "$1: SHA-256 $got, expected $want; remove the file or fix its source."
}

# A private apt configuration with deb-src entries for this machine's deb
# entries, in $downloads/apt.
private_apt() {
  local apt=$downloads/apt f
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  rm -f "$apt/parts/"*
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] && sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$f" >>"$apt/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] && sed 's/^Types:.*\<deb\>.*/Types: deb-src/' "$f" >"$apt/parts/$(basename "$f")"
  done
  apt_options=(-o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts="$apt/parts"
               -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
               -o APT::Sandbox::User=root)
  say "reading the source package lists (private apt configuration in $apt)"
  apt-get "${apt_options[@]}" -qq update >&2 || say "some source lists could not be read; trying anyway"
}

# Fetches Debian source package $1 (name=version) into $downloads.
apt_source() {
  command -v apt-get >/dev/null || return 1
  [[ -n ${apt_options-} ]] || private_apt
  say "fetching $1 with apt-get source"
  (cd "$downloads" && apt-get "${apt_options[@]}" -qq source --download-only "$1" >&2)
}

# Finds file $1: in $downloads, in the sources folder, else by the command $2...
fetch() {
  local name=$1; shift
  if [[ ! -f $downloads/$name && -n ${CHICAGO_QT_SOURCES-} && -f $CHICAGO_QT_SOURCES/$name ]]; then
    check_sha "$CHICAGO_QT_SOURCES/$name"
    cp "$CHICAGO_QT_SOURCES/$name" "$downloads/$name"
  fi
  if [[ ! -f $downloads/$name && $# -gt 0 ]]; then
    "$@" || true
  fi
  [[ -f $downloads/$name ]] || return 1
  check_sha "$downloads/$name"
}

qt_archive() {  # module: Qt's release tarball, saved under Debian's .orig name
  local url=https://download.qt.io/archive/qt/6.4/$qt_version/submodules/$1-everywhere-src-$qt_version.tar.xz
  command -v curl >/dev/null || return 1
  say "fetching $url"
  curl -fL --retry 3 -o "$downloads/qt6-${1#qt}_$qt_version.orig.tar.xz.part" "$url" &&
    mv "$downloads/qt6-${1#qt}_$qt_version.orig.tar.xz.part" "$downloads/qt6-${1#qt}_$qt_version.orig.tar.xz"
}

# Sets source_files (what the recipe builds from) for qtbase, qtsvg, qtcharts.
find_sources() {
  mkdir -p "$downloads"
  source_files=()
  fetch qt6-base_6.4.2+dfsg.orig.tar.xz apt_source qt6-base=6.4.2+dfsg-10 &&
    fetch qt6-base_6.4.2+dfsg-10.debian.tar.xz apt_source qt6-base=6.4.2+dfsg-10 ||
    die "no source of qt6-base 6.4.2+dfsg-10: apt-get source found none (a deb-src entry for Debian 12 is needed)."
  source_files+=(qt6-base_6.4.2+dfsg.orig.tar.xz qt6-base_6.4.2+dfsg-10.debian.tar.xz)
  local m
  for m in svg charts; do
    if fetch qt$m-everywhere-src-6.4.2.tar.xz; then
      tarball[$m]=qt$m-everywhere-src-6.4.2.tar.xz
    elif fetch qt6-${m}_6.4.2.orig.tar.xz apt_source qt6-$m || fetch qt6-${m}_6.4.2.orig.tar.xz qt_archive qt$m; then
      tarball[$m]=qt6-${m}_6.4.2.orig.tar.xz
    else
      die "no source of qt$m $qt_version: put qt$m-everywhere-src-6.4.2.tar.xz into CHICAGO_QT_SOURCES (${CHICAGO_QT_SOURCES:-unset}), or make apt-get source or download.qt.io reachable."
    fi
    source_files+=("${tarball[$m]}")
  done
  # The one change Debian's qt6-svg 6.4.2-2 makes to Qt's tarball, kept
  # beside this script.
  [[ -f $downloads/$svg_patch ]] || cp "$root/scripts/qt-windows/$svg_patch" "$downloads/"
  check_sha "$downloads/$svg_patch"
  source_files+=("$svg_patch")
}

# --- the recipe -------------------------------------------------------------
# Only what the programs and their tests link is built: no OpenGL, Vulkan,
# SQL, network, D-Bus, printing, XML DOM, concurrent, JPEG or GIF, no
# Direct2D plugin and so no DirectWrite font database (the windows
# platform's would need it); the third-party libraries are Qt's bundled
# copies. wintab is switched off because Debian's +dfsg tarball removes it.
# Precompiled headers save much of the compile time.
# The prefix Qt is configured for, the one compiled into it; it is installed
# elsewhere (the cache), and finds itself there.
configured_prefix=/opt/qt-$qt_version-mingw-w64
# The build folder, written as $work into the recipe, so that the hash is
# the same wherever the cache lies.
prefix_map='-ffile-prefix-map=$work/=/qt-build/ -fmacro-prefix-map=$work/=/qt-build/'
qtbase_flags=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=ON
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_zstd=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
)
module_flags=(-DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=ON
              -DCMAKE_INSTALL_PREFIX=$configured_prefix)

recipe_key() {
  {
    echo "qt $qt_version"
    local f
    for f in "${source_files[@]}"; do echo "$f ${sha[$f]}"; done
    echo "qtbase ${qtbase_flags[*]} prefix $configured_prefix"
    echo "modules ${module_flags[*]}"
    echo "flags $prefix_map"
    echo "installed files rewritten 1"
    x86_64-w64-mingw32-g++-posix --version | head -1
    cat "$toolchain"
    echo "host qt $(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"
  } | sha256sum | cut -c1-16
}

unpack() {  # tarball into the build tree; prints the folder it made
  local top
  top=$(tar -tJf "$downloads/$1" | head -1 | cut -d/ -f1)
  tar -xJf "$downloads/$1" -C "$work"
  echo "$work/$top"
}

build_module() {  # name source-folder cmake-command...
  local name=$1 src=$2 start=$SECONDS map; shift 2
  map=${prefix_map//\$work/$work}
  say "configuring $name"
  "$@" -S "$src" -B "$work/build-$name" -G Ninja -Wno-dev -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" \
    >"$work/$name-configure.log" 2>&1 ||
    { tail -40 "$work/$name-configure.log" >&2; die "configuring $name failed; the log is $work/$name-configure.log"; }
  say "building $name ($jobs jobs)"
  cmake --build "$work/build-$name" --parallel "$jobs" >&2 || die "building $name failed (the tree is kept in $work)"
  cmake --install "$work/build-$name" --prefix "$prefix" >"$work/$name-install.log" 2>&1 ||
    { tail -20 "$work/$name-install.log" >&2; die "installing $name failed"; }
  rm -rf "$work/build-$name" "$src"
  say "$name installed in $((SECONDS - start)) s"
}

# Keeps the installed description files free of this machine's folders:
# the build tree (which qmake reads only inside it), the cache (replaced by
# the configured prefix) and the toolchain that chain-loads the compiler's
# (the work tree's; the project's build passes QT_CHAINLOAD_TOOLCHAIN_FILE).
scrub_installed() {
  local f
  while IFS= read -r -d '' f; do
    sed -i -e '/^QMAKE_PRL_BUILD_DIR /d' \
           -e "s#^\(QMAKE_INCDIR_[A-Z0-9_]*\) = .*$work.*#\1 =#" \
           -e "s#$work/[^\" ;]*#/qt-build#g" -e "s#$prefix#$configured_prefix#g" "$f"
  done < <(grep -rlIZ -e "$work" -e "$prefix" "$prefix" || true)
  sed -i "s#^set(__qt_initially_configured_toolchain_file .*#set(__qt_initially_configured_toolchain_file \"\")#" \
    "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
}

mode=${1-build}
case $mode in
  build|--prefix|--sources|--pack) ;;
  *) die "unknown argument $mode (--prefix, --sources, --pack or none)" ;;
esac
find_sources
key=$(recipe_key)
name=qt-$qt_version-mingw-w64-$key
prefix=$cache/$name
if [[ $mode == --sources ]]; then
  printf '%s\n' "${source_files[@]/#/$downloads/}"
  exit 0
fi
if [[ $mode == --prefix ]]; then
  echo "$prefix"
  exit 0
fi

# One build at a time in a cache: a second waits, then reuses the first's.
mkdir -p "$cache"
exec 8>"$cache/.build.lock"
if ! flock -n 8; then
  say "another build of Qt is using $cache; waiting for it"
  flock 8
fi

pack() {
  local dir=${1:-$cache} out
  mkdir -p "$dir"
  out=$(cd "$dir" && pwd)/$name.tar.xz
  say "packing $prefix into $out"
  XZ_OPT=${XZ_OPT:--T0} tar -C "$cache" --exclude="$name/.complete" --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime=@0 -cJf "$out.part" "$name" 8>&-
  mv "$out.part" "$out"
  echo "$out"
}

if [[ ! -f $prefix/.complete && -n ${CHICAGO_QT_SOURCES-} && -f $CHICAGO_QT_SOURCES/$name.tar.xz ]]; then
  say "unpacking $CHICAGO_QT_SOURCES/$name.tar.xz into $cache"
  rm -rf "$prefix" "$cache/unpack-$key"
  mkdir -p "$cache/unpack-$key"
  tar -C "$cache/unpack-$key" -xJf "$CHICAGO_QT_SOURCES/$name.tar.xz" 8>&- ||
    die "$CHICAGO_QT_SOURCES/$name.tar.xz cannot be unpacked"
  [[ -d $cache/unpack-$key/$name/lib/cmake/Qt6 ]] || die "$CHICAGO_QT_SOURCES/$name.tar.xz holds no Qt"
  mv "$cache/unpack-$key/$name" "$prefix"
  rm -rf "$cache/unpack-$key"
  touch "$prefix/.complete"
fi
if [[ -f $prefix/.complete ]]; then
  say "reusing Qt in $prefix"
  if [[ $mode == --pack ]]; then pack "${2-}"; else echo "$prefix"; fi
  exit 0
fi

for tool in x86_64-w64-mingw32-g++-posix cmake ninja; do
  command -v $tool >/dev/null || die "$tool is missing (scripts/setup-windows.sh installs it)."
done
[[ -f /usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake ]] ||
  die "the host's Qt $qt_version tools are missing (Debian: qt6-base-dev, qt6-base-dev-tools)."

say "building Qt $qt_version for Windows into $prefix (about an hour of CPU time)"
work=$cache/build-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"
start=$SECONDS

src=$(unpack qt6-base_6.4.2+dfsg.orig.tar.xz)
tar -xJf "$downloads/qt6-base_6.4.2+dfsg-10.debian.tar.xz" -C "$work" debian/patches
for p in $(grep '^cve-' "$work/debian/patches/series"); do
  patch -d "$src" -p1 -s <"$work/debian/patches/$p" || die "Debian's $p does not apply to qtbase"
done
build_module qtbase "$src" cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$configured_prefix" \
  "${qtbase_flags[@]}"

for m in svg charts; do
  src=$(unpack "${tarball[$m]}")
  if [[ $m == svg ]]; then
    patch -d "$src" -p1 -s <"$downloads/$svg_patch" || die "the CVE-2023-32573 patch does not apply to qtsvg"
  fi
  build_module qt$m "$src" "$prefix/bin/qt-cmake" "${module_flags[@]}"
done

scrub_installed
rm -rf "$work"
touch "$prefix/.complete"
say "Qt $qt_version for Windows built in $((SECONDS - start)) s: $prefix ($(du -sh "$prefix" | cut -f1))"
if [[ $mode == --pack ]]; then pack "${2-}"; else echo "$prefix"; fi
