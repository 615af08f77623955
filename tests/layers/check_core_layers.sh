#!/usr/bin/env bash
# Fails when src/core includes the widget half or a subsystem includes one above it.
# Order, lowest first: text (the code page, a leaf); app; store and net; board; sync; session.
set -euo pipefail
core="$1/src/core"
declare -A rank=([text]=0 [app]=1 [store]=2 [net]=2 [board]=3 [sync]=4 [session]=5)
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
exit $status
