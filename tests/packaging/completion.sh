#!/usr/bin/env bash
# The bash completion completes each program's options from its --help,
# and the values of --form, --pattern, --unit and --distribution.
set -euo pipefail
source=${1:?usage: completion.sh SOURCE BUILD}
build=${2:?}
loader=/usr/share/bash-completion/bash_completion
[[ -f $loader ]] || { echo "SKIP: no bash-completion"; exit 77; }
export PATH=$build/ui:$build/cli:$build/fit_cli:$PATH
complete_line() {  # the words of a command line, the last being completed
  bash --norc --noprofile -c '
    source "$1"; source "$2"; shift 2
    COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 ))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _chicago_storm "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$loader" "$source/packaging/linux/chicago-storm.bash-completion" "$@"
}
status=0
check() {  # expected-completions -- words...
  local expected=$1; shift
  local got; got=$(complete_line "$@" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  [[ $got == "$expected" ]] || { echo "FAIL: '$*' completes to '$got', not '$expected'"; status=1; }
}
check "--pattern" chicago-storm-cli --pat
check "--form --formula" chicago-storm-cli --form
check "banded" chicago-storm-cli --form b
check "same-frequency" chicago-storm-cli --pattern s
check "--report --report-all-blocks --report-info" chicago-storm-cli --rep
check "--distribution" chicago-storm-fit --dis
check "annual-maxima annual-multiple" chicago-storm-fit --sampling ""
check "gumbel" chicago-storm-fit --distribution gu
check "--help" chicago-storm --he
# A file argument: the formula files of the folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/suzhou.toml" "$work/notes.txt" "$work/city.inp"
cd "$work"
check "suzhou.toml" chicago-storm-cli --formula s
check "suzhou.toml" chicago-storm-cli --formula ""
check "city.inp" chicago-storm-cli --into-inp ""
[[ $status -eq 0 ]] && echo PASS
exit $status
