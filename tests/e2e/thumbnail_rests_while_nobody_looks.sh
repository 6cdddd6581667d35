#!/usr/bin/env bash
# While another window has the focus the thumbnail beside the main window stops at its
# frame and the program uses no processor time; back in the main window it breathes again.
# With a compositing manager, under jwm.
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
start_compositor
start_wm jwm
busy_window 20 20 "Some Editor"
editor="$(xdotool search --onlyvisible --name '^Some Editor$' | head -n 1)"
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

# thumb_picture FILE: the thumbnail's window as the screen shows it.
thumb_picture() { import -window root -crop "$(geometry "$thumb" | awk '{printf "%dx%d+%d+%d", $3, $4, $1, $2}')" "$1"; }
# changes A B: how many pixels differ between two pictures of the same size.
changes() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$APP_PID/status"; }

# Breathing while the main window is active.
thumb_picture "$WORK/a.png"
sleep 0.5  # the breathing moves on meanwhile
thumb_picture "$WORK/b.png"
[ "$(changes "$WORK/a.png" "$WORK/b.png")" != 0 ] || fail "the thumbnail does not breathe beside the active main window"

# Another window takes the focus: the thumbnail keeps its frame, the program sleeps.
xdotool windowactivate "$editor" 2>/dev/null || xdotool windowfocus "$editor"
wait_for 5 "the editor did not take the focus" sh -c "[ \"\$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = 'Some Editor' ]"
# still_frame: the thumbnail shows the same pixels half a second apart (its flight, which
# runs whoever looks, may still be ending).
still_frame() {
  thumb_picture "$WORK/c.png"
  sleep 0.5
  thumb_picture "$WORK/c2.png"
  [ "$(changes "$WORK/c.png" "$WORK/c2.png")" = 0 ]
}
wait_for 10 "the thumbnail did not stop behind another window" still_frame
t0="$(cpu_ticks)"
s0="$(switches)"
sleep 2  # nothing may happen meanwhile
t1="$(cpu_ticks)"
s1="$(switches)"
thumb_picture "$WORK/d.png"
[ "$(changes "$WORK/c.png" "$WORK/d.png")" = 0 ] || fail "the thumbnail kept changing behind another window"
[ $((t1 - t0)) -le 1 ] || fail "the program used $((t1 - t0)) ticks of processor time while nobody looked"
[ $((s1 - s0)) -le 5 ] || fail "the program woke up $((s1 - s0)) times while nobody looked"

# Back in the main window the breathing goes on.
xdotool windowactivate "$(main_window)" 2>/dev/null || xdotool windowfocus "$(main_window)"
wait_for 5 "the main window did not take the focus back" sh -c "[ \"\$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = Capyra ]"
sleep 0.5  # the breathing moves on
thumb_picture "$WORK/e.png"
[ "$(changes "$WORK/d.png" "$WORK/e.png")" != 0 ] || fail "the thumbnail did not breathe again in the active main window"
app_running || fail "the program ended"
echo "PASS"
