#!/usr/bin/env bash
# The program ends cleanly when stopped from outside: SIGTERM and SIGINT close it as closing its
# window does (settings written, the single-instance lock released), and it ends rather than
# spins when its X server goes away.
source "$(dirname "$0")/ui_lib.sh"

ui_start_display
ui_start_forum 5
ui_install_client </dev/null

for signal in TERM INT; do
  # The window's place is written only by a close that runs its course.
  sed -i '/^Left=/d' "$UI_INI"
  ui_start_client
  kill -s "$signal" "$UI_CLIENT_PID"
  ui_wait_for "! ui_alive $UI_CLIENT_PID" 30
  wait "$UI_CLIENT_PID" && status=0 || status=$?
  ((status == 0)) || ui_fail "SIG$signal: the program ended with status $status"
  grep -q '^Left=' "$UI_INI" || ui_fail "SIG$signal: the settings were not written at the stop"
done

# The lock was released: a new start shows its window again; then the X server dies under it.
ui_start_client
kill "${UI_PIDS[0]}"
ui_wait_for "! ui_alive $UI_CLIENT_PID" 30
echo "PASS"
