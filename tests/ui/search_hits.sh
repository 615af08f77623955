#!/usr/bin/env bash
# A member searches the copy for a word, opens found messages until one shows the word on the
# highlight in the message pane, and F3 selects the word there; back on the pages the highlight goes.
source "$(dirname "$0")/ui_lib.sh"

# The pixels of the pane's highlight in a picture of the screen.
highlight_pixels() {
  import -window root "$UI_DIR/screen.png"
  convert "$UI_DIR/screen.png" -fill black +opaque '#FFE840' -fill white -opaque '#FFE840' \
    -format '%[fx:int(mean*w*h)]' info:
}

ui_start_display
ui_start_forum 10
ui_install_client </dev/null
ui_start_client
ui_refresh_whole_forum
[[ "$(highlight_pixels)" -eq 0 ]] || ui_fail "a highlight before any search"

ui_keys ctrl+f
ui_wait_focus "Условия поиска"
ui_type "датчик"
ui_keys Return
ui_wait_for "[[ \"\$(ui_focused_title)\" != *Условия* ]]" 20
ui_focus_main

# The found themes come whole: the lines of the first ones are tried until a hit is shown.
marked=""
for line in $(seq 1 20); do
  ui_click_tree_line "$line"
  sleep 0.5
  if [[ "$(highlight_pixels)" -gt 0 ]]; then
    marked="$line"
    break
  fi
done
[[ -n "$marked" ]] || ui_fail "no found message showed the word highlighted"
ui_shot found
ui_keys F3
sleep 0.5
ui_shot marked

# "Вернуться": the normal pages, with nothing highlighted.
ui_keys ctrl+f
ui_wait_for "[[ \"\$(highlight_pixels)\" -eq 0 ]]" 20
ui_close_client
echo "PASS"
