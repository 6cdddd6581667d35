#!/usr/bin/env bash
# The zoom capture centres the pointer on the monitor it is on. Xvfb knows only one
# monitor, so this test runs Xorg with the dummy video driver on a 2560 x 1024 screen and
# declares two monitors side by side with xrandr; it needs root and the dummy driver, and
# is skipped (exit 77) without them.
source "$(dirname "$0")/lib.sh"
start_xorg_two_monitors
xsetroot -solid "#88aa55"

start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
pointer_at() { [ "$(xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/')" = "$1 $2" ]; }

xdotool mousemove 2000 300
xdotool key ctrl+Print
wait_for 5 "Ctrl+Print did not open the overlay" overlay_open
wait_for 5 "the pointer is at $(xdotool getmouselocation), not at the right monitor's centre" pointer_at 1920 512
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed

xdotool mousemove 100 900
xdotool key ctrl+Print
wait_for 5 "Ctrl+Print did not open the overlay again" overlay_open
wait_for 5 "the pointer is at $(xdotool getmouselocation), not at the left monitor's centre" pointer_at 640 512
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
app_running || fail "the program ended"
echo "PASS"
