#!/usr/bin/env bash
# Alt+Print with a known window in front: the frozen picture keeps that window (frame
# included) and is black elsewhere, both under the tint.
source "$(dirname "$0")/lib.sh"
start_x
cat >"$HOME/.jwmrc" <<'JWM'
<?xml version="1.0"?>
<JWM>
  <FocusModel>click</FocusModel>
</JWM>
JWM
jwm >"$WORK/jwm.log" 2>&1 &
PIDS+=($!)
wait_for 10 "jwm did not take the screen" xprop -root _NET_SUPPORTING_WM_CHECK
xmessage -geometry 400x300+200+150 -bg '#cc2222' -fg '#cc2222' -bd '#cc2222' -xrm '*Command*background: #cc2222' ' ' &
PIDS+=($!)
wait_for 10 "the test window did not appear" xdotool search --onlyvisible --class xmessage
win="$(xdotool search --onlyvisible --class xmessage | head -n 1)"
xdotool windowactivate --sync "$win"
wait_for 5 "the test window is not active" sh -c "xprop -root _NET_ACTIVE_WINDOW | grep -qi \"$(printf '0x%x' "$win")\""

export CAPYRA_TRACE_STOP=first-frame  # holds the program once it shows a first frame
start_capyra /tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
eval "$(xwininfo -id "$win" | awk -F: '/Absolute upper-left X/{print "CX="$2+0} /Absolute upper-left Y/{print "CY="$2+0} /Width/{print "CW="$2+0} /Height/{print "CH="$2+0}')"
read -r EL ER ET EB <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -E 's/.*= //; s/,//g')"
[ -n "${EB:-}" ] || fail "the window manager gave no frame extents"

read -r br bg bb <<<"$(tinted 0 0 0)"
read -r wr wg wb <<<"$(tinted 204 34 34)"
check_frame() {  # check_frame WHICH
  expect_pixel 20 20 "$br" "$bg" "$bb" "$1: black outside the window (top left)"
  expect_pixel 1000 750 "$br" "$bg" "$bb" "$1: black outside the window (bottom right)"
  expect_pixel $((CX - EL - 2)) $((CY + 20)) "$br" "$bg" "$bb" "$1: black just left of the window frame"
  expect_pixel $((CX + CW + ER + 1)) $((CY + 20)) "$br" "$bg" "$bb" "$1: black just right of the window frame"
  expect_pixel $((CX + 10)) $((CY + 10)) "$wr" "$wg" "$wb" "$1: the window's own pixels"
  # The frame is part of the window's outer rectangle, so it is not blackened.
  pixel_near $((CX - 1)) $((CY - 1)) "$br" "$bg" "$bb" && fail "$1: the window frame was blackened"
  return 0
}
# The first frame, read while the program is held right after showing it, and then the
# overlay's own.
xdotool key alt+Print
wait_for 5 "Alt+Print did not show a first frame" program_stopped
check_frame "first frame"
kill -CONT "$APP_PID"
wait_for 5 "Alt+Print did not open the overlay" overlay_open
wait_for 10 "the overlay did not paint its own frame" grep -q '^capyra-trace client-frame' "$WORK/app.log"
check_frame "overlay's frame"
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
echo "PASS"
