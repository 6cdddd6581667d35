#!/usr/bin/env bash
# capyra --full on a headless sway: the whole screen, a region and each file format hold
# the very pixels grim reads from the same compositor, and the background shown.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg
wl_prepare
convert -size 1024x768 plasma:fractal -depth 8 "$WL_DIR/background.png"
start_sway 1024x768 "$WL_DIR/background.png"

as_wl_user grim -t png "$WL_DIR/grim.png" || fail "grim could not read the screen"
run_capyra --full --no-pointer -o "$WL_DIR/full.png"
[ "$STATUS" -eq 0 ] || fail "capyra --full: status $STATUS ($(cat "$WORK/stderr"))"
pictures_match "$WL_DIR/full.png" "$WL_DIR/grim.png" || fail "the whole screen differs from grim's"
pictures_match "$WL_DIR/full.png" "$WL_DIR/background.png" || fail "the whole screen is not the background shown"

# A region: grim takes X,Y WxH.
as_wl_user grim -g "100,50 320x200" -t png "$WL_DIR/grim-region.png" || fail "grim could not read the region"
run_capyra --full --no-pointer --region 100,50,320,200 -o "$WL_DIR/region.png"
[ "$STATUS" -eq 0 ] || fail "capyra --full --region: status $STATUS ($(cat "$WORK/stderr"))"
pictures_match "$WL_DIR/region.png" "$WL_DIR/grim-region.png" || fail "the region differs from grim's"

# The same encoders as on X11: BMP keeps every pixel; JPEG is read back at the size.
run_capyra --full --no-pointer -o "$WL_DIR/full.bmp"
[ "$STATUS" -eq 0 ] || fail "capyra --full -o full.bmp: status $STATUS ($(cat "$WORK/stderr"))"
pictures_match "$WL_DIR/full.bmp" "$WL_DIR/grim.png" || fail "the BMP differs from grim's picture"
run_capyra --full --no-pointer -o "$WL_DIR/full.jpg"
[ "$STATUS" -eq 0 ] || fail "capyra --full -o full.jpg: status $STATUS ($(cat "$WORK/stderr"))"
[ "$(identify -format '%m %w %h' "$WL_DIR/full.jpg")" = "JPEG 1024 768" ] ||
  fail "full.jpg is $(identify -format '%m %w %h' "$WL_DIR/full.jpg")"

# A region outside the screen fails as on X11, leaving no file.
run_capyra --full --region 1000,700,100,100 -o "$WL_DIR/outside.png"
[ "$STATUS" -eq 1 ] && grep -qF "not inside the screen" "$WORK/stderr" ||
  fail "a region outside the screen: status $STATUS, said '$(cat "$WORK/stderr")'"
[ ! -e "$WL_DIR/outside.png" ] || fail "a failed capture left a file"
echo PASS
