#!/usr/bin/env bash
# The layer check would pass forever if its patterns matched nothing: run it
# on a small tree that holds each kind of wrong dependency, one at a time,
# and on the same tree without them.
set -euo pipefail
check=${1:?usage: check_layers_catches.sh path/to/check_layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_tree() {
  rm -rf "$work/tree"
  for folder in platform numeric storm formula export report_model generate fit chart report ui cli fit_cli; do
    mkdir -p "$work/tree/$folder"
    printf 'add_library(chicago_%s STATIC x.cpp)\n' "$folder" > "$work/tree/$folder/CMakeLists.txt"
  done
  printf '#include "platform/errors.h"\n' > "$work/tree/numeric/extended.h"
  printf '#include "numeric/extended.h"\n#include "platform/errors.h"\n#include <vector>\n' > "$work/tree/storm/series.h"
  printf '#include "storm/series.h"\n#include "numeric/extended.h"\n' > "$work/tree/export/writers.cpp"
  printf '#include "export/writers.h"\n#include "storm/series.h"\n' > "$work/tree/generate/commands.cpp"
  printf '#include "export/writers.h"\n#include <QChart>\n' > "$work/tree/chart/storm_chart.h"
  printf '#include "chart/storm_chart.h"\n#include "generate/commands.h"\n#include <QPainter>\n' \
    > "$work/tree/report/design_report.cpp"
  printf '#include "report/design_report.h"\n#include "chart/storm_chart.h"\n#include "ui/main_form.h"\n' \
    > "$work/tree/ui/main_form.cpp"
  printf '#include "chart/storm_chart.h"\n#include "storm/series.h"\n' > "$work/tree/cli/run_storm.cpp"
  printf '#include "report/picture_module.h"\n#include "generate/commands.h"\n' >> "$work/tree/cli/run_storm.cpp"
  printf '#include "export/writers.h"\n' >> "$work/tree/ui/main_form.cpp"
  printf '#include "storm/series.h"\n' > "$work/tree/fit/fitting.cpp"
  printf '#include "fit/fitting.h"\n' > "$work/tree/chart/fit_chart.cpp"
  printf '#include "report/fit_report.h"\n#include "fit/fitting.h"\n' > "$work/tree/fit_cli/fit_run.cpp"
}

fresh_tree
if ! out=$("$check" "$work/tree" 2>&1); then
  echo "FAIL: a clean tree was rejected:"; echo "$out"; exit 1
fi

# file to change | line appended | what the check must name
cases=(
  'platform/errors.h|#include "storm/series.h"|platform/ may not include storm/'
  'platform/paths.h|#include "numeric/extended.h"|platform/ may not include numeric/'
  'numeric/extended.cpp|#include "storm/series.h"|numeric/ may not include storm/'
  'numeric/extended.h|#include <QString>|numeric/ uses no Qt'
  'storm/deep/sub.cpp|  #  include "generate/commands.h"|storm/ may not include generate/'
  'storm/series.cpp|#include "export/writers.h"|storm/ may not include export/'
  'generate/run.cpp|#include <chart/storm_chart.h>|generate/ may not include chart/'
  'generate/commands.h|#include "report/design_report.h"|generate/ may not include report/'
  'export/writers.cpp|#include "generate/commands.h"|export/ may not include generate/'
  'export/writers.cpp|#include "chart/storm_chart.h"|export/ may not include chart/'
  'chart/storm_chart.cpp|#include "report/report_document.h"|chart/ may not include report/'
  'report/design_report.h|#include "ui/main_form.h"|report/ may not include ui/'
  'report/picture_module.cpp|#include "cli/plot.h"|report/ may not include cli/'
  'export/writers.cpp|#include "cli/options.h"|export/ may not include cli/'
  'export/rows.h|#include <QString>|export/ uses no Qt'
  'export/CMakeLists.txt|target_link_libraries(chicago_export PUBLIC Qt6::Core)|export/ finds and links no Qt'
  'chart/fonts.cpp|#include "ui/main_form.h"|chart/ may not include ui/'
  'ui/dialogs.h|#include "cli/options.h"|ui/ may not include cli/'
  'cli/plot.cpp|#include "ui/main_form.h"|cli/ may not include ui/'
  'generate/commands.h|#include <QString>|generate/ uses no Qt'
  'storm/CMakeLists.txt|target_link_libraries(chicago_storm PRIVATE Qt6::Core)|storm/ finds and links no Qt'
  'platform/CMakeLists.txt|find_package(Qt6 REQUIRED COMPONENTS Core)|platform/ finds and links no Qt'
  'fit/fitting.cpp|#include <QVector>|fit/ uses no Qt'
  'fit/fitting.cpp|#include "export/writers.h"|fit/ may not include export/'
  'fit_cli/fit_run.cpp|#include "cli/options.h"|fit_cli/ may not include cli/'
  'cli/run_storm.cpp|#include "fit_cli/fit_run.h"|cli/ may not include fit_cli/'
  'fit/fitting.cpp|#include "chart/fit_chart.h"|fit/ may not include chart/'
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file text reason <<<"$c"
  fresh_tree
  mkdir -p "$(dirname "$work/tree/$file")"
  printf '%s\n' "$text" >> "$work/tree/$file"
  if out=$("$check" "$work/tree" 2>&1); then
    echo "FAIL: not caught: $file: $text"; failed=1
  elif ! grep -qF "$reason" <<<"$out"; then
    echo "FAIL: $file: $text reported without \"$reason\":"; echo "$out"; failed=1
  fi
done
(( failed == 0 )) || exit 1
echo "PASS"
