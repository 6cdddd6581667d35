#!/usr/bin/env bash
# Ctrl+Print opens the magnifier on a known colour: the pointer moves to the monitor's
# centre, the picture is not tinted and holds no frozen pointer, and the colour under the
# pointer lands on the clipboard as hexadecimal text, blue first. The arrow keys widen the
# sample over a second colour and the mean lands on the clipboard; Enter confirms.
source "$(dirname "$0")/lib.sh"
DESKTOP_COLOR="#ff0000"
start_x
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
# A blue square whose left edge lies 1 pixel right of the point the pointer rests on.
xmessage -geometry 60x60+301+200 -bg blue -fg blue -xrm '*borderWidth: 0' " " 2>/dev/null &
PIDS+=($!)
wait_for 5 "the blue window did not appear" pixel_near 330 230 0 0 255
pixel_near 301 230 0 0 255 && pixel_near 300 230 255 0 0 || fail "the blue window does not start at x 301"
xdotool mousemove 300 230

clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

xdotool key ctrl+Print
wait_for 5 "Ctrl+Print did not open the overlay" overlay_open
wait_for 5 "the pointer did not move to the centre of the monitor" \
  bash -c '[ "$(xdotool getmouselocation --shell | tr "\n" " ")" = "X=512 Y=384 SCREEN=0 WINDOW=$(xdotool getmouselocation --shell | sed -n "s/WINDOW=//p") " ]'
# The magnified desktop, untinted, away from the sample's cross.
expect_pixel 30 30 255 0 0 "the magnified desktop"
# The view eases to zoom 8; the pointer maps to pixels through the settled view.
wait_for 20 "the view did not settle at zoom 8" grep -q '^capyra-trace view-settled' "$WORK/app.log"
# Zoom 8 puts picture column 300 on screen columns 512 to 519: rest the pointer in its
# middle, so a view one screen pixel off still samples the same column.
xdotool mousemove 516 384
wait_for 5 "the red under the pointer did not reach the clipboard (it holds '$(clipboard)')" clipboard_is 0000FF
# Shift the picture so the sample sits on the last red column, then widen the sample
# one pixel to the right, over the blue: the mean of red and blue.
xdotool key Right
wait_for 5 "the widened sample's mean did not reach the clipboard (it holds '$(clipboard)')" clipboard_is 800080
xdotool key Left
wait_for 5 "the narrowed sample did not bring the red back (clipboard '$(clipboard)')" clipboard_is 0000FF
xdotool key Return
wait_for 5 "Enter did not close the zoom overlay" overlay_closed
app_running || fail "the program ended"
echo "PASS"
