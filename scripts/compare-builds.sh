#!/usr/bin/env bash
# Compares the command line of two build trees on a fixed set of 200 runs:
# storms with every export and option, usage errors and regional settings.
# Each run starts in a fresh folder of its own; its files (names and bytes),
# standard output, standard error and exit status must be the same for both
# builds, byte for byte.
#
#   compare-builds.sh [--keep] OLD_BUILD NEW_BUILD
#
# A build tree is a folder holding cli/chicago-storm-cli (Linux, with the
# picture module beside it) or cli/chicago-storm-cli.exe (a Windows build,
# run under Wine through the tree's own wine-run.sh). With --keep the run
# folders stay in the work folder printed at the end.
# A PDF picture's creation time is the one field that may differ between
# two runs of the same build; it is set to one value before comparing.
# Prints each run that differs and "N/200 identical"; exits 1 unless all are.
set -euo pipefail

keep=0
if [[ ${1-} == --keep ]]; then
  keep=1
  shift
fi
old=${1:?usage: compare-builds.sh [--keep] OLD_BUILD NEW_BUILD}
new=${2:?usage: compare-builds.sh [--keep] OLD_BUILD NEW_BUILD}

# The command that runs a build's program: "runner program".
program_of() {  # build
  local build
  build=$(cd "$1" && pwd)
  if [[ -x $build/cli/chicago-storm-cli ]]; then
    printf '%s\n' "$build/cli/chicago-storm-cli"
  elif [[ -f $build/cli/chicago-storm-cli.exe ]]; then
    local runner
    runner=$(find "$build" -maxdepth 2 -name wine-run.sh | head -n1)
    [[ -n $runner ]] || { echo "no wine-run.sh in $build" >&2; exit 1; }
    printf '%s %s\n' "$runner" "$build/cli/chicago-storm-cli.exe"
  else
    echo "no chicago-storm-cli in $1/cli" >&2
    exit 1
  fi
}
old_words=$(program_of "$old") || exit 1
new_words=$(program_of "$new") || exit 1
read -r -a old_cmd <<<"$old_words"
read -r -a new_cmd <<<"$new_words"

# ---- The runs --------------------------------------------------------------
# Each case is one line: an optional "@setup" word naming what the folder
# holds before the run, then environment assignments (NAME=value), then the
# arguments, all as shell words.
cases=()
add() { cases+=("$(printf '%q ' "$@")"); }

