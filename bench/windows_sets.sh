#!/usr/bin/env bash
# The Windows program under Wine, run by hand: whole sets after kills and
# after runs into one folder at once.
#
#   bench/windows_sets.sh kill [RUNS] [BUILD_DIR]    RUNS (40) runs killed at random moments
#   bench/windows_sets.sh race [ROUNDS] [BUILD_DIR]  ROUNDS (42) rounds of 8 runs at once
#
# Every run writes the data files and three exports into one folder:
#   chicago-storm-cli.exe --dir w --smooth --csv w\s.csv --swmm w\s.dat --idf-table w\idf.csv
# and each storm is first run alone into a folder of its own, its files'
# hashes its reference set.
#
# kill: each storm (P from 2 up, T from 10^5 to 3·10^6) starts into the
# folder holding the previous storm's complete set and is killed (SIGKILL of
# its Wine process, as TerminateProcess ends it) at a random moment of its
# reference run's time; the folder is then looked at (the older set, the
# new one, or mixed: killed between two renames), and the storm run again to
# completion, after which the folder must hold its reference set and no
# temporary and no record. race: each round starts 8 storms at once (P and
# T differ) into one folder; once all have ended, the folder must hold one
# storm's complete set (the winner's, or the previous round's where every
# run was refused) and nothing else.
#
# Prints the counts; status 0 when no set was mixed after a complete run or
# a round, and nothing was left behind.
set -euo pipefail
mode=${1:?usage: windows_sets.sh kill|race [COUNT] [BUILD_DIR]}
count=${2:-}
build=${3:-build-windows}
run=$build/wine-run.sh
exe=$build/cli/chicago-storm-cli.exe
[[ -x $run && -f $exe ]] || { echo "no Windows build in $build (scripts/build-windows.sh)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/chicago-wine-sets-XXXXXX")
trap 'rm -rf "$work"' EXIT
files=(raindata.txt Total_raindata.txt s.csv s.dat idf.csv)
"$run" --init

# storm P T into folder $3, to completion; prints the status. A run that
# Wine ends with no word (which the program never does) is run once more,
# and counted.
storm() {
  local status=0 try
  for try in 1 2; do
    status=0
    (cd "$3" && "$OLDPWD/$run" "$OLDPWD/$exe" --dir w --smooth --csv 'w\s.csv' --swmm 'w\s.dat' \
       --idf-table 'w\idf.csv' 1000 10 1 0.5 "$1" "$2" 0.4 >"$work/out" 2>"$work/err") || status=$?
    cat "$work/err" >>"$work/errors"
    [[ $status != 0 && ! -s $work/out && ! -s $work/err && $try == 1 ]] || break
    echo "  Wine ended P=$1 T=$2 with status $status and no word; running it again" >&2
  done
  echo "$status"
}
# The hashes of the set in folder $1/w, one line.
set_of() { (cd "$1/w" && for f in "${files[@]}"; do [[ -f $f ]] && sha1sum <"$f" | cut -c1-12 || echo -; done) | tr '\n' ' '; }
# What else the folder holds.
left_in() { (cd "$1/w" && ls -A | grep -v -x -F "$(printf '%s\n' "${files[@]}")" || true); }
reference() {
  local r=$work/ref-$1-$2
  mkdir -p "$r/w"
  [[ $(storm "$1" "$2" "$r") == 0 ]] || { echo "storm P=$1 T=$2 failed: $(cat "$work/errors")" >&2; exit 2; }
  set_of "$r"
}

