#!/usr/bin/env bash
# Nothing the member writes is lost by a slip. A draft reworked: Esc after typing asks whether to
# discard the change, "No" keeps the window with what was typed, and OK stores it in the draft.
# A text the forum cannot take is refused with the character named; SIGTERM while it is open
# keeps it in the recovery file, and the next start offers it back; mended, a SIGTERM stores it
# as a draft instead; a crash leaves what was typed in the file.
source "$(dirname "$0")/ui_lib.sh"

ui_start_display
ui_start_forum 5
ui_install_client </dev/null
ui_start_client

# A new theme, stored as a draft (no refresh yet: it stays unsent).
ui_focus_main
ui_keys ctrl+t
ui_wait_focus "Cообщение"
ui_type "Черновик темы"
ui_keys Tab Tab
ui_type "Первый вариант"
ui_keys ctrl+Return
ui_wait_for "[[ \"\$(ui_focused_title)\" != *Cообщение* ]]" 20
ui_focus_main

# The draft heads the first page; the fifth item of the tree's menu edits it.
ui_click_tree_line 1
xdotool mousemove --window "$UI_WINDOW" 200 $((105 + 9)) click 3
ui_keys Down Down Down Down Down Return
ui_wait_focus "Черновик темы"
# The subject has the focus; Tab passes the quote button to the text.
ui_keys Tab Tab ctrl+End
ui_type " и дополнение"
ui_keys Escape
ui_wait_focus "Черновик темы"
ui_wait_for "xdotool search --onlyvisible --name 'Черновик темы' | wc -l | grep -q 2" 20
ui_shot question
# "No" is the question's default button.
ui_keys Return
ui_wait_for "xdotool search --onlyvisible --name 'Черновик темы' | wc -l | grep -q 1" 20
# Back in the text; Tab goes on to OK, and Enter on it presses it.
ui_keys Tab Return
ui_wait_for "[[ \"\$(ui_focused_title)\" != *Cообщение* ]]" 20
ui_focus_main

# The first refresh of the new copy posts the draft, then asks from which day to load: today.
ui_keys F5
ui_wait_for "[[ -n \"\$(ui_focused_title)\" && \$(ui_focused_title) != *Форум* ]]" 30
ui_keys Return
ui_wait_for "grep -q '^POST [^ ]*post_message' '$UI_DIR/requests.log'" 60
body="$(grep -m1 '^POST [^ ]*post_message' "$UI_DIR/requests.log" | cut -d' ' -f3 | ui_form_text)"
[[ "$body" == *"Первый вариант и дополнение"* ]] || ui_fail "the draft did not keep the typed text: $body"
ui_wait_for "[[ \"\$(xdotool getwindowname $UI_WINDOW)\" == 'Форум лунозерских автолюбителей' ]]" 60

# A zero-width space: refused, named by its code point and place.
ui_focus_main
ui_keys ctrl+t
ui_wait_focus "Cообщение"
ui_type "Невидимка"
ui_keys Tab Tab
ui_type $'Слово\u200bслово'
ui_keys ctrl+Return
# Esc after it asks (its keys come in order): once the question is answered "No", the OK before it
# has surely been refused, and the window stays with the reason.
ui_keys Escape
ui_wait_for "xdotool search --onlyvisible --name 'новая тема' | wc -l | grep -q 2" 20
ui_keys Return
ui_wait_for "xdotool search --onlyvisible --name 'новая тема' | wc -l | grep -q 1" 20
ui_shot refusal

# SIGTERM with it open: it cannot be stored, so it waits in the recovery file.
kill -s TERM "$UI_CLIENT_PID"
ui_wait_for "! ui_alive $UI_CLIENT_PID" 30
recovery="$UI_HOME/DB/composer-recovery.json"
[[ -f "$recovery" ]] || ui_fail "nothing was kept at the stop"
grep -qF "Невидимка" "$recovery" || ui_fail "the recovery file does not hold the subject: $(cat "$recovery")"

# The next start offers it back; "Yes" (the default) opens it in the composer.
ui_start_client
ui_wait_for "xdotool search --onlyvisible --name 'Lunoskar Client' >/dev/null 2>&1" 30
ui_shot offer
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name 'Lunoskar Client' | head -n1)"
ui_keys Return
ui_wait_focus "Cообщение"
ui_shot reopened
ui_focused_title | grep -qF "новая тема" || ui_fail "the text came back in another window: $(ui_focused_title)"
[[ -f "$recovery" ]] || ui_fail "the recovery file went before the member decided"

# Mended, and SIGTERM again: now it can be stored, so it becomes a draft, and the file goes.
ui_keys Tab Tab ctrl+a
ui_type "Слово слово"
ui_wait_for "grep -qF 'Слово слово' '$recovery'" 20
kill -s TERM "$UI_CLIENT_PID"
ui_wait_for "! ui_alive $UI_CLIENT_PID" 30
[[ ! -f "$recovery" ]] || ui_fail "stored as a draft, yet kept for recovery: $(cat "$recovery")"
ui_start_client
ui_keys F5
ui_wait_for "grep -c '^POST [^ ]*post_message' '$UI_DIR/requests.log' | grep -q 2" 60
body="$(grep '^POST [^ ]*post_message' "$UI_DIR/requests.log" | tail -n1 | cut -d' ' -f3 | ui_form_text)"
[[ "$body" == *"Слово слово"* ]] || ui_fail "the draft stored at the stop did not hold the text: $body"
ui_wait_for "[[ \"\$(xdotool getwindowname $UI_WINDOW)\" == 'Форум лунозерских автолюбителей' ]]" 60

# A crash while writing: nothing runs at the end, and the file already holds what was typed.
ui_focus_main
ui_keys ctrl+t
ui_wait_focus "Cообщение"
ui_type "Перед аварией"
ui_wait_for "grep -qF 'Перед аварией' '$recovery'" 20
ulimit -c 0
kill -s SEGV "$UI_CLIENT_PID"
ui_wait_for "! ui_alive $UI_CLIENT_PID" 30
grep -qF "Перед аварией" "$recovery" || ui_fail "the crash lost what was typed"
echo "PASS"