formulas=(
  "1000 10 1 0.5 10 120 0.4"
  "3000.823 18.415 1.24 0.785 5 180 0.43"
  "17.969 18.415 1.24 0.785 5 180 0.43"
  "2001 8 0.811 0.711 2 60 0.35"
  "1600 12.5 0.9 0.66 20 90 0.5"
  "3000.823 18.415 1.24 0.785 5 1440 0.77"
  "1000 0 1 0.5 10 120 0.4"
  "500 5 0.6 0.7 1 45 0.2"
  "2500 15 1.1 0.8 50 150 0.6"
  "1200 7 0.75 0.62 100 240 0.45"
)
# Fixed cases: the usage errors, the answers and the options' edges.
f=${formulas[0]}
add --help
add --version
add
add --smoth $f
add /smooth $f
add --csv
add --csv --smooth $f
add --csv= $f
add --smooth=yes $f
add -x $f
add 1000 10 1 0.5 10 120
add 1000 10 1 0.5 10 120 0.4 7
add --return-periods 2,5 $f
add --plot storm.gif $f
add --plot-size 800x600 $f
add --plot s.png --plot-size 15x600 $f
add --plot s.png --plot-size 8193x600 $f
add --plot s.png --plot-size 800x $f
add --plot s.png --plot-size 16x8192 $f
add --report r.png $f
add --report-all-blocks $f
add --step 5 $f
add --swmm-name Storm $f
add --swmm s.dat --swmm-name "bad name" $f
add --swmm s.dat --swmm-name 'semi;colon' $f
add --csv s.csv --step 7 $f
add --csv s.csv --step 0 $f
add --csv s.csv --step -5 $f
add --csv s.csv --step 2.5 $f
add --csv s.csv --step 2147483647 $f
add --csv s.csv --step 2147483648 $f
add --csv s.csv --scale 0 $f
add --csv s.csv --scale -1 $f
add --csv s.csv --scale abc $f
add --csv s.csv --scale 1e308 $f
add --csv s.csv --scale 1e300 $f
add --idf-table i.csv --scale 1e306 $f
add --swmm s.dat --scale 1e306 $f
add --csv s.csv --start 2026-07-01 $f
add --csv s.csv --start "2026-13-01 10:00" $f
add --csv s.csv --start "9999-12-31 23:00" $f
add --csv s.csv --start "2026-02-29 00:00" $f
add --csv s.csv --start "2024-02-29 23:59" $f
add --report r.pdf 1000 10 1 0.5 10 120.5 0.4
add --report r.pdf --report-all-blocks 1000 10 1 0.5 10 600000 0.4
add --dir missing $f
add @file --dir afile $f
add abc 10 1 0.5 10 120 0.4
add 1000 10 1 0.5 0 120 0.4
add 1000 10 1 0.5 10 0 0.4
add 1000 10 1 0.5 10 120 1.5
add 1000 10 1 0.5 10 -5 0.4
add 1e400 10 1 0.5 10 120 0.4
add 1000 10 1 0.5 10 2147483647 0.4
add 1000 10 1 0.5 10 3000000000 0.4
add -- 1000 10 1 0.5 10 120 0.4
add --smooth -- 1000 -10 1 0.5 10 120 0.4
add 1000 -10 1 0.5 10 120 0.4
add 1000 10 -1 0.5 10 120 0.4
add "1000 " " 10" 1 0.5 10 120 0.4
add 1000 10 1 0.5 10 120 0.4 --a-as-typed
add 99 10 1 0.5 10 120 0.4
add --a-as-typed 99 10 1 0.5 10 120 0.4
add --return-periods "2,5,2.0" 1000 10 1 0.5 120 0.4
add --return-periods "2,x,5" 1000 10 1 0.5 120 0.4
add --return-periods "2 ,5.,2.50" --dir storms 1000 10 1 0.5 120 0.4
add --return-periods "1,2,5" --csv s.csv --swmm s.dat --step 10 --dir out 1000 10 1 0.5 120 0.4
add --return-periods "1,2" --csv s.csv --scale 1e306 --dir out 1000 10 1 0.5 120 0.4
add --return-periods "3,10" --report r.pdf --plot p.svg --dir out 1000 10 1 0.5 120 0.4
add --return-periods "2,5" --csv sub/s.csv 1000 10 1 0.5 120 0.4
add --csv - $f
add --swmm - --swmm-inline $f
add --idf-table - $f
add --csv /dev/stdout $f
add --csv nodir/s.csv $f
add --csv s.csv --swmm s.csv $f
add @data --csv raindata.txt $f
add @data --smooth $f
add LC_ALL=de_DE.UTF-8 1000 10 1 0,5 10 120 0,4
add LC_ALL=de_DE.UTF-8 1000 10 1 0.5 10 120 0.4
add LC_ALL=de_DE.UTF-8 --csv s.csv --swmm s.dat --scale 1,5 1000 10 1 0,5 10 120 0,4
add LC_ALL=de_DE.UTF-8 --return-periods "2;5,5;10" 1000 10 1 0,5 120 0,4
add LC_ALL=de_DE.UTF-8 --report r.pdf --step 10 1000 10 1 0,5 10 120 0,4
add LC_ALL=fr_FR.UTF-8 --smooth --idf-table i.csv 1000 10 1 0,5 10 120 0,4
add LC_NUMERIC=ru_RU --csv s.csv 2001 8 0,811 0,711 2 60 0,35
add LANG=en_US.UTF-8 --smooth 2001 8 0.811 0.711 2 60 0.35
add LC_ALL= LANG=de_CH.UTF-8 2001 8 0.811 0.711 2 60 0.35
add LC_ALL=ar_EG.UTF-8 2001 8 0.811 0.711 2 60 0.35
add LC_ALL=fa_IR.UTF-8 2001 8 0.811 0.711 2 60 0.35
add LC_ALL=C --csv s.csv 2001 8 0.811 0.711 2 60 0.35
add --report r.pdf $f
add --report r.pdf --smooth --start "2026-07-01 14:00" --scale 1.2 $f
add --report r.pdf --step 3 $f
add --report r.pdf --report-all-blocks 1000 10 1 0.5 10 10000 0.4
add --report r.pdf 1000 10 1 0.5 10 10000 0.4
add --report r.pdf 1000 10 1 0.5 10 121 0.4
add --plot p.png $f
add --plot p.svg --step 10 $f
add --plot p.PDF --plot-size 400x300 $f
add --plot p.png --plot-size 1200X800 --smooth $f
add --step 10 --csv s.csv 1000 5 1 1.1 10 1440 0.4
add --step 5 --csv s.csv 1000 0.001 1 0.5 10 120 0.4
add --swmm s.txt --swmm-inline --swmm-name Storm10 $f
add --start "2026-07-01 14:00" --step 10 --swmm s.dat $f
add --start "2026-12-31 23:30" --csv s.csv --swmm s.dat $f
add --csv s.csv 1000 10 1 0.5 10 1 0.4
add --csv s.csv --idf-table i.csv 1000 10 1 0.5 10 1 0
add --csv s.csv --idf-table i.csv 1000 10 1 0.5 10 120 0
add --csv s.csv --idf-table i.csv 1000 10 1 0.5 10 120 1
add --smooth --csv s.csv 1000 10 1 0.5 10 3 0.5
add --csv s.csv --idf-table i.csv 0 10 1 0.5 10 120 0.4
add --idf-table i.csv --step 5 $f
add --csv s.csv 1000 10 1 0.5 10 120.5 0.4
add --step 5 --csv s.csv 1000 10 1 0.5 10 120.5 0.4
# Which failure a run reports first, where it has several.
add --return-periods "2,5" --csv s.csv --scale 1e306 1000 10 1 0.5 120 1.5
add --return-periods "x,5" --csv s.csv --scale 1e306 1000 10 1 0.5 120 0.4
add --return-periods "1,2" --dir out 1000 10 1 0.5 2147483646 0
add --return-periods "1,2" --dir out --csv s.csv 1e308 1 0 0 400 0.5
add --csv nodir/s.csv 1000 10 1 0.5 10 120 1.5
add --plot p.png --csv s.csv 1000 10 1 0.5 10 120 1.5
add 99 10 1 0.5 10 120 1.5
add --smooth --csv s.csv 1e308 1 0 0 1 400 0.5
add --csv s.csv --scale 1e306 1000 10 1 0.5 10 120 1.5
add --report r.pdf --scale 1e306 1000 10 1 0.5 10 120 0.4
add --report r.pdf --idf-table i.csv 1000 10 1 0.5 10 120 0
add @data --csv s.csv 1000 0 0 1 10 4 0.5

