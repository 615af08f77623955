#!/usr/bin/env bash
# The Debian package as a member gets it: built by CPack from this build tree, its control data
# and lintian's verdict checked, unpacked into a scratch root, its launcher started with a fresh
# home (it makes the database, the window comes up, a stop closes it cleanly), then its
# brevanto-sync run against the forum emulator. Arguments: the build folder, the emulator.
set -euo pipefail

BUILD="$1"
EMULATOR="$2"
WORK="$(mktemp -d /tmp/brevanto-package.XXXXXX)"
PIDS=()

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Reads lines from file descriptor $1 until one matches the pattern $2, for at most $3 seconds
# a line; every line read is kept in $4. Fails when the writer ends first.
read_until() {
  local fd="$1" pattern="$2" limit="$3" log="$4" line
  while IFS= read -r -t "$limit" line <&"$fd"; do
    printf '%s\n' "$line" >>"$log"
    [[ "$line" =~ $pattern ]] && return 0
  done
  echo "--- output so far:" >&2
  cat "$log" >&2
  fail "no line matching '$pattern' within ${limit}s"
}

# --- the package
# The package as scripts/package makes it, less the separate package of debug information
# (compressing that is most of the time, and nothing here reads it).
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" \
  -D CPACK_DEBIAN_DEBUGINFO_PACKAGE=OFF -D CPACK_STRIP_FILES=ON >"$WORK/cpack.log" 2>&1 \
  || { cat "$WORK/cpack.log" >&2; fail "cpack could not make the package"; }
VERSION="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")"
DEB="$WORK/out/brevanto-client_${VERSION}_amd64.deb"
[[ -f "$DEB" ]] || fail "no $DEB; the folder holds: $(ls "$WORK/out")"

INFO="$(dpkg-deb -I "$DEB")"
DEPENDS="$(printf '%s\n' "$INFO" | sed -n 's/^ Depends: //p')"
for needed in libqt6core6 libqt6widgets6 libqt6svg6 libfbclient2 firebird3.0-server-core libsqlite3-0 libzstd1 qt6-translations-l10n; do
  [[ ",$DEPENDS," =~ [,\ ]$needed[,\ ] ]] || fail "Depends lacks $needed: $DEPENDS"
done
printf '%s\n' "$INFO" | grep -q '^ Section: net$' || fail "no section in: $INFO"

# lintian fails on an error (or when it cannot run); its warnings are printed for the record.
lintian --fail-on error --tag-display-limit 0 "$DEB" >"$WORK/lintian.log" 2>&1 && status=0 || status=$?
cat "$WORK/lintian.log"
((status == 0)) || fail "lintian found errors (status $status)"

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
for path in usr/bin/brevanto-client usr/bin/brevanto-sync usr/bin/brevanto-db \
            usr/lib/brevanto-client/BrevantoClient usr/share/applications/brevanto-client.desktop \
            usr/share/icons/hicolor/48x48/apps/brevanto-client.png \
            usr/share/icons/hicolor/scalable/apps/brevanto-client.svg \
            usr/share/doc/brevanto-client/examples/brevanto-sync.timer \
            usr/share/doc/brevanto-client/examples/brevanto-sync.service; do
  [[ -e "$ROOT/$path" ]] || fail "the package lacks /$path"
done

# --- a first start of the installed program, in a home of its own
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
unset XDG_DATA_HOME XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
DATA="$HOME/.local/share/BrevantoClient"

mkfifo "$WORK/client.out"
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="brevanto.start.info=true" \
  "$ROOT/usr/bin/brevanto-client" >"$WORK/client.out" 2>&1 &
CLIENT=$!
PIDS+=("$CLIENT")
exec {client_out}<"$WORK/client.out"
read_until "$client_out" 'main window shown' 60 "$WORK/client.log"
cat <&"$client_out" >>"$WORK/client.log" &
DRAIN=$!
grep -q "^brevanto-client: Made a new, empty database: $DATA/auto.gdb$" "$WORK/client.log" \
  || fail "the launcher did not say it made the database: $(cat "$WORK/client.log")"
[[ -s "$DATA/auto.gdb" ]] || fail "no database in $DATA"

kill -TERM "$CLIENT"
wait "$CLIENT" && status=0 || status=$?
wait "$DRAIN"
exec {client_out}<&-
((status == 0)) || fail "the client ended with status $status: $(cat "$WORK/client.log")"
INI="$HOME/.local/share/BrevantoClient.ini"
# The window's place is written only when the window was shown.
grep -q '^Left=' "$INI" || fail "the settings file holds no window place"

# --- brevanto-sync of the package against the forum
mkfifo "$WORK/forum.out"
"$EMULATOR" --port 0 --themes 5 --seed 7 --request-log "$WORK/requests.log" >"$WORK/forum.out" 2>&1 &
PIDS+=($!)
exec {forum_out}<"$WORK/forum.out"
read_until "$forum_out" 'listening on 127\.0\.0\.1:[0-9]+' 20 "$WORK/forum.log"
PORT="$(grep -o -m1 '127\.0\.0\.1:[0-9]*' "$WORK/forum.log" | cut -d: -f2)"
cat <&"$forum_out" >>"$WORK/forum.log" &
# "efnp" is the password "demo" as the settings file keeps it.
sed -i -e "s/^Host=.*/Host=127.0.0.1:$PORT\r/" -e 's/^Login=.*/Login=demo\r/' -e 's/^Password=.*/Password=efnp\r/' "$INI"

"$ROOT/usr/bin/brevanto-sync" --first-date "$(date -d '-2 months' +%F)" >"$WORK/sync.log" 2>&1 \
  || fail "brevanto-sync failed: $(cat "$WORK/sync.log")"
grep -q 'get_messages' "$WORK/requests.log" || fail "brevanto-sync asked the forum for no messages"
COUNT="$(printf 'select count(*) from messages;\n' | isql-fb -q -user SYSDBA "$DATA/auto.gdb" | grep -Eo '^ *[0-9]+' | tr -d ' ')"
((COUNT > 0)) || fail "no messages in the database after brevanto-sync"

# --- a database folder that is gone (a drive not mounted): the launcher says so and stops
sed -i "s|^Database=.*|Database=$WORK/unplugged/\r|" "$INI"
QT_QPA_PLATFORM=offscreen "$ROOT/usr/bin/brevanto-client" >"$WORK/gone.log" 2>&1 && status=0 || status=$?
((status == 1)) || fail "the launcher ended with status $status for a missing folder: $(cat "$WORK/gone.log")"
grep -q "^brevanto-client: The database folder $WORK/unplugged/ does not exist;.*The program was not started\.$" \
  "$WORK/gone.log" || fail "the launcher did not say why: $(cat "$WORK/gone.log")"
[[ ! -e "$WORK/unplugged" ]] || fail "the launcher made the folder the settings name"

echo "PASS: $DEB, $COUNT messages brought by brevanto-sync"
