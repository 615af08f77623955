#!/usr/bin/env bash
# A new member's first start on an English-language desktop: the copy is empty and no login is
# set, so the window says what to do; its button opens the settings, where the login and password
# go in; the band goes, and the refresh asks for the date (its names in Russian) and downloads.
source "$(dirname "$0")/ui_lib.sh"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

ui_start_display
ui_start_forum 10
ui_install_client </dev/null
# The same install without a login.
printf '[DBPath]\r\nDatabase=%s/DB/\r\n[Net]\r\nHost=127.0.0.1:%s\r\n' "$UI_HOME" "$UI_PORT" >"$UI_INI"
ui_start_client
ui_shot notice

# The band's button, at the right end of the band above the tabs.
xdotool mousemove --window "$UI_WINDOW" 913 98 click 1
ui_wait_focus "Настройки"
settings="$(xdotool getwindowfocus)"
# The network page, then the login and the password.
xdotool mousemove --window "$settings" 153 23 click 1
xdotool mousemove --window "$settings" 250 133 click 1
ui_type "demo"
xdotool mousemove --window "$settings" 250 161 click 1
ui_type "demo"
ui_shot settings
ui_keys Return
ui_wait_for "[[ \"\$(ui_focused_title)\" != Настройки ]]" 20
grep -q '^Login=demo' "$UI_INI" || ui_fail "the login did not reach the settings file"

ui_focus_main
ui_keys F5
ui_wait_focus "Первый запуск"
ui_shot date-prompt
ui_keys Return
ui_wait_for "grep -q 'get_messages' '$UI_DIR/requests.log'" 60
grep 'get_messages' "$UI_DIR/requests.log" | grep -q 'demo' || ui_fail "the download did not carry the login"
ui_close_client
echo "PASS"
