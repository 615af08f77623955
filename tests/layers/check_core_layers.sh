#!/usr/bin/env bash
# Fails when src/core includes the widget half or a subsystem includes one above it, and when a
# folder of src/gui includes one that is not below it.
# Core order, lowest first: text (the code page, a leaf); errors (the error base and its stack); app
# (the program's name, versions, one instance); ui (the UI seam by feature) and settings; work (the
# activity, its scope, the refresh guard) and reports (error texts, logs, reports, mail); store and
# net; board; sync; session.
# GUI order, lowest first: shared (pieces every window uses); board; the features that build on
# the board (compose, bookmarks, search, news, report), none of which includes another; app, the
# main window, the only place that knows them all.
set -euo pipefail
core="$1/src/core"
gui="$1/src/gui"
declare -A rank=([text]=0 [errors]=1 [app]=2 [ui]=3 [settings]=3 [work]=4 [reports]=4 [store]=5 [net]=5 [board]=6 [sync]=7 [session]=8)
status=0
while IFS= read -r file; do
  own="${file#"$core"/}"
  own="${own%%/*}"
  if [[ -z "${rank[$own]+x}" ]]; then
    echo "$file: folder '$own' has no place in the layer order" >&2
    status=1
    continue
  fi
  while IFS= read -r line; do
    target="${line#*\"}"
    target="${target%%\"*}"
    case "$target" in
      gui/*)
        echo "$file: core includes the widget half: $target" >&2
        status=1
        ;;
      core/*)
        sub="${target#core/}"
        sub="${sub%%/*}"
        if [[ "$sub" != "$own" && ( -z "${rank[$sub]+x}" || ${rank[$sub]} -ge ${rank[$own]} ) ]]; then
          echo "$file: $own must not include $target" >&2
          status=1
        fi
        ;;
      *)
        echo "$file: include without its layer: $target" >&2
        status=1
        ;;
    esac
  done < <(grep -E '^\s*#\s*include\s+"' "$file" || true)
done < <(find "$core" -name '*.cpp' -o -name '*.h')

declare -A guirank=([shared]=0 [board]=1 [compose]=2 [bookmarks]=2 [search]=2 [news]=2 [report]=2 [app]=3)
while IFS= read -r file; do
  own="${file#"$gui"/}"
  own="${own%%/*}"
  if [[ -z "${guirank[$own]+x}" ]]; then
    echo "$file: folder '$own' has no place in the GUI's layer order" >&2
    status=1
    continue
  fi
  while IFS= read -r line; do
    target="${line#*\"}"
    target="${target%%\"*}"
    case "$target" in
      gui/*)
        sub="${target#gui/}"
        sub="${sub%%/*}"
        if [[ "$sub" != "$own" && ( -z "${guirank[$sub]+x}" || ${guirank[$sub]} -ge ${guirank[$own]} ) ]]; then
          echo "$file: $own must not include $target" >&2
          status=1
        fi
        ;;
      core/*) ;;
      *)
        echo "$file: include without its layer: $target" >&2
        status=1
        ;;
    esac
  done < <(grep -E '^\s*#\s*include\s+"' "$file" || true)
done < <(find "$gui" -name '*.cpp' -o -name '*.h')
exit $status
