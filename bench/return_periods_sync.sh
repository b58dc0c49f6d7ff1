#!/usr/bin/env bash
# What the syncs cost a batch: --return-periods over N periods into a folder
# on a disk (not tmpfs), the program as it is and with every sync made a
# no-op (bench/no_sync.c preloaded), in turn, each pair into fresh folders.
# Prints each pair's wall and CPU times and their ratio, then the medians of
# the ratios.
#
#   bench/return_periods_sync.sh [BUILD_DIR] [PERIODS] [PAIRS] [EXTRA OPTIONS...]
set -euo pipefail
build=${1:-build}
periods=${2:-1000}
pairs=${3:-7}
shift $(( $# < 3 ? $# : 3 ))
cli=$build/cli/chicago-storm-cli
shim=$build/bench/libno_sync.so
work=$(mktemp -d "${CHICAGO_BENCH_FOLDER:-$PWD}/sync-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "folder: $work ($(findmnt -n -o FSTYPE -T "$work"))"
list=$(seq -s, 1 "$periods")

# Seconds of wall time and of CPU (user + system) of a run into folder $1,
# with the library $2 preloaded where given.
run() {
  local out=$1 preload=${2-}
  rm -rf "$out"
  # What earlier runs left unwritten (the last no-op run's files, the
  # removal above) is flushed before the clock starts: a timed run's syncs
  # then write its own files alone.
  sync
  local t0 t1
  t0=$(date +%s.%N)
  LD_PRELOAD=$preload /usr/bin/time -f '%U %S' -o "$work/cpu" "$cli" --dir "$out" "${extra[@]}" \
    --return-periods "$list" 1000 10 1 0.5 120 0.4 >/dev/null
  t1=$(date +%s.%N)
  echo "$(echo "$t1 - $t0" | bc) $(awk '{print $1 + $2}' "$work/cpu")"
}
extra=("$@")
wall_ratios=() cpu_ratios=()
printf '%-6s %10s %10s %10s %10s %8s %8s\n' pair wall cpu wall0 cpu0 wall× cpu×
for ((i = 1; i <= pairs; i++)); do
  read -r w c < <(run "$work/a")
  read -r w0 c0 < <(run "$work/b" "$shim")
  wr=$(echo "scale=3; $w / $w0" | bc) cr=$(echo "scale=3; $c / $c0" | bc)
  wall_ratios+=("$wr") cpu_ratios+=("$cr")
  printf '%-6s %10.3f %10.3f %10.3f %10.3f %8.3f %8.3f\n' "$i" "$w" "$c" "$w0" "$c0" "$wr" "$cr"
  cmp -s <(cd "$work/a" && find . -type f | sort | xargs cat) <(cd "$work/b" && find . -type f | sort | xargs cat) ||
    { echo "the two runs wrote different files" >&2; exit 1; }
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "median ratio, with syncs to without: wall $(median "${wall_ratios[@]}")×, CPU $(median "${cpu_ratios[@]}")×"
