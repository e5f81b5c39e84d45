#!/usr/bin/env bash
# The layer check itself: tests/scripts/test_layers.sh run on small source
# trees made in this script's own temporary folder, each with one include
# that runs up the layers (or none). The check must fail on every upward
# include, naming the file, and pass the tree without one.
#   bash tests/scripts/test_layer_rule.sh
set -uo pipefail
src="${TARVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
# The QtCore headers, found once for every run of the check.
if [ -z "${TARVO_QTCORE_INCLUDE:-}" ]; then
  TARVO_QTCORE_INCLUDE="$(find /usr/include -maxdepth 3 -type d -path '*qt6/QtCore' -print -quit 2>/dev/null)"
fi
export TARVO_QTCORE_INCLUDE
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# case name | file in the tree | the line it holds | expected exit status
cases=(
  "clean tree|src/format/a.cpp|#include \"core/paths.h\"|0"
  "generator on format|src/generator/a.cpp|#include \"format/save_file.h\"|0"
  "core includes format|src/core/a.cpp|#include \"format/save_file.h\"|1"
  "core includes generator|src/core/a.cpp|#include \"generator/player_script.h\"|1"
  "format includes generator|src/format/a.cpp|  #  include \"generator/value_format.h\"|1"
  "core header includes format|src/core/a.h|#include \"format/cp1252.h\"|1"
  "core includes gui|src/core/a.cpp|#include \"gui/main_window/main_form.h\"|1"
  "engine includes export|src/engine/a.cpp|#include \"export/gif_encoder.h\"|1"
  "platform includes gui|src/platform/a.cpp|#include \"gui/startup/qt_seams.h\"|1"
  "core includes a QtGui header|src/format/a.cpp|#include <QImage>|1"
  "main window on the shared controls|src/gui/main_window/a.cpp|#include \"gui/widgets/frame_box.h\"|0"
  "live preview on the main window|src/gui/live_preview/a.cpp|#include \"gui/main_window/main_form.h\"|0"
  "start-up on the live preview|src/gui/startup/a.cpp|#include \"gui/live_preview/live_preview_shell.h\"|0"
  "a control includes the main window|src/gui/widgets/a.cpp|#include \"gui/main_window/main_form.h\"|1"
  "a control's header includes the live preview|src/gui/widgets/a.h|#include \"gui/live_preview/live_preview.h\"|1"
  "a module includes a control|src/gui/modules/a.cpp|#include \"gui/widgets/frame_box.h\"|1"
  "a dialog includes the live preview|src/gui/dialogs/a.cpp|#include \"gui/live_preview/live_drawer.h\"|1"
  "a dialog includes start-up|src/gui/dialogs/a.cpp|#include \"gui/startup/startup.h\"|1"
  "main window includes the live preview|src/gui/main_window/a.cpp|#include \"gui/live_preview/live_preview_shell.h\"|1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name file line expected <<<"$c"
  tree="$work/tree"
  rm -rf "$tree"
  for folder in core generator format engine export artwork platform gui app \
                gui/main_window gui/live_preview gui/dialogs gui/widgets gui/startup gui/modules; do
    mkdir -p "$tree/src/$folder"
  done
  # Every tree holds the same allowed includes, and the one line of its case.
  printf '#include "core/numbers.h"\n#include <QString>\n' > "$tree/src/core/base.cpp"
  printf '#include "core/numbers.h"\n#include "format/cp1252.h"\n' > "$tree/src/generator/base.cpp"
  printf '#include "core/paths.h"\n#include "engine/effect_engine.h"\n' > "$tree/src/gui/base.cpp"
  printf '#include "gui/widgets/frame_box.h"\n#include "gui/modules/motion.h"\n' > "$tree/src/gui/dialogs/base.cpp"
  printf '%s\n' "$line" >> "$tree/$file"
  out="$(TARVO_SOURCE_DIR="$tree" bash "$src/tests/scripts/test_layers.sh" 2>&1)"
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: $name: the check ended with $status, not $expected: $out"
    failed=1
  elif [ "$expected" -ne 0 ] && ! grep -qF "$file:1:" <<<"$out"; then
    echo "FAIL: $name: the check did not name $file: $out"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "layer check: fails on each upward include, passes a tree without one (${#cases[@]} cases)"
exit "$failed"
