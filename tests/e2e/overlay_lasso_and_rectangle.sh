#!/usr/bin/env bash
# A lasso dragged with the left button cuts the tint away inside it while the button is
# still down, and releasing it confirms; with Ctrl the drag is a rectangle.
source "$(dirname "$0")/lib.sh"
start_x
# Confirming copies the capture without bringing the main window and its thumbnail,
# which would otherwise be frozen into the second picture.
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra]\nAfterCaptureSel=3\n' >"$settings"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
read -r r g b <<<"$(tinted 136 170 85)"

xdotool mousemove 100 100
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
expect_pixel 250 250 "$r" "$g" "$b" "tint before the lasso"
xdotool mousedown 1
drag_path 100 100 400 100 400 400 100 400 100 130
# The pen has turned at the last corner (which it rounds) when the tint is gone just
# inside the last edge; the rest of its way runs along the lasso's closing edge.
expect_pixel 120 300 136 170 85 "inside the lasso's last edge"
expect_pixel 250 250 136 170 85 "inside the lasso while the button is down"
expect_pixel 50 50 "$r" "$g" "$b" "outside the lasso"
expect_pixel 600 600 "$r" "$g" "$b" "far outside the lasso"
overlay_open || fail "the overlay closed before the button was released"
xdotool mouseup 1
wait_for 5 "releasing the lasso did not confirm" overlay_closed

xdotool mousemove 150 150
xdotool key Print
wait_for 5 "Print did not open the overlay again" overlay_open
xdotool keydown ctrl mousedown 1
drag_path 150 150 450 350
# Straight edges: the tint is gone right up to the outline on the inside (the rectangle
# has followed the pointer to its last position).
expect_pixel 440 340 136 170 85 "inside the rectangle's corner"
expect_pixel 300 250 136 170 85 "inside the rectangle"
expect_pixel 300 400 "$r" "$g" "$b" "below the rectangle"
expect_pixel 500 250 "$r" "$g" "$b" "right of the rectangle"
xdotool mouseup 1 keyup ctrl
wait_for 5 "releasing the rectangle did not confirm" overlay_closed
app_running || fail "the program ended"
echo "PASS"
