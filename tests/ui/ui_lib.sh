# Shared steps of the black-box window tests: a private X server, the demo forum, a portable
# install of the client in a temporary folder, keys typed with xdotool, files waited for.
# Sourced by each tests/ui/*.sh; they are run by CTest with the built programs as arguments.
set -euo pipefail

UI_CLIENT_BIN="$1"
UI_EMULATOR_BIN="$2"
UI_DB_TOOL="$3"
UI_DIR="$(mktemp -d /tmp/brevanto-ui.XXXXXX)"
UI_SHOTS="${UI_SHOTS:-}"
UI_PIDS=()

ui_cleanup() {
  local pid tries
  for pid in "${UI_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${UI_PIDS[@]}"; do
    for tries in $(seq 1 25); do ui_alive "$pid" || break; sleep 0.2; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$UI_DIR"
}
trap ui_cleanup EXIT

ui_fail() {
  echo "FAIL: $*" >&2
  if [[ -s "$UI_DIR/client.log" ]]; then
    echo "--- the client's output:" >&2
    tail -n 20 "$UI_DIR/client.log" >&2
  fi
  ui_shot failure || true
  exit 1
}

# Waits until the shell condition "$1" holds, for at most $2 seconds (default 30).
ui_wait_for() {
  local condition="$1" limit="${2:-30}" waited=0
  until eval "$condition"; do
    sleep 0.2
    waited=$((waited + 1))
    ((waited < limit * 5)) || ui_fail "waited ${limit}s for: $condition"
  done
}

