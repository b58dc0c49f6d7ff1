#!/usr/bin/env bash
# Checks the source tree against the statement of its layers,
# cmake/layers.txt (its format is described there):
# - every folder the top CMakeLists.txt adds is a layer or named outside;
# - a layer may include only folders on earlier lines, so the statement
#   itself points one way;
# - a source file includes headers of its own folder and of the folders its
#   layer lists, never of another layer;
# - a no-qt layer includes no <Q...> header, and its CMake files find and
#   link no Qt;
# - no layer but platform/ includes a system header, except the files the
#   statement still allows; an allowed file that no longer includes one, or
#   is gone, is reported too, so that the list only shrinks.
# A layer whose folder is not in the tree is skipped.
#
#   check_layers.sh SOURCE_DIR
# prints every offence as file:line: text and its reason, and exits 1 if
# there is one.
set -euo pipefail
root=${1:?usage: check_layers.sh SOURCE_DIR}
cd "$root"
statement=cmake/layers.txt
[[ -f $statement ]] || { echo "no $statement under $root"; exit 1; }

declare -A allowed=() qt=() system_allowed=()
layers=()
outside=()
system_headers=()
bad=0

report() {  # file line text reason
  printf '%s:%s: %s\n    %s\n' "$1" "$2" "$3" "$4"
  bad=1
}

# --- the statement
number=0
while read -r -a words; do
  number=$((number + 1))
  (( ${#words[@]} )) || continue
  [[ ${words[0]} == \#* ]] && continue
  line="${words[*]}"
  case ${words[0]} in
    layer)
      folder=${words[1]:-}
      kind=${words[2]:-}
      if [[ -z $folder || ( $kind != qt && $kind != no-qt ) ]]; then
        report "$statement" "$number" "$line" "a layer line is: layer FOLDER qt|no-qt MAY-INCLUDE..."
        continue
      fi
      if [[ -n ${allowed[$folder]+set} ]]; then
        report "$statement" "$number" "$line" "$folder/ is stated twice"
        continue
      fi
      for below in "${words[@]:3}"; do
        if [[ -z ${allowed[$below]+set} ]]; then
          report "$statement" "$number" "$line" "$folder/ may include $below/, which is not a layer on an earlier line"
        fi
      done
      allowed[$folder]=" ${words[*]:3} "
      qt[$folder]=$kind
      layers+=("$folder")
      ;;
    outside)
      outside+=("${words[@]:1}")
      ;;
    system-header)
      system_headers+=("${words[@]:1}")
      ;;
    system-header-allowed)
      if [[ -z ${words[1]:-} ]]; then
        report "$statement" "$number" "$line" "an allowed file is: system-header-allowed FILE"
        continue
      fi
      system_allowed[${words[1]}]=$number
      ;;
    *)
      report "$statement" "$number" "$line" "unknown line"
      ;;
  esac
done < "$statement"

# --- every folder the build adds is stated
while IFS=: read -r line text; do
  folder=$(sed -E 's/.*add_subdirectory[[:space:]]*\([[:space:]]*([^ )]+).*/\1/' <<<"$text")
  [[ -n ${allowed[$folder]+set} ]] && continue
  [[ " ${outside[*]} " == *" $folder "* ]] && continue
  report CMakeLists.txt "$line" "$text" "$folder/ is neither a layer nor outside in $statement"
done < <(grep -nE '^[[:space:]]*add_subdirectory[[:space:]]*\(' CMakeLists.txt || true)

sources() {  # folder
  find "$1" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 | sort -z
}

# --- includes point down
for folder in "${layers[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r -d '' file; do
    while IFS=: read -r line text; do
      # the first path component of "folder/..." or <folder/...>
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^/">]+)\/.*/\1/' <<<"$text")
      [[ -n ${allowed[$target]+set} ]] || continue
      [[ $target == "$folder" ]] && continue
      if [[ ${allowed[$folder]} != *" $target "* ]]; then
        report "$file" "$line" "$text" "$folder/ may not include $target/"
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^/">]+/' "$file" || true)
  done < <(sources "$folder")
done

# --- no Qt below chart
for folder in "${layers[@]}"; do
  [[ ${qt[$folder]} == no-qt && -d $folder ]] || continue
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

# --- the system only in platform/
pattern=
for header in "${system_headers[@]}"; do
  header=${header//./\\.}
  [[ $header == */ ]] || header="$header>"
  pattern+="${pattern:+|}$header"
done
if [[ -n $pattern ]]; then
  for folder in "${layers[@]}"; do
    [[ $folder != platform && -d $folder ]] || continue
    while IFS= read -r -d '' file; do
      [[ -n ${system_allowed[$file]+set} ]] && continue
      while IFS=: read -r line text; do
        report "$file" "$line" "$text" "only platform/ includes a system header"
      done < <(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($pattern)" "$file" || true)
    done < <(sources "$folder")
  done
  for file in "${!system_allowed[@]}"; do
    if ! [[ -f $file ]] || ! grep -qE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($pattern)" "$file"; then
      report "$statement" "${system_allowed[$file]}" "system-header-allowed $file" \
        "$file includes no system header: take it off the list"
    fi
  done
fi

if (( bad )); then
  echo "FAIL: the tree does not keep the layers of $statement"
  exit 1
fi
echo "PASS"
