#!/usr/bin/env bash
# A member answers the first message by keyboard alone: Ctrl+O opens the composer, the answer
# is typed in Cyrillic with a bold word, Ctrl+Enter stores it, F5 sends it; the forum receives it.
source "$(dirname "$0")/ui_lib.sh"

ui_start_display
ui_start_forum 10
ui_install_client </dev/null
ui_start_client
ui_refresh_whole_forum

# The first line of the tree, then the answer.
ui_click_tree_line 1
ui_keys ctrl+o
ui_wait_focus "Cообщение"
# The subject comes filled in; Tab passes the quote button and goes on to the text.
ui_keys Tab Tab
ui_type "Проверено на стенде, "
ui_keys ctrl+b
ui_type "держит крепко"
ui_keys ctrl+b
ui_shot composer
ui_keys ctrl+Return
ui_wait_for "[[ \"\$(ui_focused_title)\" != *Cообщение* ]]" 20
ui_focus_main

ui_keys F5
ui_wait_for "grep -q '^POST [^ ]*post_message' '$UI_DIR/requests.log'" 60
ui_shot sent
body="$(grep -m1 '^POST [^ ]*post_message' "$UI_DIR/requests.log" | cut -d' ' -f3 | ui_form_text)"
[[ "$body" == *"Проверено на стенде, "* ]] || ui_fail "the forum did not receive the typed text: $body"
[[ "$body" == *"<B>держит крепко</B>"* ]] || ui_fail "the bold words did not arrive bold: $body"
ui_close_client
echo "PASS"
