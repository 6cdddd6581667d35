#!/usr/bin/env bash
# Choosing "Custom" on the Settings page re-registers the hot keys at once: the default
# custom key Ctrl+F5 captures, plain F5 opens the zoom capture, Print is free again.
source "$(dirname "$0")/lib.sh"
start_x
start_tray
start_capyra /tray
wait_for 10 "the tray icon did not dock" icon_window
eval "$(xdotool getwindowgeometry --shell "$(icon_window)")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
wait_for 5 "the tray menu did not open" grep -q '^capyra-trace tray-menu ' "$WORK/app.log"
xdotool key Down Down Down Down Return
wait_for 5 "Show settings did not show the main window" xdotool search --onlyvisible --name '^Capyra$'
main="$(xdotool search --onlyvisible --name '^Capyra$' | head -n 1)"
xdotool windowfocus --sync "$main"

# Open the hot-key list (the first control of the page) and pick "Custom", two below.
eval "$(xdotool getwindowgeometry --shell "$main")"
windows_before=$(visible_windows)
xdotool mousemove $((X + 220)) $((Y + 74)) click 1
list_open() { [ "$(visible_windows)" -gt "$windows_before" ]; }
wait_for 5 "the hot-key list did not open" list_open
xdotool key Down Down Return
wait_for 5 "the hot keys were not registered again" sh -c "[ \$(grep -c '^capyra-trace hotkeys ' '$WORK/app.log') -ge 2 ]"
grep '^capyra-trace hotkeys ' "$WORK/app.log" | tail -n 1 | grep -q 'choice 2' || fail "the choice did not become Custom: $(grep hotkeys "$WORK/app.log")"

xdotool key F5
wait_for 5 "F5 (the zoom key of Ctrl+F5) did not open the overlay" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
xdotool key ctrl+F5
wait_for 5 "Ctrl+F5 did not open the overlay" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
# Print, then a key the program holds: it takes key events in order, so had Print reached
# it, it would have counted before F5.
held=$(trace_count hotkey)
xdotool key Print F5
wait_for 5 "F5 did not open the overlay after Print" overlay_open
[ "$(trace_count hotkey)" -eq $((held + 1)) ] || fail "Print still captures after the key changed"
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed

# A new custom key, tried at once with the focus still in its field: the capture opens and
# the field keeps the key (a recording that ended without one must not clear it).
registrations() { grep -c '^capyra-trace hotkeys ' "$WORK/app.log"; }
eval "$(xdotool getwindowgeometry --shell "$(icon_window)")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
wait_for 5 "the tray menu did not open again" sh -c "[ \$(grep -c '^capyra-trace tray-menu ' '$WORK/app.log') -ge 2 ]"
xdotool key Down Down Down Down Return
wait_for 5 "Show settings did not show the main window again" xdotool search --onlyvisible --name '^Capyra$'
xdotool windowfocus --sync "$main" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 220)) $((Y + 102)) click 1
before="$(registrations)"
xdotool key shift+F9
wait_for 5 "Shift+F9 in the key field was not registered" sh -c "[ \$(grep -c '^capyra-trace hotkeys ' '$WORK/app.log') -gt $before ]"
before="$(registrations)"
xdotool key shift+F9
wait_for 5 "Shift+F9 pressed in its own field did not open the overlay" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
[ "$(registrations)" -eq "$before" ] || fail "the keys were registered again: $(grep hotkeys "$WORK/app.log" | tail -n 1)"
xdotool key shift+F9
wait_for 5 "Shift+F9 no longer captures" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
kill "$APP_PID"
wait_for 10 "the program did not end" app_exited
grep -qx 'CapCustomHotKey=8312' "$XDG_CONFIG_HOME/Capyra/registry.ini" ||
  fail "the custom key was not kept: $(grep CapCustomHotKey "$XDG_CONFIG_HOME/Capyra/registry.ini")"
echo "PASS"