# True while process $1 runs (an ended child stays a zombie until waited for).
ui_alive() {
  [[ -r "/proc/$1/stat" ]] && [[ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" != Z ]]
}

# A private X server on a free display.
ui_start_display() {
  local fdfile="$UI_DIR/display"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fdfile" 2>"$UI_DIR/xvfb.log" &
  UI_PIDS+=($!)
  ui_wait_for "[[ -s '$fdfile' ]]" 20
  export DISPLAY=":$(head -n1 "$fdfile")"
  export QT_QPA_PLATFORM=xcb
  export XDG_RUNTIME_DIR="$UI_DIR/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  # Keep the member's own folders out of it: the install is portable, the rest goes here.
  export HOME="$UI_DIR/home"
  mkdir -p "$HOME"
}

# The demo forum on a free port, every request appended to $UI_DIR/requests.log.
ui_start_forum() {
  local log="$UI_DIR/forum.log"
  "$UI_EMULATOR_BIN" --port 0 --themes "${1:-30}" --seed 7 --request-log "$UI_DIR/requests.log" >"$log" 2>&1 &
  UI_PIDS+=($!)
  ui_wait_for "grep -q 'listening on' '$log'" 20
  UI_PORT="$(grep -o -m1 '127\.0\.0\.1:[0-9]*' "$log" | cut -d: -f2)"
}

# A portable install: the program, its settings file beside it (extra lines from stdin), a new database.
ui_install_client() {
  UI_HOME="$UI_DIR/client"
  mkdir -p "$UI_HOME/DB"
  cp "$UI_CLIENT_BIN" "$UI_HOME/BrevantoClient"
  "$UI_DB_TOOL" create "$UI_HOME/DB/auto.gdb" >/dev/null
  UI_INI="$UI_HOME/BrevantoClient.ini"
  # "efnp" is the password "demo" as the settings file keeps it.
  {
    printf '[DBPath]\r\nDatabase=%s/DB/\r\n[User]\r\nLogin=demo\r\nPassword=efnp\r\n' "$UI_HOME"
    printf '[Net]\r\nHost=127.0.0.1:%s\r\n' "$UI_PORT"
    cat
  } >"$UI_INI"
}

ui_start_client() {
  "$UI_HOME/BrevantoClient" >"$UI_DIR/client.log" 2>&1 &
  UI_CLIENT_PID=$!
  UI_PIDS+=("$UI_CLIENT_PID")
  ui_wait_for "xdotool search --onlyvisible --class BrevantoClient >/dev/null 2>&1" 60
  UI_WINDOW="$(xdotool search --onlyvisible --class BrevantoClient | head -n1)"
  xdotool windowfocus --sync "$UI_WINDOW" 2>/dev/null || true
}

# The window currently holding the keyboard focus, by its title.
ui_focused_title() {
  xdotool getwindowfocus getwindowname 2>/dev/null || true
}

# Waits until a window whose title contains "$1" has the focus.
ui_wait_focus() {
  ui_wait_for "ui_focused_title | grep -qF -- '$1'" "${2:-20}"
}

# Gives the main window the keyboard again (there is no window manager to do it when a dialog closes).
ui_focus_main() {
  xdotool windowfocus --sync "$UI_WINDOW"
}

ui_keys() {
  xdotool key --delay 60 "$@"
}

# Types text (any characters) into the focused widget. Cyrillic goes through a keycode remapped
# for each letter: slowly, so that a loaded machine does not lose a letter between two remappings.
ui_type() {
  ui_bind_chars "$1"
  xdotool type --delay 150 -- "$1"
}

# Gives every character of $1 outside ASCII a key of its own in the keyboard map. Without one,
# xdotool maps a spare key for each such character and takes it back at once; a client slowed by
# a busy machine then reads the key after the map changed and loses the character. Keys whose
# symbols no test uses (the XF86 extras and the empty ones) are taken, one per character.
ui_bind_chars() {
  local free="$UI_DIR/free.keycodes" bound="$UI_DIR/bound.chars" point code sym
  [[ -f "$free" ]] || xmodmap -pke | awk 'NF == 3 || $4 ~ /^XF86/ { print $2 }' >"$free"
  touch "$bound"
  for point in $(printf '%s' "$1" | iconv -f UTF-8 -t UTF-32BE | od -An -v -tx1 -w4 | tr -d ' ' | sort -u); do
    point="${point#"${point%%[!0]*}"}"
    [[ -z "$point" ]] && continue
    ((16#$point > 0x7e)) || continue
    grep -qxF "$point" "$bound" && continue
    code="$(head -n1 "$free")"
    [[ -n "$code" ]] || ui_fail "no free key left for U+$point"
    sed -i 1d "$free"
    printf -v sym 'U%04X' "$((16#$point))"
    xmodmap -e "keycode $code = $sym $sym"
    echo "$point" >>"$bound"
  done
}

# The first refresh of a new copy, from two months back: the date prompt's month goes down twice.
# Returns when the refresh has ended (the caption is the idle one again).
ui_refresh_whole_forum() {
  ui_focus_main
  ui_keys F5
  ui_wait_for "[[ -n \"\$(ui_focused_title)\" && \$(ui_focused_title) != *Форум* ]]" 20
  ui_keys Tab Tab Down Down Return
  ui_wait_for "grep -q 'get_messages' '$UI_DIR/requests.log'" 60
  ui_wait_for "[[ \"\$(xdotool getwindowname $UI_WINDOW)\" == 'Форум лунозерских автолюбителей' ]]" 120
  ui_focus_main
}

# Clicks line $1 (from 1) of the message tree, which starts at the top of the messages tab.
ui_click_tree_line() {
  xdotool mousemove --window "$UI_WINDOW" 200 $((105 + 18 * ($1 - 1) + 9)) click 1
}

# A request body from the request log (log escapes undone, then the form's), as UTF-8 text.
ui_form_text() {
  perl -pe 's/%([0-9A-Fa-f]{2})/chr(hex($1))/ge; s/\+/ /g; s/%([0-9A-Fa-f]{2})/chr(hex($1))/ge; s/\0//g' | iconv -f CP1251 -t UTF-8
}

# Saves a picture of the screen when UI_SHOTS names a folder (for looking at what the test saw).
ui_shot() {
  [[ -n "$UI_SHOTS" ]] || return 0
  mkdir -p "$UI_SHOTS"
  import -window root "$UI_SHOTS/$(basename "$0" .sh)-$1.png"
}

# Ends the client as the member would ("Выход", Alt+X) and waits for the process.
ui_close_client() {
  ui_focus_main
  ui_keys alt+x
  ui_wait_for "! ui_alive $UI_CLIENT_PID" 30
}
