#!/usr/bin/env bash
# The layers: dependencies run one way, gui -> platform, engine, artwork, export -> core;
# inside the core library generator -> format -> core; inside the windows'
# library the windows (start-up, live preview, main window, dialogs) -> the
# shared controls (widgets) and the modules' interfaces (modules).
# Fails, naming the file and the line, when a folder includes a header of a
# layer above it, or (for the core folders) a Qt header that is not QtCore's,
# or (for export) one that is neither QtCore's nor QtGui's.
#   bash tests/scripts/test_layers.sh
set -euo pipefail
root="${TARVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
qtcore="${TARVO_QTCORE_INCLUDE:-}"
if [ -z "$qtcore" ]; then
  qtcore="$(find /usr/include -maxdepth 3 -type d -path '*qt6/QtCore' -print -quit 2>/dev/null)"
fi
[ -d "$qtcore" ] || { echo "QtCore headers not found (set TARVO_QTCORE_INCLUDE)" >&2; exit 2; }

# folder: the project folders it must not include from
declare -A forbidden=(
  [core]="generator format gui platform artwork engine export app"
  [generator]="gui platform artwork engine export app"
  [format]="generator gui platform artwork engine export app"
  [artwork]="gui platform engine export app"
  [platform]="gui artwork engine export app"
  [engine]="gui platform artwork export app"
  [export]="gui platform artwork engine app"
  # The windows' folders: the shared controls know no window but the help
  # window of the dialogs (whose links they make speak to screen readers); the
  # modules' interfaces know nothing of the windows' library; a dialog knows
  # neither the live preview nor start-up; the main window does not know the
  # live preview that plays beside it.
  [gui/widgets]="gui/main_window gui/live_preview gui/startup gui/modules app"
  [gui/modules]="gui/widgets gui/dialogs gui/main_window gui/live_preview gui/startup app"
  [gui/dialogs]="gui/live_preview gui/startup app"
  [gui/main_window]="gui/live_preview app"
)
bad=0
for folder in "${!forbidden[@]}"; do
  dir="$root/src/$folder"
  [ -d "$dir" ] || continue
  for above in ${forbidden[$folder]}; do
    if hits=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$above/" -r "$dir"); then
      echo "src/$folder includes from src/$above:"; echo "$hits"; bad=1
    fi
  done
done
# The core folders use QtCore alone: every <Q...> header they include is QtCore's.
for folder in core generator format; do
  while IFS=: read -r file line text; do
    header=$(sed -E 's/.*<([^>]+)>.*/\1/' <<<"$text")
    header=${header#QtCore/}
    if [ ! -e "$qtcore/$header" ]; then
      echo "${file#$root/}:$line: <$header> is not a QtCore header"; bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' -r "$root/src/$folder" || true)
done
# The engine and the export draw with QtGui (the engine runs its script with
# QtQml too) but have no windows: every <Q...> header they include belongs to
# one of their modules.
qtinclude="$(dirname "$qtcore")"
check_modules() { # folder module...
  local folder=$1; shift
  while IFS=: read -r file line text; do
    header=$(sed -E 's/.*<([^>]+)>.*/\1/' <<<"$text")
    found=0
    for module in "$@"; do
      [ -e "$qtinclude/$module/${header#$module/}" ] && found=1
    done
    if [ "$found" -eq 0 ]; then
      echo "${file#$root/}:$line: <$header> is not a header of $*"; bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' -r "$root/src/$folder" 2>/dev/null || true)
}
check_modules engine QtCore QtGui QtQml
check_modules export QtCore QtGui
if [ "$bad" -ne 0 ]; then
  echo "layer rule broken" >&2
  exit 1
fi
echo "layers hold: core includes only QtCore and itself, format also core, generator also format; engine only QtCore, QtGui, QtQml and the core; export only QtCore, QtGui and the core; platform and artwork nothing of gui; in gui, widgets no window but the dialogs, modules nothing of gui, dialogs not the live preview nor start-up, the main window not the live preview"
