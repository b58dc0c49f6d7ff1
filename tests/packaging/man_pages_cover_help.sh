#!/usr/bin/env bash
# Each program's man page is made from its --help: every option --help
# names is in the page, which also has its own FILES and EXIT STATUS.
set -euo pipefail
build=${1:?usage: man_pages_cover_help.sh BUILD}
command -v man >/dev/null || { echo "SKIP: no man (man-db)"; exit 77; }
[[ -f $build/packaging/chicago-storm-cli.1 ]] || { echo "SKIP: no man pages built (no help2man)"; exit 77; }
status=0
for entry in ui/chicago-storm cli/chicago-storm-cli fit_cli/chicago-storm-fit; do
  program=${entry#*/}
  page=$build/packaging/$program.1
  text=$(MANWIDTH=1000 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | col -b)
  options=$("$build/$entry" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
  [[ -n $options ]] || { echo "FAIL: $program --help names no option"; status=1; }
  for option in $options; do
    grep -qF -- "$option" <<<"$text" || { echo "FAIL: $program.1 lacks $option"; status=1; }
  done
  for section in FILES "EXIT STATUS" "SEE ALSO"; do
    grep -q "^$section" <<<"$text" || { echo "FAIL: $program.1 has no $section"; status=1; }
  done
done
[[ $status -eq 0 ]] && echo PASS
exit $status
