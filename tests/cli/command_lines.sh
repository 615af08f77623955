#!/usr/bin/env bash
# The command lines as a member meets them in a terminal: --help and --version of the launcher, the
# program behind it and brevanto-sync answer without a display and leave an empty home folder
# empty; a mistyped option ends with status 2; with no display the launcher makes no database and
# the program says so in one line of its own. The launcher runs from an unpacked layout of the
# built programs. Arguments: the client program, brevanto-db, brevanto-sync, the launcher script.
set -euo pipefail

CLIENT="$1"
DB_TOOL="$2"
SYNC_TOOL="$3"
LAUNCHER="$4"
WORK="$(mktemp -d /tmp/brevanto-command-lines.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
failures=0

# Copies, not links: the programs look for their settings beside their real location.
mkdir -p "$WORK/usr/bin" "$WORK/usr/lib/brevanto-client"
cp "$LAUNCHER" "$WORK/usr/bin/brevanto-client"
cp "$CLIENT" "$WORK/usr/lib/brevanto-client/BrevantoClient"
cp "$DB_TOOL" "$WORK/usr/lib/brevanto-client/brevanto-db"
cp "$SYNC_TOOL" "$WORK/usr/bin/brevanto-sync"

# A display number no X server here listens on.
dead=90
while [[ -e "/tmp/.X11-unix/X$dead" ]]; do
  dead=$((dead + 1))
done

# name | program | arguments | DISPLAY | status | stream | lines | pattern
cases=(
  "launcher help|usr/bin/brevanto-client|--help||0|out|any|^usage: brevanto-client "
  "launcher short help|usr/bin/brevanto-client|-h||0|out|any|^usage: brevanto-client "
  "launcher version|usr/bin/brevanto-client|--version||0|out|1|^brevanto-client [0-9]+\.[0-9]+$"
  "program version|usr/lib/brevanto-client/BrevantoClient|-v||0|out|1|^brevanto-client [0-9]+\.[0-9]+$"
  "unknown option|usr/bin/brevanto-client|--frobnicate||2|err|any|Unknown option 'frobnicate'"
  "unknown option with a display|usr/bin/brevanto-client|--frobnicate|:$dead|2|err|any|Unknown option 'frobnicate'"
  "stray argument|usr/bin/brevanto-client|auto.gdb||2|err|any|unexpected argument 'auto.gdb'"
  "no display|usr/bin/brevanto-client|||1|err|1|^brevanto-client: нет графического дисплея.* / no graphical display"
  "display not reachable|usr/lib/brevanto-client/BrevantoClient||:$dead|1|err|1|^brevanto-client: нет доступа к дисплею :$dead.* / cannot connect to display :$dead"
  "sync help|usr/bin/brevanto-sync|--help||0|out|any|^usage: brevanto-sync "
  "sync version|usr/bin/brevanto-sync|--version||0|out|1|^brevanto-sync [0-9]+\.[0-9]+$"
  "sync unknown option|usr/bin/brevanto-sync|--frobnicate||2|err|any|unknown argument --frobnicate"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name program arguments display expected stream lines pattern <<<"$entry"
  home="$WORK/home-${name// /-}"
  mkdir -p "$home/home" "$home/run" "$home/cwd"
  chmod 700 "$home/run"
  read -r -a argv <<<"$arguments"
  status=0
  (cd "$home/cwd" && env -i PATH="$PATH" LANG=C.UTF-8 HOME="$home/home" XDG_RUNTIME_DIR="$home/run" \
     ${display:+DISPLAY="$display"} "$WORK/$program" "${argv[@]}" >"$home/out" 2>"$home/err") || status=$?
  problem=""
  if [[ "$status" != "$expected" ]]; then
    problem="status $status, not $expected"
  elif ! grep -Eq -- "$pattern" "$home/$stream"; then
    problem="no line matching '$pattern' on standard $stream"
  elif [[ "$lines" != any && "$(cat "$home/out" "$home/err" | wc -l)" != "$lines" ]]; then
    problem="not $lines line(s) in all"
  elif [[ -n "$(find "$home/home" "$home/run" "$home/cwd" -mindepth 1 -print -quit)" ]]; then
    problem="it left files: $(find "$home/home" "$home/run" "$home/cwd" -mindepth 1 | head -n 5 | tr '\n' ' ')"
  fi
  if [[ -n "$problem" ]]; then
    echo "FAIL: $name ($program ${arguments}): $problem" >&2
    echo "--- standard output:" >&2
    cat "$home/out" >&2
    echo "--- standard error:" >&2
    cat "$home/err" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done

((failures == 0)) || { echo "FAIL: $failures case(s)" >&2; exit 1; }
echo "PASS: ${#cases[@]} command lines"
