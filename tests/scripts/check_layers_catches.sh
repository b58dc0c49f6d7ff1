#!/usr/bin/env bash
# The layer check would pass forever if its patterns matched nothing: run it,
# with the project's own statement of the layers, on a small tree that holds
# each kind of wrong dependency, one at a time, and on the same tree without
# them.
#
#   check_layers_catches.sh path/to/check_layers.sh path/to/cmake/layers.txt
set -euo pipefail
check=${1:?usage: check_layers_catches.sh CHECK_LAYERS LAYERS_TXT}
statement=${2:?usage: check_layers_catches.sh CHECK_LAYERS LAYERS_TXT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# report_model/ is stated but not in the tree: a missing layer is skipped.
fresh_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/cmake"
  # the project's statement with an allow-list of the tree's own
  grep -v '^system-header-allowed ' "$statement" > "$work/tree/cmake/layers.txt"
  printf 'system-header-allowed cli/legacy_posix.cpp\n' >> "$work/tree/cmake/layers.txt"
  for folder in platform numeric storm formula fit export report_model generate chart report ui cli fit_cli \
                tests bench fuzz; do
    printf 'add_subdirectory(%s)\n' "$folder" >> "$work/tree/CMakeLists.txt"
  done
  for folder in platform numeric storm formula export generate fit chart report ui cli fit_cli; do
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
  printf '#include "storm/series.h"\n#include "formula/formula.h"\n' > "$work/tree/fit/fitting.cpp"
  printf '#include "storm/series.h"\n' > "$work/tree/formula/formula.cpp"
  printf '#include "fit/fitting.h"\n' >> "$work/tree/cli/run_storm.cpp"
  # the system's headers: platform/ may, an allowed file may, and the
  # standard library's names that begin like one are no system header
  printf '#include <unistd.h>\n#include <sys/mman.h>\n#include <windows.h>\n' > "$work/tree/platform/files.cpp"
  printf '#include <unistd.h>\n' > "$work/tree/cli/legacy_posix.cpp"
  printf '#include <iostream>\n#include <system_error>\n#include <csignal>\n' >> "$work/tree/storm/series.h"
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
  'formula/formula.cpp|#include "fit/fitting.h"|formula/ may not include fit/'
  'formula/formula.cpp|#include "export/writers.h"|formula/ may not include export/'
  'report_model/rows.cpp|#include "generate/commands.h"|report_model/ may not include generate/'
  'report_model/rows.h|#include <QString>|report_model/ uses no Qt'
  'export/writers.cpp|#include "report_model/rows.h"|export/ may not include report_model/'
  'fit_cli/fit_run.cpp|#include "ui/main_form.h"|fit_cli/ may not include ui/'
  'ui/main_form.cpp|#include "fit_cli/fit_run.h"|ui/ may not include fit_cli/'
  'CMakeLists.txt|add_subdirectory(records)|records/ is neither a layer nor outside'
  'cmake/layers.txt|layer storm no-qt numeric platform|storm/ is stated twice'
  'cmake/layers.txt|layer records no-qt storm later|records/ may include later/, which is not a layer on an earlier line'
  'cmake/layers.txt|layer records maybe storm|a layer line is'
  'storm/deep/sub.cpp|#include <sys/mman.h>|only platform/ includes a system header'
  'ui/faces_win.cpp|#  include <windows.h>|only platform/ includes a system header'
  'formula/read.cpp|#include <fcntl.h>|only platform/ includes a system header'
  'cli/plot.cpp|#include <dlfcn.h>|only platform/ includes a system header'
  'fit_cli/main_win.cpp|#include <io.h>|only platform/ includes a system header'
  'report/offscreen.cpp|#include <pthread.h>|only platform/ includes a system header'
  'cmake/layers.txt|system-header-allowed cli/gone.cpp|cli/gone.cpp includes no system header: take it off the list'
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

# The statement itself points one way: a layer that names one above it.
# an edit of cmake/layers.txt (sed) | what the check must name
edits=(
  's/^layer platform .*/layer platform no-qt storm/|platform/ may include storm/, which is not a layer on an earlier line'
  's/^layer formula .*/layer formula no-qt fit storm numeric platform/|formula/ may include fit/, which is not a layer on an earlier line'
)
for c in "${edits[@]}"; do
  IFS='|' read -r edit reason <<<"$c"
  fresh_tree
  sed -i -E "$edit" "$work/tree/cmake/layers.txt"
  if out=$("$check" "$work/tree" 2>&1); then
    echo "FAIL: not caught: the statement edited by $edit"; failed=1
  elif ! grep -qF "$reason" <<<"$out"; then
    echo "FAIL: $edit reported without \"$reason\":"; echo "$out"; failed=1
  fi
done
(( failed == 0 )) || exit 1
echo "PASS"
