#!/usr/bin/env bash
# While the X server's screen saver is on the thumbnail beside the active main window
# stops and the program uses no processor time; when the saver goes off it breathes again.
# With a compositing manager, under the window manager named first (jwm or openbox).
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
start_compositor
start_wm "${1:-jwm}"
# Only `xset s activate` turns the saver on during the test, never its timeout.
xset s 3600 3600
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

xdotool mousemove 1000 700
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool key Return
wait_for 5 "Enter did not close the overlay" overlay_closed
wait_for 5 "no thumbnail came up" thumb_shown
thumb="$(thumbs | head -n 1)"
wait_for 5 "the main window did not get the focus" sh -c "[ \"\$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = Capyra ]"
sleep 2  # the flight is over

# thumb_picture FILE: the thumbnail's window as the server holds it (the saver's blanking
# would hide it on the screen).
thumb_picture() { import -window "$thumb" "$1"; }
changes() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$APP_PID/status"; }

thumb_picture "$WORK/a.png"
sleep 0.5
thumb_picture "$WORK/b.png"
[ "$(changes "$WORK/a.png" "$WORK/b.png")" != 0 ] || fail "the thumbnail does not breathe beside the active main window"

xset s activate
wait_for 5 "the program did not see the screen saver come on" grep -q 'capyra-trace screen-saver-on' "$WORK/app.log"
[ "$(focused_name)" = Capyra ] || fail "the main window lost the focus to the screen saver"
sleep 0.5  # the last frame reaches the window
t0="$(cpu_ticks)"
s0="$(switches)"
thumb_picture "$WORK/c.png"
sleep 2  # nothing may happen meanwhile
t1="$(cpu_ticks)"
s1="$(switches)"
thumb_picture "$WORK/d.png"
[ "$(changes "$WORK/c.png" "$WORK/d.png")" = 0 ] || fail "the thumbnail kept changing under the screen saver"
[ $((t1 - t0)) -le 1 ] || fail "the program used $((t1 - t0)) ticks of processor time under the screen saver"
# The active main window's text caret still blinks (a wake-up or two every half second);
# a thumbnail at 30 frames a second would wake the program 60 times.
[ $((s1 - s0)) -le 13 ] || fail "the program woke up $((s1 - s0)) times under the screen saver"

xset s reset
wait_for 5 "the program did not see the screen saver go off" grep -q 'capyra-trace screen-saver-off' "$WORK/app.log"
sleep 0.5  # the breathing moves on
thumb_picture "$WORK/e.png"
[ "$(changes "$WORK/d.png" "$WORK/e.png")" != 0 ] || fail "the thumbnail did not breathe again after the screen saver"
app_running || fail "the program ended"
echo "PASS"
