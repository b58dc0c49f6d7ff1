#!/usr/bin/env bash
# What reading a formula file costs a run: the same storm typed as A b c n
# and taken from examples/formulas/shenzhen-2024-west.toml, in turn, with
# perf stat: ROUNDS rounds of RUNS runs of each, the CPU time of each, and
# the median of the rounds' ratios file / typed.
#
#   bench/formula_file.sh [BUILD_DIR] [RUNS] [ROUNDS]   (defaults: build, 100, 9)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-100}
rounds=${3:-9}
cli=$PWD/$build/cli/chicago-storm-cli
formula=$PWD/examples/formulas/shenzhen-2024-west.toml
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cpu() {  # ARGS...: mean CPU milliseconds of one run
  perf stat -r "$runs" -x, -e task-clock "$cli" "$@" 2>&1 >/dev/null | awk -F, '/task-clock/ {print $1}'
}
ratios=()
for ((round = 1; round <= rounds; ++round)); do
  typed=$(cpu 10533.525 30.983 0 0.926 2 180 0.4)
  file=$(cpu --formula "$formula" 2 180 0.4)
  ratio=$(awk -v f="$file" -v t="$typed" 'BEGIN {printf "%.3f", f / t}')
  ratios+=("$ratio")
  printf 'round %d: typed %.3f ms, from the file %.3f ms CPU, ratio %s\n' "$round" "$typed" "$file" "$ratio"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{r[NR] = $1} END {print "median ratio (file / typed): " r[int((NR + 1) / 2)]}'
