#!/usr/bin/env bash
# A member bookmarks a message from the tree's menu, with a Cyrillic comment in a new group,
# sees it in the bookmarks tab, and the next refresh (F5) hands the bookmark to the forum.
source "$(dirname "$0")/ui_lib.sh"

ui_start_display
ui_start_forum 10
ui_install_client </dev/null
ui_start_client
ui_refresh_whole_forum

# The tree's menu over the first line; its last two items add bookmarks, the message one first.
ui_click_tree_line 1
xdotool mousemove --window "$UI_WINDOW" 200 $((105 + 9)) click 3
ui_keys Up Up Return
ui_wait_focus "Закладка"
# The comment has the focus; the group is the field above it.
ui_type "Летняя резина, советы"
ui_keys shift+Tab
ui_type "Мои шины"
ui_shot dialog
ui_keys Return
ui_wait_for "[[ \"\$(ui_focused_title)\" != *Закладка* ]]" 20
ui_focus_main

ui_keys F5
ui_wait_for "grep -q '^POST [^ ]*post_bookmark' '$UI_DIR/requests.log'" 60
body="$(grep -m1 '^POST [^ ]*post_bookmark' "$UI_DIR/requests.log" | cut -d' ' -f3 | ui_form_text)"
[[ "$body" == *"MSG="* ]] || ui_fail "the bookmark did not name the message: $body"
[[ "$body" == *"DESCR=Летняя резина, советы"* ]] || ui_fail "the forum did not receive the comment: $body"
[[ "$body" == *"GROUP=Мои шины"* ]] || ui_fail "the forum did not receive the group: $body"
ui_wait_for "[[ \"\$(xdotool getwindowname $UI_WINDOW)\" == 'Форум лунозерских автолюбителей' ]]" 60
ui_focus_main
# The bookmarks tab, for the screenshot.
ui_keys ctrl+Tab
ui_shot tab
ui_close_client
echo "PASS"
