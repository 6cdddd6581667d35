#!/usr/bin/env bash
# The zoomed capture's first frame, read back from the X server while the program is held
# right after showing it, is the screen exactly as it was (the magnifier opens at zoom 1
# and eases in from there, untinted and without the frozen pointer); the overlay's own
# frame then replaces it. A key pressed before the overlay's own window is there is not
# lost. With "composited" as the argument, a compositing manager runs.
source "$(dirname "$0")/lib.sh"
export CAPYRA_TRACE_STOP=first-frame
start_x
# A busy picture over the whole desktop and a window over it, so every pixel value counts.
busy_desktop 1024 768
busy_window 120 90 picture
[ "${1:-}" = composited ] && start_compositor
start_capyra /tray
wait_for 20 "the program did not start" grep -q '^capyra-trace ready' "$WORK/app.log"
xdotool mousemove 300 200
wait_for_screen_settled "the desktop before the capture"
import -window root "$WORK/before.png"

differing() { compare -metric AE "$WORK/before.png" "$WORK/$1" null: 2>&1 || true; }
xdotool key ctrl+Print
wait_for 10 "the program did not reach its first frame" program_stopped
[ "$(trace_count frame-sent)" -eq 1 ] || fail "the first frame of the zoomed capture did not come from the X server"
wait_for_screen_settled "the first frame"
import -window root "$WORK/first.png"
[ "$(differing first.png)" = 0 ] || fail "the first frame differs from the screen in $(differing first.png) pixels"
kill -CONT "$APP_PID"
wait_for 10 "the overlay did not paint its own frame" grep -q '^capyra-trace client-frame' "$WORK/app.log"
wait_for 20 "the view did not settle at zoom 8" grep -q '^capyra-trace view-settled' "$WORK/app.log"
import -window root "$WORK/zoomed.png"
[ "$(differing zoomed.png)" -gt 100000 ] || fail "the overlay's own frame is not the magnified view"
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed

# Esc pressed while the first frame is all there is still reaches the overlay, and the
# screen is the desktop again.
xdotool key ctrl+Print
wait_for 10 "the second capture did not reach its first frame" program_stopped
xdotool key Escape
kill -CONT "$APP_PID"
second_shown() { [ "$(trace_count overlay-shown)" -ge 2 ]; }
wait_for 10 "the second overlay did not open" second_shown
wait_for 5 "Esc pressed before the overlay's window was there was lost" overlay_closed
wait_for_screen_settled "the desktop after the overlay closed"
import -window root "$WORK/after.png"
[ "$(differing after.png)" = 0 ] || fail "the desktop differs in $(differing after.png) pixels after the overlay closed"
echo "PASS"
