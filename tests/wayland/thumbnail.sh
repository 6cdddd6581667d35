#!/usr/bin/env bash
# The thumbnail on a headless sway: after a rectangle drawn with Ctrl held, the main window
# comes up with the thumbnail, a layer surface above the windows (no toplevel of its own, so
# sway does not tile it), resting at the right edge of the output, vertically centred, and
# showing the captured pixels (swaying, so compared loosely around its centre). With
# THUMB_SCALE=2 the output is at scale 2: the thumbnail shows the capture's own pixels
# there too, at the same place in pixels, not enlarged.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg wtype dbus-daemon
wl_prepare
W=800 H=600
start_blurred_sway "$W" "$H"
S="${THUMB_SCALE:-1}"
if [ "$S" != 1 ]; then
  as_wl_user swaymsg output HEADLESS-1 scale "$S" >/dev/null || fail "sway did not take scale $S"
  wait_for 10 "the background was not drawn again at scale $S" shows_picture "" "$WL_DIR/background.png"
fi
hold_input $((W / S)) $((H / S))
WL_AFTER_CAPTURE=0 start_capyra_tray

# The rectangle from (150, 120) to (450, 270): 301 x 151 pixels centred on (300, 195).
open_overlay 100 100 "$WL_DIR/background.png"
ctrl_drag $((150 / S)) $((120 / S)) 50 25 $((6 / S))

# At rest, half the image's size a side from the centre at 1:1, the centre keeps the main
# window's distance (110 pixels and a half width) from the output's right edge, halfway down.
CX=$((W - 150 - 110)) CY=$((H / 2))
PATCH=80x40
convert "$WORK/background.png" -crop "$PATCH+$((300 - 40))+$((195 - 20))" +repage "$WORK/captured.png"
wait_for 15 "grim does not show the captured pixels at the thumbnail's resting place ($CX, $CY) (RMSE $(cat "$WORK/rmse" 2>/dev/null))" \
  thumbnail_rests_at "$CX" "$CY" "$WORK/captured.png"
cp "$WL_DIR/screen.png" "$WORK/screen.png"
# Left of it, where the thumbnail is not, the same comparison fails: the place is its own.
convert "$WORK/screen.png" -alpha off -crop "$PATCH+$((CX - 260))+$((CY - 20))" +repage "$WORK/beside.png"
beside="$(rmse "$WORK/beside.png" "$WORK/captured.png")"
awk -v e="$beside" 'BEGIN { exit !(e >= 0.06) }' || fail "the captured pixels show away from the thumbnail too (RMSE $beside)"

tree="$(as_wl_user swaymsg -t get_tree)"
grep -q '"name": "Thumbnail"' <<<"$tree" && fail "the thumbnail is a toplevel window of sway's tree"
app_alive || fail "the program ended with the thumbnail on the screen"
echo PASS
