#!/usr/bin/env bash
# A member switches on pictures in the settings dialog by keyboard alone: the setting reaches the
# settings file at OK, and the next refresh brings the pictures of the new messages into the cache.
source "$(dirname "$0")/ui_lib.sh"

ui_start_display
ui_start_forum 20
ui_install_client </dev/null
ui_start_client
ui_shot main

grep -q '^LoadImages=1' "$UI_INI" && ui_fail "pictures are on before the member switched them on"

# Программа → Настройки: Alt opens the menu bar, Return the first menu, Return its first command.
ui_keys alt Return Return
ui_wait_focus "Настройки"
ui_shot settings-common
# The fourth page, "Картинки", then its first box.
ui_keys ctrl+Tab ctrl+Tab ctrl+Tab
ui_keys Tab space
ui_shot settings-pictures
ui_keys Return
ui_wait_for "grep -q '^LoadImages=1' '$UI_INI'" 20

# The whole demo forum, with its pictures now.
ui_refresh_whole_forum
ui_wait_for "grep -q '/pics/' '$UI_DIR/requests.log'" 60
ui_wait_for "[[ -n \"\$(ls -A '$UI_HOME/images' 2>/dev/null)\" ]]" 60
ui_shot refreshed

ui_close_client
grep -q '^LoadImages=1' "$UI_INI" || ui_fail "the setting was lost at exit"
echo "PASS"
