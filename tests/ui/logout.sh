#!/usr/bin/env bash
# A desktop log-out: the X server ends and the program gets SIGTERM (or a terminal's SIGHUP) at the
# same moment, just after a refresh filled its database. However the two meet, the program ends
# within seconds, and brevanto-sync started right after runs to its end. Ended by Qt's exit() with
# its database attached, the engine's exit-time shutdown could spin for ever (here in some rounds
# out of twenty) while it held the engine's lock, and every later program that opened a database
# waited for it.
source "$(dirname "$0")/ui_lib.sh"

SYNC_BIN="$(dirname "$UI_DB_TOOL")/../brevanto-sync/brevanto-sync"
[[ -x "$SYNC_BIN" ]] || ui_fail "no brevanto-sync beside $UI_DB_TOOL"
ROUNDS=20
# An ordinary end takes well under a second; a loaded machine gets ample room.
ENDS_WITHIN=15

# Fails, saying where the program is, unless process $1 ends within ENDS_WITHIN seconds.
wait_for_end() {
  local pid="$1" started="$SECONDS"
  while ui_alive "$pid"; do
    if ((SECONDS - started >= ENDS_WITHIN)); then
      echo "--- still running after ${ENDS_WITHIN}s: state $(cut -d' ' -f3 "/proc/$pid/stat")," \
        "CPU ticks $(cut -d' ' -f14 "/proc/$pid/stat")" >&2
      if command -v gdb >/dev/null; then
        gdb -batch -p "$pid" -ex bt 2>/dev/null | grep -E '^#' >&2 || true
      fi
      ui_fail "the program did not end: $2"
    fi
    sleep 0.1
  done
}

ui_start_forum 300
ui_install_client </dev/null

for ((round = 1; round <= ROUNDS; round++)); do
  # A new copy each round, so that each refresh stores the whole forum.
  rm -f "$UI_HOME/DB/auto.gdb" "$UI_DIR/display"
  "$UI_DB_TOOL" create "$UI_HOME/DB/auto.gdb" >/dev/null
  : >"$UI_DIR/requests.log"
  ui_start_display
  xserver="${UI_PIDS[-1]}"
  ui_start_client
  ui_refresh_whole_forum
  signal=TERM
  ((round % 3)) || signal=HUP
  what="round $round: display ended with SIG$signal"
  begun="$(date +%s%N)"
  # Either comes first, in turn.
  if ((round % 2)); then
    kill -s "$signal" "$UI_CLIENT_PID"
    kill "$xserver"
  else
    kill "$xserver"
    kill -s "$signal" "$UI_CLIENT_PID"
  fi
  wait_for_end "$UI_CLIENT_PID" "$what"
  wait "$UI_CLIENT_PID" && status=0 || status=$?
  echo "$what: ended after $((($(date +%s%N) - begun) / 1000000)) ms, status $status"
  wait "$xserver" || true
  # Only the forum is left to the cleanup; the ended processes' numbers may be reused.
  UI_PIDS=("${UI_PIDS[0]}")
done

# Nothing of ours is left running, and the engine's lock is free: a refresh of the copy runs to its end.
if pgrep -f "^$UI_HOME/BrevantoClient" >/dev/null; then ui_fail "a client process is still running"; fi
timeout 120 "$SYNC_BIN" --settings "$UI_INI" --first-date "$(date -d '-2 days' +%F)" >"$UI_DIR/sync.log" 2>&1 \
  || ui_fail "brevanto-sync did not run to its end (status $?): $(tail -n 5 "$UI_DIR/sync.log")"
echo "PASS"
