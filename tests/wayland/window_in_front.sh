#!/usr/bin/env bash
# The window in front on a headless sway, from wlr-foreign-toplevel: its title is the
# capture's auto title (traced by capyra --full), and since the protocol tells no window
# rectangle, capyra --full --window takes the output the window is shown on; with no window
# in front the title is empty and --window takes the whole screen.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg weston-flower
wl_prepare
convert -size 640x480 plasma:fractal -depth 8 "$WL_DIR/first.png"
convert -size 320x240 gradient:red-blue -depth 8 "$WL_DIR/second.png"
start_sway 640x480 "$WL_DIR/first.png"
as_wl_user swaymsg create_output >/dev/null || fail "sway made no second output"
second_output_there() { as_wl_user swaymsg -t get_outputs | grep -q '"HEADLESS-2"'; }
wait_for 10 "the second output did not appear" second_output_there
as_wl_user swaymsg output HEADLESS-2 resolution 320x240 position 640 0 bg "$WL_DIR/second.png" stretch >/dev/null ||
  fail "the second output could not be placed"
wait_for 10 "the second output does not show its background" shows_picture "640,0 320x240" "$WL_DIR/second.png"

# window_run ARGS: capyra --full --window --no-pointer ARGS with the trace on; the title it
# read in TITLE.
window_run() {
  CAPYRA_TRACE=1 run_capyra --full --window --no-pointer "$@"
  [ "$STATUS" -eq 0 ] || fail "capyra --full --window: status $STATUS ($(cat "$WORK/stderr"))"
  grep -q '^capyra-trace title' "$WORK/stderr" || fail "no title was traced: $(cat "$WORK/stderr")"
  TITLE="$(sed -n 's/^capyra-trace title \{0,1\}//p' "$WORK/stderr")"
}

# Nothing in front: no title, the whole screen.
as_wl_user grim -t png "$WL_DIR/grim-all.png" || fail "grim could not read the screen"
window_run -o "$WL_DIR/none.png"
[ -z "$TITLE" ] || fail "with no window the title is '$TITLE'"
pictures_match "$WL_DIR/none.png" "$WL_DIR/grim-all.png" || fail "with no window --window is not the whole screen"

# A window of known title on the second output, in front.
as_wl_user swaymsg focus output HEADLESS-2 >/dev/null || fail "sway did not focus the second output"
spawn_as_wl_user "$WORK/flower.log" weston-flower
wait_for 10 "weston-flower's window did not come in front" focused_window Flower
sleep 0.5  # its first frame drawn
as_wl_user grim -o HEADLESS-2 -t png "$WL_DIR/grim-second.png" || fail "grim could not read the second output"
window_run -o "$WL_DIR/window.png"
[ "$TITLE" = "Flower" ] || fail "the title is '$TITLE', not the window's 'Flower'"
pictures_match "$WL_DIR/window.png" "$WL_DIR/grim-second.png" || fail "--window is not the window's output"

# The focus back on the empty first output: no window is in front any more.
as_wl_user swaymsg focus output HEADLESS-1 >/dev/null || fail "sway did not focus the first output"
window_run -o "$WL_DIR/after.png"
[ -z "$TITLE" ] || fail "with the window behind the title is still '$TITLE'"
[ "$(identify -format '%w %h' "$WL_DIR/after.png")" = "960 480" ] ||
  fail "with no window in front --window took $(identify -format '%w %h' "$WL_DIR/after.png")"
echo PASS
