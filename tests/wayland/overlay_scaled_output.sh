#!/usr/bin/env bash
# The overlay on an output at scale 2 (1024 x 768 pixels, 512 x 384 logical units): it shows
# the output's own pixels under the tint, as grim reads them, and a Ctrl-rectangle dragged
# over logical (100, 60) to (250, 135) comes out as the 301 x 151 pixels under it.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg wtype dbus-daemon
wl_prepare
convert -size 1024x768 plasma:fractal -depth 8 "$WL_DIR/background.png"
cp "$WL_DIR/background.png" "$WORK/background.png"
start_sway 1024x768 "$WL_DIR/background.png"
as_wl_user swaymsg output HEADLESS-1 scale 2 >/dev/null || fail "sway did not take scale 2"
logical_size_is_halved() { as_wl_user swaymsg -t get_outputs | grep -q '"width": 512'; }
wait_for 10 "the output's logical size did not become 512 wide" logical_size_is_halved
wait_for 10 "the background was not drawn again at scale 2" shows_picture "" "$WL_DIR/background.png"

hold_input 512 384
start_capyra_tray
open_overlay 200 200 "$WL_DIR/background.png"
as_wl_user grim -t png "$WL_DIR/overlay.png" || fail "grim could not read the overlay"
cp "$WL_DIR/overlay.png" "$WORK/overlay.png"
[ "$(identify -format '%w %h' "$WORK/overlay.png")" = "1024 768" ] || fail "grim's picture is not 1024 x 768"
compare_tinted_frame background.png overlay.png 1024 768  # the pointer's corner left out

ctrl_drag 100 60 50 25 3
wait_for 10 "the rectangle reached no file on the desktop" saved
file="$(ls "$WL_DIR/Desktop"/*.png | head -n 1)"
[ "$(identify -format '%w %h' "$file")" = "301 151" ] ||
  fail "the capture is $(identify -format '%w %h' "$file"), the rectangle drawn is 301 x 151 pixels"
convert "$file" -alpha off -depth 8 -crop 297x147+2+2 +repage "$WORK/capture.png"
convert "$WORK/background.png" -crop 297x147+202+122 +repage "$WORK/drawn.png"
pictures_match "$WORK/capture.png" "$WORK/drawn.png" || fail "the capture is not the output's pixels under the rectangle"
app_alive || fail "the program ended"
echo PASS
