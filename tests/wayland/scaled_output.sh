#!/usr/bin/env bash
# An output at scale 2: capyra --full holds the output's own pixels (1024 x 768 for 512 x
# 384 logical units), as grim does, and --region counts those pixels: 100,50,320,200 is
# grim's logical "50,25 160x100".
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg
wl_prepare
convert -size 1024x768 plasma:fractal -depth 8 "$WL_DIR/background.png"
start_sway 1024x768 "$WL_DIR/background.png"
as_wl_user swaymsg output HEADLESS-1 scale 2 >/dev/null || fail "sway did not take scale 2"
logical_size_is_halved() { as_wl_user swaymsg -t get_outputs | grep -q '"width": 512'; }
wait_for 10 "the output's logical size did not become 512 wide" logical_size_is_halved
# swaybg draws anew for the new scale; wait until the screen holds still.
wait_for 10 "the background was not drawn again at scale 2" shows_picture "" "$WL_DIR/background.png"

as_wl_user grim -t png "$WL_DIR/grim.png" || fail "grim could not read the screen"
run_capyra --full --no-pointer -o "$WL_DIR/full.png"
[ "$STATUS" -eq 0 ] || fail "capyra --full: status $STATUS ($(cat "$WORK/stderr"))"
[ "$(identify -format '%w %h' "$WL_DIR/full.png")" = "1024 768" ] ||
  fail "the picture is $(identify -format '%w %h' "$WL_DIR/full.png"), not the output's 1024 x 768 pixels"
pictures_match "$WL_DIR/full.png" "$WL_DIR/grim.png" || fail "the scaled output differs from grim's picture"

as_wl_user grim -g "50,25 160x100" -t png "$WL_DIR/grim-region.png" || fail "grim could not read the region"
run_capyra --full --no-pointer --region 100,50,320,200 -o "$WL_DIR/region.png"
[ "$STATUS" -eq 0 ] || fail "capyra --full --region: status $STATUS ($(cat "$WORK/stderr"))"
pictures_match "$WL_DIR/region.png" "$WL_DIR/grim-region.png" || fail "the region differs from grim's"
echo PASS
