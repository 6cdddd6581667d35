#!/usr/bin/env bash
# The tray's delayed-capture items share one timer that each item toggles; a double-click
# on the icon toggles the main window; Esc and closing only hide the window, and the hot
# keys keep working afterwards.
source "$(dirname "$0")/lib.sh"
start_x
start_tray
start_capyra /tray
wait_for 10 "the tray icon did not dock" icon_window
eval "$(xdotool getwindowgeometry --shell "$(icon_window)")"
ICON_X=$((X + WIDTH / 2)) ICON_Y=$((Y + HEIGHT / 2))

menu_opens=0
last_right_click=0
# open_menu: right-click the icon; prints the delayed-capture state the menu showed.
open_menu() {
  menu_opens=$((menu_opens + 1))
  # A second press of the same button within the toolkit's double-click time (Qt's
  # default, 400 ms) is a double click, which opens no menu. A fixed time, as the toolkit
  # counts it and nothing shows it: the next right click comes half a second after the
  # one before, less what the steps between took.
  sleep "$(awk -v last="$last_right_click" -v now="$EPOCHREALTIME" 'BEGIN { w = last + 0.5 - now; print (w > 0 ? w : 0) }')"
  xdotool mousemove "$ICON_X" "$ICON_Y" click 3
  last_right_click="$EPOCHREALTIME"
  menu_shown() { [ "$(trace_count tray-menu-shown)" -ge "$menu_opens" ]; }
  wait_for 5 "the tray menu did not open (time $menu_opens)" menu_shown
}
menu_state() { grep '^capyra-trace tray-menu-delayed-capture' "$WORK/app.log" | tail -n 1 | awk '{print $3}'; }

# "Capture screen now" captures after 50 ms.
open_menu
[ "$(menu_state)" = idle ] || fail "a delayed capture was pending at start"
xdotool key Down Return
wait_for 5 "Capture screen now did not open the overlay" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed

# "in 5sec", then "now": the second item cancels the pending capture.
open_menu
xdotool key Down Down Return
open_menu
[ "$(menu_state)" = pending ] || fail "the 30sec item was not checked while a capture was pending"
xdotool key Down Return
# The menu shows the one timer's state: idle means no capture is pending any more, and
# the item chosen to cancel it started none either.
open_menu
[ "$(menu_state)" = idle ] || fail "the 30sec item stayed checked after the cancel"
overlay_closed || fail "choosing an item while a capture was pending did not cancel it"
xdotool key Escape

# Double-click: the main window appears; again: it goes.
xdotool mousemove "$ICON_X" "$ICON_Y" click --repeat 2 --delay 80 1
wait_for 5 "a double-click on the icon did not show the main window" main_window_visible
xdotool mousemove "$ICON_X" "$ICON_Y" click --repeat 2 --delay 80 1
wait_for 5 "a second double-click did not hide the main window" main_window_hidden

# Esc hides the window; the program keeps running and the hot key still captures.
xdotool mousemove "$ICON_X" "$ICON_Y" click --repeat 2 --delay 80 1
wait_for 5 "the main window did not come back" main_window_visible
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Capyra$' | head -n 1)" 2>/dev/null ||
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Capyra$' | head -n 1)"
xdotool key Escape
wait_for 5 "Esc did not hide the main window" main_window_hidden
app_running || fail "hiding the main window ended the program"
xdotool key Print
wait_for 5 "Print did not capture after the window was hidden" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
echo "PASS"
