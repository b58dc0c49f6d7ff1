#!/usr/bin/env bash
# Checks that a new Debian machine could build, test and run what is in a
# build folder: every Debian package that owns a file the build read or a
# built program loads must be one that a minimal Debian has, or one that
# scripts/setup.sh installs (with what apt pulls in for them).
#
#   scripts/check-packages.sh BUILD_DIR [QT_PLUGIN_DIR]
#
# What the build needs, as files:
#   - the package configuration files (<Pkg>_DIR) and tools named in the
#     CMake cache;
#   - the system headers in the compiler's dependency records (ninja -t deps);
#   - the shared libraries of every program and library built (ldd);
#   - the Qt platform plugins the tests and the program use, and theirs.
# What a new machine has: the packages of priority "required" or marked
# Essential, plus the set-up's list, with the Depends and Pre-Depends that
# apt itself resolves for them on an empty system (no Recommends).
#
# Exit status: 0 when every needed package is there, 1 naming the missing
# ones, 77 (skipped) where dpkg, apt-cache or apt-get is absent.
set -euo pipefail

skipped() { echo "SKIPPED: $*"; exit 77; }
build=${1:?usage: check-packages.sh BUILD_DIR [QT_PLUGIN_DIR]}
plugins=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

for tool in dpkg-query apt-cache apt-get; do
  command -v "$tool" >/dev/null 2>&1 || skipped "$tool is not on this machine, so its packages cannot be checked"
done
command -v ldd >/dev/null 2>&1 || skipped "ldd is not on this machine"
[[ -f "$build/CMakeCache.txt" && -f "$build/build.ninja" ]] || { echo "No complete build in $build" >&2; exit 1; }
command -v ninja >/dev/null 2>&1 || { echo "ninja is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build_abs=$(cd "$build" && pwd)
source_abs=$(cd "$here/.." && pwd)

# --- The files the build needs -------------------------------------------
{
  # Package configuration files the cache names (<Pkg>_DIR), and the tools
  # and libraries of the cache that the build rules use.
  sed -n 's/^\([A-Za-z0-9_]*\)_DIR:PATH=\(\/.*\)$/\1\t\2/p' "$build/CMakeCache.txt" |
    while IFS=$'\t' read -r name dir; do
      lower=$(echo "$name" | tr 'A-Z_' 'a-z-')
      for f in "$dir/${name}Config.cmake" "$dir/${lower}-config.cmake"; do
        if [[ -f "$f" ]]; then echo "$f"; fi
      done
    done
  sed -n 's/^[A-Za-z0-9_]*:FILEPATH=\(\/.*\)$/\1/p' "$build/CMakeCache.txt" |
    while IFS= read -r f; do
      if [[ -f "$f" ]] && grep -qF -- "$f" "$build/build.ninja" "$build/CMakeFiles/rules.ninja"; then
        echo "$f"
      fi
    done
  sed -n 's/^CMAKE_MAKE_PROGRAM:FILEPATH=\(\/.*\)$/\1/p' "$build/CMakeCache.txt"

  # System headers the compiler read.
  ninja -C "$build" -t deps 2>/dev/null | sed -n 's/^ *\(\/[^ ]*\)$/\1/p' | sort -u

  # Shared libraries of everything built, and of the platform plugins.
  {
    find "$build" -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -print
    if [[ -n "$plugins" ]]; then
      for p in offscreen xcb; do
        f="$plugins/platforms/libq$p.so"
        if [[ -f "$f" ]]; then echo "$f"; echo "$f" >&3; fi
      done
    fi
  } 3>"$work/plugins" | while IFS= read -r f; do
    [[ "$(head -c 4 "$f" 2>/dev/null | od -An -c | tr -d ' ')" == '177ELF' ]] || continue
    # ldd fails on static programs; they have nothing to list.
    { ldd "$f" 2>/dev/null || true; } | sed -n -e 's/^.*=> \(\/[^ ]*\) (0x.*$/\1/p' -e 's/^[[:space:]]*\(\/[^ ]*\) (0x.*$/\1/p'
  done
  cat "$work/plugins"
} | { grep -v -e "^$build_abs/" -e "^$source_abs/" || true; } | sort -u > "$work/files"

# --- Who owns them -------------------------------------------------------
# Every path, its real path and its other spelling across the merged /usr
# (dpkg may record /lib/... for what ldd finds as /usr/lib/...).
while IFS= read -r f; do
  for g in "$f" "$(readlink -f "$f" 2>/dev/null || true)"; do
    [[ -n "$g" ]] || continue
    printf '%s\t%s\n' "$f" "$g"
    case "$g" in
      /usr/lib/*|/usr/bin/*|/usr/sbin/*) printf '%s\t%s\n' "$f" "${g#/usr}" ;;
      /lib/*|/lib64/*|/bin/*|/sbin/*) printf '%s\t%s\n' "$f" "/usr$g" ;;
    esac
  done
done < "$work/files" > "$work/spellings"

infodir=$(dpkg-query --admindir 2>/dev/null || echo /var/lib/dpkg)/info
[[ -d "$infodir" ]] || infodir=/var/lib/dpkg/info
find "$infodir" -name '*.list' -print0 | xargs -0 awk '
  FNR == 1 { pkg = FILENAME; sub(/.*\//, "", pkg); sub(/\.list$/, "", pkg); sub(/:.*/, "", pkg) }
  { print $0 "\t" pkg }' > "$work/owners"

