#!/usr/bin/env bash
# The overlay over two outputs of a headless sway, one beside and below the other: each
# output shows its own part of the frozen screen under the tint (the mascot at the right
# edge of the whole screen, on the second output), Esc leaves both backgrounds, and a
# Ctrl-rectangle dragged from one output into the other comes out of the drawn size holding
# the pixels of both.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg wtype dbus-daemon
wl_prepare
convert -size 800x600 plasma:fractal -depth 8 "$WL_DIR/first.png"
convert -size 640x480 gradient:red-blue -depth 8 "$WL_DIR/second.png"
start_sway 800x600 "$WL_DIR/first.png"
as_wl_user swaymsg create_output >/dev/null || fail "sway made no second output"
second_output_there() { as_wl_user swaymsg -t get_outputs | grep -q '"HEADLESS-2"'; }
wait_for 10 "the second output did not appear" second_output_there
as_wl_user swaymsg output HEADLESS-2 resolution 640x480 position 800 100 bg "$WL_DIR/second.png" stretch >/dev/null ||
  fail "the second output could not be placed"
wait_for 10 "the second output does not show its background" shows_picture "800,100 640x480" "$WL_DIR/second.png"
# The whole screen as shown: 1440 x 600, black where no output is.
as_wl_user grim -t png "$WL_DIR/screen.png" || fail "grim could not read the screen"
[ "$(identify -format '%w %h' "$WL_DIR/screen.png")" = "1440 600" ] || fail "the screen is not 1440 x 600"

hold_input 1440 600
start_capyra_tray
# Away from the parked pointer (bottom-right of the layout, on no output) and the mascot.
open_overlay 100 100 "$WL_DIR/screen.png"
wait_for 10 "the second output shows no overlay" tinted_at 900 150 "$WL_DIR/screen.png"
as_wl_user grim -t png "$WL_DIR/overlay.png" || fail "grim could not read the overlay"
# The mascot, 183 x 224, 16 pixels from the whole screen's right edge and centred in its
# height: on the second output, where many of its pixels differ from the tinted screen.
read -r r g b <<<"$(file_pixel "$WL_DIR/overlay.png" 1330 300)"
read -r sr sg sb <<<"$(file_pixel "$WL_DIR/screen.png" 1330 300)"
[ "$r $g $b" != "$sr $sg $sb" ] || fail "no overlay over the second output's middle"
tinted_at 1330 300 "$WL_DIR/screen.png" && fail "no mascot at the right edge of the second output"

as_wl_user wtype -k Escape
convert "$WL_DIR/first.png" -crop 700x500+0+0 +repage "$WL_DIR/first-part.png"
convert "$WL_DIR/second.png" -crop 540x380+0+0 +repage "$WL_DIR/second-part.png"
both_shown() {
  shows_picture "0,0 700x500" "$WL_DIR/first-part.png" && shows_picture "800,100 540x380" "$WL_DIR/second-part.png"
}
wait_for 10 "Esc did not take the overlay off both outputs" both_shown

# From (600, 200) on the first output to (1000, 400) on the second, Ctrl held.
open_overlay 100 100 "$WL_DIR/screen.png"
ctrl_drag 600 200 100 50 4
wait_for 10 "the rectangle reached no file on the desktop" saved
file="$(ls "$WL_DIR/Desktop"/*.png | head -n 1)"
[ "$(identify -format '%w %h' "$file")" = "401 201" ] ||
  fail "the capture is $(identify -format '%w %h' "$file"), the rectangle drawn is 401 201"
# Inside its softened edge the capture holds the pixels of both outputs.
convert "$file" -alpha off -depth 8 -crop 397x197+2+2 +repage "$WORK/capture.png"
convert "$WL_DIR/screen.png" -crop 397x197+602+202 +repage "$WORK/drawn.png"
pictures_match "$WORK/capture.png" "$WORK/drawn.png" || fail "the capture is not the screen's pixels across the outputs"
app_alive || fail "the program ended"
echo PASS
