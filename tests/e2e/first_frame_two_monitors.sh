#!/usr/bin/env bash
# On two monitors side by side, the first frame from the X server covers both: the whole
# screen as it was under the tint, with the mascot at the right edge of the right monitor;
# so does the overlay's own frame afterwards. Needs Xorg with the dummy video driver (see
# start_xorg_two_monitors) and is skipped without it.
source "$(dirname "$0")/lib.sh"
export CAPYRA_TRACE_STOP=first-frame
start_xorg_two_monitors
# A busy picture over both monitors and a window on each, so every pixel value counts.
busy_desktop 2560 1024
busy_window 300 200 picture300
busy_window 1500 200 picture1500
start_capyra /tray
wait_for 20 "the program did not start" grep -q '^capyra-trace ready' "$WORK/app.log"
PX=1900 PY=600
xdotool mousemove "$PX" "$PY"
wait_for_screen_settled "the desktop before the capture"
import -window root "$WORK/before.png"

xdotool key Print
wait_for 10 "the program did not reach its first frame" program_stopped
[ "$(trace_count frame-sent)" -eq 1 ] || fail "the first frame did not come from the X server"
import -window root "$WORK/first.png"
kill -CONT "$APP_PID"
compare_tinted_frame before.png first.png "$PX" "$PY"
wait_for 10 "the overlay did not paint its own frame" grep -q '^capyra-trace client-frame' "$WORK/app.log"
wait_for_frame_settled "the overlay's own frame" before.png
import -window root "$WORK/client.png"
compare_tinted_frame before.png client.png "$PX" "$PY"
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
app_running || fail "the program ended"
echo "PASS"