(( ${#cases[@]} < 200 )) || { echo "too many fixed cases" >&2; exit 1; }

# Generated cases: every formula with a mix of exports and settings, the
# same mix every time (a fixed linear congruential sequence).
seed=2026
next() {  # range -> $pick
  seed=$(( (seed * 1103515245 + 12345) % 2147483648 ))
  pick=$(( (seed / 65536) % $1 ))
}
exports=("--csv s.csv" "--swmm s.dat" "--swmm s.dat --swmm-inline" "--idf-table i.csv"
         "--plot p.png" "--plot p.svg" "--report r.pdf" "--csv s.csv --swmm s.dat --idf-table i.csv"
         "--csv s.csv --plot p.pdf --plot-size 640x480" "--swmm s.dat --swmm-name Rain_1 --csv s.csv")
steps=("" "" "--step 5" "--step 10" "--step 1" "--step 15" "--step 4")
scales=("" "" "--scale 1.2" "--scale 0.5" "--scale 2" "--scale 1e-3")
starts=("" "" "" "--start \"2026-07-01 14:00\"" "--start \"1999-12-31 23:50\"")
while (( ${#cases[@]} < 200 )); do
  next ${#formulas[@]}; formula=${formulas[pick]}
  next ${#exports[@]}; export_words=${exports[pick]}
  next ${#steps[@]}; step=${steps[pick]}
  next ${#scales[@]}; scale=${scales[pick]}
  next ${#starts[@]}; start=${starts[pick]}
  next 3; smooth=$([[ $pick == 0 ]] && echo --smooth || true)
  cases+=("$smooth $step $scale $start $export_words $formula")
done

# ---- Running them ------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/compare-builds.XXXXXX")
export SOURCE_DATE_EPOCH=1780000000
unset LC_ALL LC_NUMERIC LANG

run_case() {  # folder command-words... -- case-line
  local folder=$1
  shift
  local -a cmd=()
  while [[ $1 != -- ]]; do
    cmd+=("$1")
    shift
  done
  shift
  mkdir -p "$folder/files"
  local -a words
  eval "words=($1)"
  local -a vars=()
  case ${words[0]-} in
    @file) : >"$folder/files/afile"; words=("${words[@]:1}") ;;
    @data) printf 'old\n' >"$folder/files/raindata.txt"; words=("${words[@]:1}") ;;
  esac
  while [[ ${#words[@]} -gt 0 && ${words[0]} =~ ^[A-Z_]+= ]]; do
    vars+=("${words[0]}")
    words=("${words[@]:1}")
  done
  local status=0
  (
    cd "$folder/files" || exit 126
    for v in "${vars[@]}"; do
      export "${v?}" 2>/dev/null  # bash itself may not know the locale
    done
    exec "${cmd[@]}" "${words[@]}" >../stdout 2>../stderr </dev/null
  ) || status=$?
  echo "$status" >"$folder/status"
  # A picture's PDF carries the time it was drawn (the report's takes
  # SOURCE_DATE_EPOCH): that field alone is set to one value on both sides.
  find "$folder/files" -name '*.[pP][dD][fF]' -type f -exec \
    perl -0777 -pi -e 's/CreationDate \(D:\d{14}/CreationDate (D:00000000000000/g' {} +
}

same=0
for i in "${!cases[@]}"; do
  n=$(printf '%03d' "$i")
  run_case "$work/old/$n" "${old_cmd[@]}" -- "${cases[i]}"
  run_case "$work/new/$n" "${new_cmd[@]}" -- "${cases[i]}"
  if diff -r "$work/old/$n" "$work/new/$n" >"$work/diff-$n" 2>&1; then
    same=$((same + 1))
    rm -f "$work/diff-$n"
  else
    echo "differs: run $n: ${cases[i]}"
    head -n 20 "$work/diff-$n" | sed 's/^/    /'
  fi
done

echo "$same/${#cases[@]} identical"
if (( keep )); then
  echo "runs kept in $work"
else
  rm -rf "$work"
fi
(( same == ${#cases[@]} ))
