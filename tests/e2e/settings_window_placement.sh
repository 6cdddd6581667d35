#!/usr/bin/env bash
# Under a window manager: the main window is moved, the program ends with SIGTERM, and at
# the next start the window comes back where it was. The first start leaves the placement
# to the window manager.
source "$(dirname "$0")/lib.sh"
start_x
# No tray of its own: trayer is the tray host.
printf '<?xml version="1.0"?>\n<JWM>\n</JWM>\n' >"$HOME/.jwmrc"
jwm >"$WORK/jwm.log" 2>&1 &
PIDS+=($!)
wait_for 10 "jwm did not take the screen" xprop -root _NET_SUPPORTING_WM_CHECK
start_tray
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"

main_window() { xdotool search --onlyvisible --name '^Capyra$' | head -n 1 | grep .; }

# Starts the program and shows its main window through the tray menu's "Show settings".
start_and_show_settings() {
  : >"$WORK/app.log"
  start_capyra /tray
  wait_for 10 "the program did not start" grep -q 'capyra-trace ready' "$WORK/app.log"
  wait_for 10 "the tray icon did not dock" icon_window
  eval "$(xdotool getwindowgeometry --shell "$(icon_window)")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  wait_for 5 "the tray menu did not open" grep -q '^capyra-trace tray-menu ' "$WORK/app.log"
  xdotool key Down Down Down Down Return
  wait_for 5 "Show settings did not show the main window" main_window
  rm -f "$WORK/last-position"
  wait_for 5 "the window manager did not finish placing the main window" placed
}
# placed: jwm has framed the main window and it stands where it stood at the previous call.
placed() {
  [ "$(frame_of "$(main_window)")" != "$(printf '0x%x' "$(main_window)")" ] || return 1
  local now
  now="$(position)"
  [ "$now" = "$(cat "$WORK/last-position" 2>/dev/null)" ] && return 0
  echo "$now" >"$WORK/last-position"
  return 1
}
# open_tray_menu N: right-clicks the tray icon and waits until the menu, opened the Nth
# time, is shown. The program takes X events in order, so it has also handled everything
# that came before the click.
open_tray_menu() {
  eval "$(xdotool getwindowgeometry --shell "$(icon_window)")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  menu_shown() { [ "$(trace_count tray-menu-shown)" -ge "$1" ]; }
  wait_for 5 "the tray menu did not open (time $1)" menu_shown "$1"
}

terminate() {
  kill -TERM "$APP_PID"
  wait_for 5 "SIGTERM did not end the program" app_exited
  wait "$APP_PID" || fail "exit status $? after SIGTERM"
  wait_for 5 "the tray icon outlived the program" sh -c '! xwininfo -root -tree | grep -q "\"Capyra\": (\"capyra\""'
}

# Where the window's contents are on the screen (its frame sits around them).
position() { xwininfo -id "$(main_window)" | grep -E 'Absolute upper-left [XY]' | awk '{print $4}' | tr '\n' ' '; }

start_and_show_settings
terminate
grep -qxF 'State=0' "$settings" || fail "State was not written"
grep -q '^Left=' "$settings" || fail "the position the window manager chose was not written"

start_and_show_settings
xdotool windowmove --sync "$(main_window)" 333 222
before="$(position)"
# The move reaches the program before the click that opens the menu.
open_tray_menu 2
xdotool key Escape
terminate
grep -q '^Left=' "$settings" && grep -q '^Top=' "$settings" || fail "Left and Top were not written"

start_and_show_settings
after="$(position)"
[ "$after" = "$before" ] || fail "the window came back at $after instead of $before (stored: $(grep -E '^(Left|Top)=' "$settings" | tr '\n' ' '))"

# "Exit" in the tray menu ends the program also while the main window is shown.
stored_before="$(grep -E '^(Left|Top)=' "$settings" | tr '\n' ' ')"
sed -i 's/^JPGQSel=.*/JPGQSel=20/' "$settings"
xdotool windowmove --sync "$(main_window)" 111 99
open_tray_menu 2
xdotool key Up Return
wait_for 5 "Exit did not end the program while the main window was shown" app_exited
wait "$APP_PID" || fail "exit status $? after Exit"
grep -qxF 'JPGQSel=90' "$settings" || fail "the settings were not written at Exit"
[ "$(grep -E '^(Left|Top)=' "$settings" | tr '\n' ' ')" != "$stored_before" ] ||
  fail "the new position was not written at Exit (still $stored_before)"
echo "PASS"
