#!/usr/bin/env bash
# The layers depend one way only:
#   platform < numeric < storm < {formula, export} < generate < chart < report < {ui, cli}
#   storm < fit < chart < report < {ui, fit_cli}
# A source file may include headers of its own folder and of the folders
# each folder's list below allows (those below it), never of a folder above
# it or beside it (ui and cli do not know each other, nor cli and fit_cli;
# fit/ takes only the storm's constants). platform/, numeric/, storm/,
# formula/, export/, generate/ and fit/ use no Qt: no <Q...> header, and
# their CMakeLists.txt link and find no Qt.
#
#   check_layers.sh SOURCE_DIR
# prints every offending line as file:line: text and exits 1 if there is one.
set -euo pipefail
root=${1:?usage: check_layers.sh SOURCE_DIR}
cd "$root"

below_chart="generate report_model export formula storm numeric platform"
declare -A allowed=(
  [platform]=""
  [numeric]="platform"
  [storm]="numeric platform"
  [formula]="storm numeric platform"
  [export]="storm numeric platform"
  [report_model]="export formula storm numeric platform"
  [generate]="export formula storm numeric platform"
  [fit]="storm numeric platform"
  [chart]="fit $below_chart"
  [report]="chart fit $below_chart"
  [ui]="report chart fit $below_chart"
  [cli]="report chart $below_chart"
  [fit_cli]="report chart report_model export fit platform"
)
qt_free=(platform numeric storm formula export report_model generate fit)
bad=0

report() {  # file line text reason
  printf '%s:%s: %s\n    %s\n' "$1" "$2" "$3" "$4"
  bad=1
}

sources() {  # folder
  find "$1" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 | sort -z
}

for folder in "${!allowed[@]}"; do
  [[ -d $folder ]] || { echo "missing folder $folder/ under $root"; exit 1; }
  while IFS= read -r -d '' file; do
    while IFS=: read -r line text; do
      # the first path component of "folder/..." or <folder/...>
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^/">]+)\/.*/\1/' <<<"$text")
      [[ -n ${allowed[$target]+set} ]] || continue
      [[ $target == "$folder" ]] && continue
      if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
        report "$file" "$line" "$text" "$folder/ may not include $target/"
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^/">]+/' "$file" || true)
  done < <(sources "$folder")
done

for folder in "${qt_free[@]}"; do
  while IFS= read -r -d '' file; do
    while IFS=: read -r line text; do
      report "$file" "$line" "$text" "$folder/ uses no Qt"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file" || true)
  done < <(sources "$folder")
  while IFS= read -r -d '' file; do
    while IFS=: read -r line text; do
      report "$file" "$line" "$text" "$folder/ finds and links no Qt"
    done < <(grep -nE '\bQt[0-9]*(::|_)|find_package[[:space:]]*\([[:space:]]*Qt' "$file" || true)
  done < <(find "$folder" -type f \( -name CMakeLists.txt -o -name '*.cmake' \) -print0 | sort -z)
done

if (( bad )); then
  echo "FAIL: the layers above depend the wrong way"
  exit 1
fi
echo "PASS"
