#!/usr/bin/env bash
# Drag-out from the thumbnail on a headless sway: the thumbnail, a layer surface of the
# program's own connection, is pressed and dragged onto a window of another client
# (wl_drop_target.c) that accepts text/uri-list; what it receives on the drop is the file://
# URI of a PNG that holds the captured rectangle, written by the time the drop is read.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg wtype dbus-daemon
TARGET="${CAPYRA_WL_DROP_TARGET:-$(dirname "$CAPYRA")/capyra_wl_drop_target}"
[ -x "$TARGET" ] || fail "the drop target $TARGET is not built"
wl_prepare
W=800 H=600
start_blurred_sway "$W" "$H"
hold_input "$W" "$H"
# The drop target floats in the bottom-left corner, away from the captured rectangle and
# above the main window to come; the screen with it is what the capture sees.
spawn_as_wl_user "$WORK/target.log" "$TARGET"
TARGET_PID="${PIDS[-1]}"
wait_for 10 "the drop target did not come on the screen ($(cat "$WORK/target.log" 2>/dev/null))" grep -q '^ready' "$WORK/target.log"
as_wl_user swaymsg '[title="Drop target"] floating enable, resize set 250 300, move position 0 300' >/dev/null ||
  fail "sway did not float the drop target"
target_placed() {
  as_wl_user grim -t png "$WL_DIR/desk.png" || return 1
  [ "$(file_pixel "$WL_DIR/desk.png" 100 450)" = "128 128 128" ] && ! [ "$(file_pixel "$WL_DIR/desk.png" 300 450)" = "128 128 128" ]
}
park_pointer  # out of the picture
wait_for 10 "the drop target is not in the bottom-left corner" target_placed
WL_AFTER_CAPTURE=0 start_capyra_tray

# The rectangle from (150, 120) to (450, 270): 301 x 151 pixels, its edge softened.
open_overlay 100 100 "$WL_DIR/desk.png"
ctrl_drag 150 120 50 25 6
convert "$WL_DIR/desk.png" -crop 297x147+152+122 +repage "$WORK/expected.png"

# The thumbnail at rest: its centre keeps the main window's distance from the output's right
# edge, halfway down (as tests/wayland/thumbnail.sh finds it).
CX=$((W - 150 - 110)) CY=$((H / 2))
PATCH=80x40
convert "$WL_DIR/desk.png" -crop "$PATCH+$((300 - 40))+$((195 - 20))" +repage "$WORK/captured.png"
thumbnail_rests() {
  as_wl_user grim -t png "$WL_DIR/screen.png" || return 1
  convert "$WL_DIR/screen.png" -alpha off -crop "$PATCH+$((CX - 40))+$((CY - 20))" +repage "$WORK/shown.png"
  awk -v e="$(rmse "$WORK/shown.png" "$WORK/captured.png")" 'BEGIN { exit !(e < 0.06) }'
}
wait_for 15 "the thumbnail does not rest at ($CX, $CY)" thumbnail_rests
grep -q 'entered\|dropped' "$WORK/target.log" && fail "the drop target saw a drag before one began"

# drag_from_thumbnail X Y: pressed on the thumbnail, moved a step at a time to (X, Y); the
# button stays down.
drag_from_thumbnail() {
  pointer move "$CX" "$CY"
  sleep 0.3
  pointer press
  local step
  for step in 1 2 3 4 5 6 7 8; do
    pointer move $((CX - step * (CX - $1) / 8)) $((CY + step * ($2 - CY) / 8))
    sleep 0.1
  done
}
drags_over() { grep -c '^capyra-trace drag-out over' "$WORK/app.log"; }
main_shown() { as_wl_user swaymsg -t get_tree | grep -q '"name": "Capyra"'; }
main_hidden() { ! main_shown; }
wait_for 10 "the main window is not on the screen with the thumbnail" main_shown

# Let go where nothing accepts it (the main window steps aside while the drag runs): the
# drag ends in the program, and nothing reaches the drop target.
drag_from_thumbnail 400 150
wait_for 5 "the drag did not start (app: $(grep drag-out "$WORK/app.log" | tr '\n' ' '))" \
  grep -q '^capyra-trace drag-out started' "$WORK/app.log"
pointer release
park_pointer
wait_for 10 "a drag let go over no target did not end in the program" test "$(drags_over)" -eq 1
grep -q 'entered\|dropped' "$WORK/target.log" && fail "the drop target saw a drag that never came over it"
wait_for 15 "the thumbnail does not rest at ($CX, $CY) after a cancelled drag" thumbnail_rests

# Pressed on the thumbnail and dragged a step at a time onto the drop target.
drag_from_thumbnail 100 450
wait_for 5 "the drag never came over the drop target (app: $(grep drag-out "$WORK/app.log" | tr '\n' ' '))" \
  grep -q '^entered' "$WORK/target.log"
wait_for 5 "the main window did not step aside for the drag" main_hidden
pointer release
park_pointer
wait_for 10 "the drop target got nothing ($(cat "$WORK/target.log"))" grep -q '^dropped: ' "$WORK/target.log"
wait_for 10 "the drag did not end in the program" test "$(drags_over)" -eq 2
wait_for 10 "the main window did not come back after the drag" main_shown

URI="$(sed -n 's/^dropped: //p' "$WORK/target.log")"
case "$URI" in
  file:///*.png) ;;
  *) fail "the drop target got '$URI', not the file:// URI of a PNG" ;;
esac
[ "$(wc -l <<<"$URI")" -eq 1 ] || fail "the drop target got more than one URI: $URI"
FILE="$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path))' "$URI")"
[ -f "$FILE" ] || fail "the dropped URI names no file: $FILE"
[ "$FILE" -nt "$WL_DIR/desk.png" ] || fail "$FILE was not written by this drag"
[ "$(identify -format '%m' "$FILE")" = PNG ] || fail "$FILE is not a PNG"
size="$(identify -format '%w %h' "$FILE")"
[ "$size" = "301 151" ] || fail "the dropped file is $size, the rectangle drawn is 301 151"
# Inside its softened edge it holds the screen's very pixels.
convert "$FILE" -alpha off -depth 8 -crop 297x147+2+2 +repage "$WORK/dropped.png"
pictures_match "$WORK/dropped.png" "$WORK/expected.png" || fail "the dropped file is not the captured rectangle"
wait "$TARGET_PID" || fail "the drop target ended with status $? ($(cat "$WORK/target.log"))"
app_alive || fail "the program ended with the drag"
rm -f "$FILE"  # the work folder outlives the test
echo PASS