if [[ $mode == kill ]]; then
  runs=${count:-40}
  mkdir -p "$work/f/w"
  RANDOM=16
  p=1 t=1000
  storm $p $t "$work/f" >/dev/null
  previous=$(reference $p $t)
  declare -A seen=()
  left=0 leftFiles=0 mixedAfter=0
  for ((i = 1; i <= runs; i++)); do
    p=$((2 + i)) t=$((100000 + RANDOM * 90))
    start=$(date +%s%N)
    new=$(reference $p $t)
    took=$(( ($(date +%s%N) - start) / 1000 ))
    at=$((took * RANDOM / 32768))
    (cd "$work/f" && exec "$OLDPWD/$run" "$OLDPWD/$exe" --dir w --smooth --csv 'w\s.csv' --swmm 'w\s.dat' \
       --idf-table 'w\idf.csv' 1000 10 1 0.5 $p $t 0.4 >/dev/null 2>&1) &
    pid=$!
    sleep "$(echo "scale=6; $at / 1000000" | bc)"
    kill -KILL $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    now=$(set_of "$work/f")
    found=$(left_in "$work/f" | wc -l)
    beforeNext=$((${beforeNext:-0} + found))
    if [[ $now == "$previous" ]]; then seen[older]=$((${seen[older]:-0} + 1))
    elif [[ $now == "$new" ]]; then seen[newer]=$((${seen[newer]:-0} + 1))
    else seen[mixed or torn]=$((${seen[mixed or torn]:-0} + 1)); fi
    status=$(storm $p $t "$work/f")
    [[ $status == 0 ]] || { echo "the run after kill $i failed with status $status: $(tail -1 "$work/errors")"; exit 1; }
    [[ $(set_of "$work/f") == "$new" ]] || mixedAfter=$((mixedAfter + 1))
    extra=$(left_in "$work/f")
    if [[ -n $extra ]]; then
      left=$((left + 1)); leftFiles=$((leftFiles + $(wc -l <<<"$extra")))
      echo "  left after run $i: $extra"
      (cd "$work/f/w" && rm -f -- $extra)
    fi
    previous=$new
  done
  echo "kill: $runs runs killed at random moments under Wine"
  echo "  as killed: older set ${seen[older]:-0}, new set ${seen[newer]:-0}, mixed or torn ${seen[mixed or torn]:-0}; hidden files the kills left: ${beforeNext:-0}"
  echo "  after the next run: sets not its own $mixedAfter, runs that left files behind $left ($leftFiles files)"
  [[ $mixedAfter == 0 && $left == 0 ]]
else
  rounds=${count:-42}
  mixed=0 left=0 refused=0 won=0
  mkdir -p "$work/f/w"
  declare -A refs=()
  for ((k = 0; k < 8; k++)); do refs[$k]=$(reference $((2 + k)) $((2000 + 500 * k))); done
  storm 1 1000 "$work/f" >/dev/null
  previous=$(set_of "$work/f")
  for ((r = 1; r <= rounds; r++)); do
    pids=()
    for ((k = 0; k < 8; k++)); do
      (cd "$work/f" && exec "$OLDPWD/$run" "$OLDPWD/$exe" --dir w --smooth --csv 'w\s.csv' --swmm 'w\s.dat' \
         --idf-table 'w\idf.csv' 1000 10 1 0.5 $((2 + k)) $((2000 + 500 * k)) 0.4 >/dev/null 2>>"$work/race-$r") &
      pids+=($!)
    done
    ok=0
    for pid in "${pids[@]}"; do wait "$pid" && ok=$((ok + 1)) || refused=$((refused + 1)); done
    won=$((won + ok))
    now=$(set_of "$work/f") whole=
    [[ $now == "$previous" ]] && whole=previous
    for ((k = 0; k < 8; k++)); do [[ $now == "${refs[$k]}" ]] && whole=$k; done
    if [[ -z $whole ]]; then
      mixed=$((mixed + 1))
      echo "  round $r mixed: $now; $(sort "$work/race-$r" | uniq -c | tr '\n' ' ')"
    fi
    extra=$(left_in "$work/f")
    if [[ -n $extra ]]; then left=$((left + 1)); echo "  left after round $r: $extra"; (cd "$work/f/w" && rm -f -- $extra); fi
    previous=$now
  done
  echo "race: $rounds rounds of 8 runs at once under Wine: $won runs completed, $refused refused"
  echo "  rounds that ended mixed: $mixed; rounds that left files behind: $left"
  [[ $mixed == 0 && $left == 0 ]]
fi
