#!/usr/bin/env bash
# Fails when src/core includes the widget half or a folder includes one that is not below it, in
# src/core and in src/gui alike.
# Core order, lowest first: text (the code page, a leaf); errors (the error base and its stack); app
# (the program's name, versions, one instance); ui (the UI seam by feature) and settings; work (the
# activity, its scope, the refresh guard) and reports (error texts, logs, reports, mail); store and
# net; board; sync; session.
# GUI order, lowest first: shared (pieces every window uses); board; the features that build on
# the board (compose, bookmarks, search, news, report), none of which includes another; app, the
# main window, the only place that knows them all.
set -euo pipefail
declare -A core_rank=([text]=0 [errors]=1 [app]=2 [ui]=3 [settings]=3 [work]=4 [reports]=4 [store]=5 [net]=5
                      [board]=6 [sync]=7 [session]=8)
declare -A gui_rank=([shared]=0 [board]=1 [compose]=2 [bookmarks]=2 [search]=2 [news]=2 [report]=2 [app]=3)
status=0

# check_half HALF RANKS FOREIGN: every file under src/HALF includes only folders of HALF ranked below
# its own (or its own), never one of the FOREIGN half, and nothing outside the two halves.
check_half() {
  local half="$1" foreign="$3" root file own line target sub
  local -n ranks="$2"
  root="$src/$half"
  while IFS= read -r file; do
    own="${file#"$root"/}"
    own="${own%%/*}"
    if [[ -z "${ranks[$own]+x}" ]]; then
      echo "$file: folder '$own' has no place in the layer order of $half" >&2
      status=1
      continue
    fi
    while IFS= read -r line; do
      target="${line#*\"}"
      target="${target%%\"*}"
      case "$target" in
        "$half"/*)
          sub="${target#"$half"/}"
          sub="${sub%%/*}"
          if [[ "$sub" != "$own" && ( -z "${ranks[$sub]+x}" || ${ranks[$sub]} -ge ${ranks[$own]} ) ]]; then
            echo "$file: $own must not include $target" >&2
            status=1
          fi
          ;;
        "$foreign"/*)
          echo "$file: $half must not include the other half: $target" >&2
          status=1
          ;;
        core/* | gui/*) ;;
        *)
          echo "$file: include without its layer: $target" >&2
          status=1
          ;;
      esac
    done < <(grep -E '^\s*#\s*include\s+"' "$file" || true)
  done < <(find "$root" -name '*.cpp' -o -name '*.h')
}

src="$1/src"
check_half core core_rank gui
check_half gui gui_rank none
exit $status
