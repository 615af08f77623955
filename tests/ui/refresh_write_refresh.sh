#!/usr/bin/env bash
# The member's everyday loop on a new copy: F5 with the first-download date left at today, a reply
# written, F5 again and once more. The date is asked once, the later refreshes go on from the
# highest number stored, and the reply reaches the forum exactly once.
source "$(dirname "$0")/ui_lib.sh"

ui_start_display
ui_start_forum 300
ui_install_client </dev/null
ui_start_client

downloads() { grep -c '^GET [^ ]*get_messages\.pl?\(ID\|DATE\)=' "$UI_DIR/requests.log" || true; }
posts() { grep -c '^POST [^ ]*post_message' "$UI_DIR/requests.log" || true; }
idle_caption() { [[ "$(xdotool getwindowname "$UI_WINDOW")" == 'Форум лунозерских автолюбителей' ]]; }

# The first refresh: the date prompt keeps today.
ui_focus_main
ui_keys F5
ui_wait_for "[[ -n \"\$(ui_focused_title)\" && \$(ui_focused_title) != *Форум* ]]" 20
ui_shot date-prompt
ui_keys Return
ui_wait_for "grep -q 'get_messages\.pl?DATE=' '$UI_DIR/requests.log'" 60
ui_wait_for idle_caption 120
ui_focus_main
ui_shot first-refresh

# A reply to the first line of the tree.
ui_click_tree_line 1
ui_keys ctrl+o
ui_wait_focus "Cообщение"
ui_keys Tab Tab
ui_type "Ответ с нового стенда"
ui_keys ctrl+Return
ui_wait_for "[[ \"\$(ui_focused_title)\" != *Cообщение* ]]" 20
ui_focus_main

# Two more refreshes; neither may ask for the date again.
for round in 2 3; do
  before="$(downloads)"
  ui_keys F5
  ui_wait_for "(( \$(downloads) > $before ))" 60
  ui_wait_for idle_caption 120
  title="$(ui_focused_title)"
  [[ "$title" != *"Первый запуск"* ]] || ui_fail "refresh $round asked for the first-download date again"
  last="$(grep '^GET [^ ]*get_messages\.pl?\(ID\|DATE\)=' "$UI_DIR/requests.log" | tail -n1 | cut -d' ' -f2)"
  [[ "$last" == *"get_messages.pl?ID="* ]] || ui_fail "refresh $round did not go on from LAST_ID: $last"
  [[ "$last" != *"get_messages.pl?ID=0&"* ]] || ui_fail "refresh $round asked from 0: $last"
  ui_focus_main
done
ui_shot after-refreshes

[[ "$(posts)" == 1 ]] || ui_fail "the reply was posted $(posts) times"
body="$(grep -m1 '^POST [^ ]*post_message' "$UI_DIR/requests.log" | cut -d' ' -f3 | ui_form_text)"
[[ "$body" == *"Ответ с нового стенда"* ]] || ui_fail "the forum did not receive the typed text: $body"
ui_close_client
echo "PASS"
