#!/usr/bin/env bash
# The overlay's first frame after the hot key, read back from the X server while the
# program is held right after showing it, is the screen as it was under the tint (alpha
# 87, R 9, G 34, B 54, premultiplied) with the mascot at the right edge; so is the frame
# the overlay paints itself afterwards. A key pressed before the overlay's own window is
# there is not lost. With "composited" as the argument, a compositing manager runs.
source "$(dirname "$0")/lib.sh"
export CAPYRA_TRACE_STOP=first-frame
start_x
W=1024 H=768
# A busy picture on the desktop and in a window over it, so every pixel value counts.
busy_desktop "$W" "$H"
busy_window 120 90 picture
[ "${1:-}" = composited ] && start_compositor
start_capyra /tray
wait_for 20 "the program did not start" grep -q '^capyra-trace ready' "$WORK/app.log"
# The pointer lies in the picture; its square is left out of the comparison.
PX=700 PY=200
xdotool mousemove "$PX" "$PY"
wait_for_screen_settled "the desktop before the capture"
import -window root "$WORK/before.png"

xdotool key Print
wait_for 10 "the program did not reach its first frame" program_stopped
wait_for_frame_settled "the first frame" before.png
import -window root "$WORK/first.png"
kill -CONT "$APP_PID"
wait_for 10 "the overlay did not paint its own frame" grep -q '^capyra-trace client-frame' "$WORK/app.log"
wait_for_frame_settled "the overlay's own frame" before.png
import -window root "$WORK/client.png"

compare_tinted_frame before.png first.png "$PX" "$PY"
compare_tinted_frame before.png client.png "$PX" "$PY"
grep -q '^capyra-trace grab' "$WORK/app.log" || fail "no grab after the first frame"
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed

# Esc pressed while the first frame is all there is (the overlay's own window is not made
# yet) still reaches the overlay, and the screen is the desktop again.
xdotool key Print
wait_for 10 "the second capture did not reach its first frame" program_stopped
xdotool key Escape
kill -CONT "$APP_PID"
second_shown() { [ "$(trace_count overlay-shown)" -ge 2 ]; }
wait_for 10 "the second overlay did not open" second_shown
wait_for 5 "Esc pressed before the overlay's window was there was lost" overlay_closed
read -r r g b <<<"$(convert "$WORK/before.png" -depth 8 -crop 1x1+20+20 rgb:- | od -An -tu1)"
expect_pixel 20 20 "$r" "$g" "$b" "the desktop after the second overlay closed"
echo "PASS"