awk -F'\t' '
  NR == FNR { prev = ($1 in owner) ? owner[$1] "," : ""; owner[$1] = prev $2; next }
  { if ($2 in owner && !($1 in found)) found[$1] = owner[$2]; seen[$1] = 1 }
  END {
    for (f in seen) {
      if (f in found) { n = split(found[f], ps, ","); for (i = 1; i <= n; i++) print "owned\t" ps[i] "\t" f }
      else print "unowned\t-\t" f
    }
  }' "$work/owners" "$work/spellings" | sort -u > "$work/needed"

# --- What a new machine has ---------------------------------------------
apt-cache dumpavail | awk '
  /^Package:/ { p = $2 }
  /^Priority: required/ || /^Essential: yes/ { print p }' | sort -u > "$work/base"
"$here/setup.sh" --list | tr ' ' '\n' | sed '/^$/d' | sort -u > "$work/setup"
: > "$work/empty-status"
apt-get -s -q -o Dir::State::status="$work/empty-status" -o Debug::NoLocking=1 \
  install --no-install-recommends $(cat "$work/base" "$work/setup") 2>"$work/apt-errors" |
  sed -n 's/^Inst \([^ ]*\) .*/\1/p' > "$work/resolved" || true
if [[ ! -s "$work/resolved" ]]; then
  echo "apt could not resolve the new machine's packages:" >&2
  cat "$work/apt-errors" >&2
  exit 1
fi
sort -u "$work/base" "$work/setup" "$work/resolved" > "$work/machine"

# --- The rule ------------------------------------------------------------
awk -F'\t' '$1 == "owned" { print $2 }' "$work/needed" | sort -u > "$work/needed-packages"
comm -23 "$work/needed-packages" "$work/machine" > "$work/missing"
awk -F'\t' '$1 == "unowned" { print $3 }' "$work/needed" > "$work/unowned"

echo "Needed: $(wc -l < "$work/needed-packages") packages for $(wc -l < "$work/files") files;" \
     "a new machine with the set-up has $(wc -l < "$work/machine")."
status=0
if [[ -s "$work/missing" ]]; then
  status=1
  echo "Missing from a new machine (add them to scripts/setup.sh):"
  while IFS= read -r p; do
    example=$(awk -F'\t' -v p="$p" '$1 == "owned" && $2 == p { print $3; exit }' "$work/needed")
    echo "  $p   (owns $example)"
  done < "$work/missing"
fi
if [[ -s "$work/unowned" ]]; then
  status=1
  echo "Needed files that no Debian package installed (installed by hand?):"
  sed 's/^/  /' "$work/unowned"
fi
[[ $status -eq 0 ]] && echo "Every package the build needs is on a new machine after the set-up."
exit $status
