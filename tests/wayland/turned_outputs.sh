#!/usr/bin/env bash
# capyra --full on a headless sway whose output is turned or mirrored (a monitor on its
# side): the picture is the screen as grim reads it, upright, for every transform; and the
# overlay on a monitor on its side shows that screen under its tint.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg wtype dbus-daemon
wl_prepare
convert -size 320x240 plasma:fractal -depth 8 "$WL_DIR/background.png"
start_sway 320x240 "$WL_DIR/background.png"

for t in 90 180 270 flipped flipped-90 flipped-180 flipped-270 normal; do
  as_wl_user swaymsg output HEADLESS-1 transform "$t" >/dev/null || fail "sway refused transform $t"
  case "$t" in *90 | *270) size="240 320" ;; *) size="320 240" ;; esac
  turned() { as_wl_user grim -t png "$WL_DIR/grim.png" && [ "$(identify -format '%w %h' "$WL_DIR/grim.png")" = "$size" ]; }
  wait_for 10 "grim does not see the output turned by $t" turned
  # The background is drawn again for the new shape: the same picture twice means done.
  settled() {
    cp "$WL_DIR/grim.png" "$WL_DIR/grim-before.png" && sleep 0.2 && as_wl_user grim -t png "$WL_DIR/grim.png" &&
      pictures_match "$WL_DIR/grim.png" "$WL_DIR/grim-before.png" 2>/dev/null
  }
  wait_for 10 "the output turned by $t does not settle" settled
  run_capyra --full --no-pointer -o "$WL_DIR/full-$t.png"
  [ "$STATUS" -eq 0 ] || fail "capyra --full with the output turned by $t: status $STATUS ($(cat "$WORK/stderr"))"
  pictures_match "$WL_DIR/full-$t.png" "$WL_DIR/grim.png" || fail "with the output turned by $t the picture differs from grim's"
done

as_wl_user swaymsg output HEADLESS-1 transform 270 >/dev/null || fail "sway refused transform 270"
wait_for 10 "the output turned by 270 does not settle" settled
cp "$WL_DIR/grim.png" "$WL_DIR/upright.png"
# The parked pointer's corner is left out of the comparisons.
convert "$WL_DIR/upright.png" -crop 200x280+0+0 +repage "$WL_DIR/upright-part.png"
hold_input 240 320
start_capyra_tray
open_overlay 40 280 "$WL_DIR/upright.png"
tinted_at 200 30 "$WL_DIR/upright.png" || fail "the overlay does not show the upright screen under its tint"
as_wl_user wtype -k Escape
wait_for 10 "Esc did not take the overlay off the turned output" shows_picture "0,0 200x280" "$WL_DIR/upright-part.png"
app_alive || fail "the program ended"
echo PASS
