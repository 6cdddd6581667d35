#!/usr/bin/env bash
# The stored hot-key choice decides the keys registered at start-up: "Custom" with the
# stored shortcut Ctrl+F5 gives Ctrl+F5, Ctrl+Alt+F5 and F5; "Custom" with 0 gives none.
source "$(dirname "$0")/lib.sh"
start_x
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"

printf '[Software\\Capyra]\nCapCustomHotKey=16500\nCapHotKeySel=2\n' >"$settings"
start_capyra /tray
wait_for 10 "the program did not start" grep -q 'capyra-trace ready' "$WORK/app.log"
xdotool key Print
xdotool key ctrl+F5
wait_for 5 "Ctrl+F5 did not open the overlay" overlay_open
# The program takes key events in order: had Print reached it, it would have counted first.
[ "$(trace_count hotkey)" -eq 1 ] || fail "Print opened the overlay although the custom key is Ctrl+F5"
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
xdotool key F5
wait_for 5 "F5 (the zoom key of Ctrl+F5) did not open the overlay" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the zoom overlay" overlay_closed
kill -TERM "$APP_PID"
wait_for 5 "SIGTERM did not end the program" app_exited
grep -qxF 'CapCustomHotKey=16500' "$settings" || fail "the custom key was not written back"

printf '[Software\\Capyra]\nCapCustomHotKey=0\nCapHotKeySel=2\n' >"$settings"
: >"$WORK/app.log"
start_capyra /tray
wait_for 10 "the program did not start again" grep -q 'capyra-trace ready' "$WORK/app.log"
for key in Print ctrl+Print alt+Print ctrl+F5 F5; do xdotool key "$key"; done
# A negative check: nothing holds these keys (the grab count below says so), so there is
# no event to wait for; a key wrongly held would open the overlay within this pause.
sleep 0.5
overlay_closed || fail "a key opened the overlay although the custom key is empty"
[ "$(trace_count hotkey)" -eq 0 ] || fail "hot keys were registered for an empty custom key"
grep -qxF 'capyra-trace hotkeys choice 2 grabs 0' "$WORK/app.log" ||
  fail "expected no grabs for an empty custom key: $(grep hotkeys "$WORK/app.log")"
app_running || fail "the program ended"
echo "PASS"
