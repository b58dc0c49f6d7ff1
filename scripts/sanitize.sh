#!/usr/bin/env bash
# Builds the program and its tests with the compiler's run-time checkers, each
# in a folder of its own beside build/, and runs the tests there:
#
#   scripts/sanitize.sh [address|thread|fuzz|all] [ctest arguments...]
#
#   address  AddressSanitizer, its leak checker and UndefinedBehaviorSanitizer
#            into build-asan/: the whole suite but the tests under an
#            address-space or descriptor limit (label resource-limit), which
#            no sanitizer can run under, and the Windows agreement
#            (scripts/test-windows.sh runs that).
#   thread   ThreadSanitizer into build-tsan/: the tests of the layers that
#            run on several threads (platform, storm, generate, export) and
#            the command line's (the series is computed, and the files
#            formatted, on several threads).
#   fuzz     each input reader's libFuzzer target (fuzz/CMakeLists.txt) built
#            with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
#            build-fuzz/, and a bounded pass of each from its corpus
#            (fuzz/corpora/NAME): CHICAGO_FUZZ_RUNS inputs (20,000) from seed
#            CHICAGO_FUZZ_SEED (2026). New inputs go to build-fuzz/corpora,
#            a failing one to build-fuzz/crashes; copy it into the target's
#            corpus to keep it as a regression case.
#   all      the three, in turn (the default).
#
# Known leaks of other libraries are suppressed by scripts/lsan.supp. Further
# arguments go to ctest, e.g. `scripts/sanitize.sh address -R Export`.
# CHICAGO_SANITIZE_JOBS sets the build's and the tests' parallelism (8).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-all}
[[ $# -gt 0 ]] && shift
jobs=${CHICAGO_SANITIZE_JOBS:-8}

# Configures when the folder holds no complete configuration, then builds
# what changed (as scripts/build.sh does for build/).
build() {
  local dir=$1 sanitizers=$2
  if [[ ! -f "$dir/CMakeCache.txt" || ! -f "$dir/build.ninja" ]]; then
    if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         "-DCHICAGO_SANITIZE=$sanitizers" -DCHICAGO_BUILD_BENCH=OFF -DCHICAGO_WERROR=OFF; then
      rm -f "$dir/build.ninja"
      return 1
    fi
  fi
  cmake --build "$dir" -j "$jobs"
}

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# The readers' fuzz targets, each for a bounded pass.
fuzz_targets=(formula_fuzz report_info_fuzz template_fuzz fit_table_fuzz)
fuzz_pass() {
  local dir=build-fuzz runs=${CHICAGO_FUZZ_RUNS:-20000} seed=${CHICAGO_FUZZ_SEED:-2026} failed=0
  if [[ ! -f "$dir/CMakeCache.txt" || ! -f "$dir/build.ninja" ]]; then
    if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
         "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g" \
         -DCHICAGO_BUILD_UI=OFF -DCHICAGO_BUILD_TESTS=OFF -DCHICAGO_BUILD_BENCH=OFF -DCHICAGO_WERROR=OFF \
         -DCHICAGO_LIBFUZZER=ON; then
      rm -f "$dir/build.ninja"
      return 1
    fi
  fi
  cmake --build "$dir" -j "$jobs" --target parse_number_fuzz "${fuzz_targets[@]}" || return 1
  mkdir -p "$dir/crashes"
  for target in "${fuzz_targets[@]}"; do
    mkdir -p "$dir/corpora/$target"
    echo "== $target: $runs runs"
    if ! "$dir/fuzz/$target" -runs="$runs" -seed="$seed" -max_len=8192 -timeout=10 -rss_limit_mb=1024 \
         -artifact_prefix="$dir/crashes/$target-" -print_final_stats=1 \
         "$dir/corpora/$target" "fuzz/corpora/$target"; then
      echo "$target: a failing input is in $dir/crashes/" >&2
      failed=1
    fi
  done
  return $failed
}

status=0
case $mode in
  address|all)
    build build-asan "address;undefined"
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE resource-limit -E '^Windows\.' "$@" || status=1
    ;;&
  thread|all)
    build build-tsan thread
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L '^(platform|storm|generate|export|cli)$' -LE resource-limit "$@" || status=1
    ;;&
  fuzz|all)
    fuzz_pass || status=1
    ;;
  address|thread) ;;
  *)
    echo "usage: scripts/sanitize.sh [address|thread|fuzz|all] [ctest arguments...]" >&2
    exit 2
    ;;
esac
exit $status
