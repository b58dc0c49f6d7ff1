#!/usr/bin/env bash
# No path of the machine that built them in the static Qt for Windows or in
# the programs: neither the Qt cache's folder nor the work tree's, in any
# installed file of Qt (its libraries, .prl, .pri, CMake files, the
# toolchain) or in the .exe files.
#
#   tests/scripts/no_build_paths.sh QT_PREFIX WORK_TREE PROGRAM.exe...
set -euo pipefail
qt=$(cd "${1:?usage: no_build_paths.sh QT_PREFIX WORK_TREE PROGRAM.exe...}" && pwd); shift
tree=$(cd "${1:?}" && pwd); shift
cache=$(dirname "$qt")
found=0
for path in "$cache" "$tree"; do
  while IFS= read -r f; do
    echo "$f holds $path: $(grep -a -o -m 3 "$path[^\"' ]*" "$f" | head -3 | tr '\n\0' '  ')"
    found=1
  done < <(grep -r -l -a -F -- "$path" "$qt" "$@" || true)
done
if [[ $found == 0 ]]; then
  echo "no path of $cache or $tree in $qt or in $*"
fi
exit $found
