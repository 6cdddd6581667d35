#!/usr/bin/env bash
# Two outputs of a headless sway, one beside and below the other: capyra --full holds both
# at their logical places (black where none is), as grim does, and a region across the two
# matches grim's.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg
wl_prepare
convert -size 1024x768 plasma:fractal -depth 8 "$WL_DIR/first.png"
convert -size 640x480 gradient:red-blue -depth 8 "$WL_DIR/second.png"
start_sway 1024x768 "$WL_DIR/first.png"

as_wl_user swaymsg create_output >/dev/null || fail "sway made no second output"
second_output_there() { as_wl_user swaymsg -t get_outputs | grep -q '"HEADLESS-2"'; }
wait_for 10 "the second output did not appear" second_output_there
as_wl_user swaymsg output HEADLESS-2 resolution 640x480 position 1024 200 bg "$WL_DIR/second.png" stretch >/dev/null ||
  fail "the second output could not be placed"
wait_for 10 "the second output does not show its background" shows_picture "1024,200 640x480" "$WL_DIR/second.png"

as_wl_user grim -t png "$WL_DIR/grim.png" || fail "grim could not read the screen"
run_capyra --full --no-pointer -o "$WL_DIR/full.png"
[ "$STATUS" -eq 0 ] || fail "capyra --full: status $STATUS ($(cat "$WORK/stderr"))"
[ "$(identify -format '%w %h' "$WL_DIR/full.png")" = "1664 768" ] ||
  fail "the picture is $(identify -format '%w %h' "$WL_DIR/full.png"), not the outputs' union 1664 x 768"
pictures_match "$WL_DIR/full.png" "$WL_DIR/grim.png" || fail "the two outputs differ from grim's picture"
convert "$WL_DIR/full.png" -crop 1024x768+0+0 +repage "$WL_DIR/left.png"
convert "$WL_DIR/full.png" -crop 640x480+1024+200 +repage "$WL_DIR/right.png"
pictures_match "$WL_DIR/left.png" "$WL_DIR/first.png" || fail "the first output is not at 0,0"
pictures_match "$WL_DIR/right.png" "$WL_DIR/second.png" || fail "the second output is not at 1024,200"
read -r r g b <<<"$(file_pixel "$WL_DIR/full.png" 1200 50)"
[ "$r $g $b" = "0 0 0" ] || fail "where no output is the picture shows $r $g $b, not black"

as_wl_user grim -g "900,300 300x200" -t png "$WL_DIR/grim-region.png" || fail "grim could not read the region"
run_capyra --full --no-pointer --region 900,300,300,200 -o "$WL_DIR/region.png"
[ "$STATUS" -eq 0 ] || fail "capyra --full --region: status $STATUS ($(cat "$WORK/stderr"))"
pictures_match "$WL_DIR/region.png" "$WL_DIR/grim-region.png" || fail "the region across both outputs differs from grim's"
echo PASS
