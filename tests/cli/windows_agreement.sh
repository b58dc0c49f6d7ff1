#!/usr/bin/env bash
# The Windows program (under Wine) and the Linux program, run on the same
# storms with the same settings, must write the same files byte for byte
# (raindata.txt, Total_raindata.txt, the CSV and SWMM exports), the same
# summary and the same messages with the same status.
#   windows_agreement.sh LINUX_CLI WINDOWS_BUILD_DIR
# Exit status 77 (skipped) when the Windows build or Wine is not there.
set -uo pipefail
linux_cli=$(realpath "$1")
windows_build=$(realpath -m "$2")
exe=$windows_build/cli/chicago-storm-cli.exe
wine_run=$windows_build/wine-run.sh
if [[ ! -f $exe ]]; then
  echo "SKIPPED: no $exe (scripts/build-windows.sh builds it)"
  exit 77
fi
if [[ ! -x $wine_run ]] || ! "$wine_run" --init >/dev/null 2>&1; then
  echo "SKIPPED: Wine cannot run $exe (scripts/setup-windows.sh installs it)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# locale | arguments
storms=(
  "C.UTF-8|1000 10 1 0.5 10 10 0.4 --csv s.csv --swmm s.dat"
  "C.UTF-8|--smooth 2001 8 0.81 0.71 5 1440 0.375 --csv s.csv --swmm s.dat"
  "C.UTF-8|--smooth 167 1 0 1 10 4 0.5 --swmm s.dat --swmm-inline --swmm-name R"
  "C.UTF-8|3500 15 0.9 0.8 100 2880 0.3 --csv s.csv"
  "C.UTF-8|--smooth 1500 12.5 0.7 0.65 2 180 0.45 --csv s.csv --swmm s.dat"
  "C.UTF-8|--smooth 9.3 0.2 0.33 0.51 1.5 600 0.62 --csv s.csv"
  "C.UTF-8|--smooth 25000 30 1.2 1.1 50 1440 0.5 --csv s.csv"
  "C.UTF-8|0.05 0.5 0 0.1 1 240 0 --csv s.csv"
  "C.UTF-8|--smooth 1e5 3 0.01 0.9 1000 720 1 --swmm s.dat"
  "C.UTF-8|--return-periods 2,5,10 1000 10 1 0.5 60 0.4 --csv s.csv"
  "C.UTF-8|167 1 0 1 10 -1 0.5"
  "C.UTF-8|1e308 1 0 0 1 400 0.5"
  # MinGW's expl and glibc's differ in the last bit for some arguments; in
  # these two storms that reached a double of the CSV's round-trip numbers
  # before the program had its own exponential (a sweep of 300 storms
  # found 13 such).
  "C.UTF-8|--smooth --csv s.csv 9.3 15 0 0.9 5 600 0.4"
  "C.UTF-8|--smooth --csv s.csv 9.3 15 1.2 0.71 5 600 0.4"
  # long enough to be computed and formatted on several threads, whose
  # floating-point settings are the starting thread's on both systems
  "C.UTF-8|--smooth 1000 10 1 0.65 10 100000 0.37 --csv s.csv --swmm s.dat --idf-table i.csv"
  "C.UTF-8|2001 8.5 0.8 2 5 70001 0.4 --csv s.csv --swmm s.dat --start 2026-07-01T14:00"
  "de_DE.UTF-8|--smooth 1000 10 1 0,5 10 120 0,4 --csv s.csv"
  "de_DE.UTF-8|--return-periods 2;5 1000 10 1 0,5 60 0,4"
)

failures=0
for row in "${storms[@]}"; do
  locale=${row%%|*}
  read -r -a args <<<"${row#*|}"
  rm -rf "$work/linux" "$work/windows"
  mkdir -p "$work/linux" "$work/windows"
  (cd "$work/linux" && LANG=$locale LC_ALL=$locale "$linux_cli" "${args[@]}" >.out 2>.err; echo $? >.status)
  for try in 1 2; do
    (cd "$work/windows" && LANG=$locale LC_ALL=$locale "$wine_run" "$exe" "${args[@]}" >.out 2>.err </dev/null; echo $? >.status)
    # The wrapper is a bash script, which may complain of a locale this
    # machine has not generated; Wine and the program do not need it.
    sed -i '/^bash: warning: setlocale: /d' "$work/windows/.err"
    # A run that failed having said nothing and written nothing is Wine's
    # doing (the program always says why): run once more.
    if [[ $try == 1 && $(cat "$work/windows/.status") != 0 && ! -s $work/windows/.out && ! -s $work/windows/.err &&
          -z $(find "$work/windows" -type f ! -name '.*') ]]; then
      echo "[wine] [$locale] ${args[*]} ended with status $(cat "$work/windows/.status") and no word; running it again"
      continue
    fi
    break
  done
  if diff -r "$work/linux" "$work/windows" >"$work/diff" 2>&1; then
    echo "same:    [$locale] ${args[*]} ($(find "$work/linux" -type f ! -name '.*' | wc -l) files)"
  else
    echo "DIFFERS: [$locale] ${args[*]}"
    head -20 "$work/diff"
    failures=$((failures + 1))
  fi
done
echo "$failures of ${#storms[@]} storms differ"
[[ $failures -eq 0 ]]
