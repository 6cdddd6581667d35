#!/usr/bin/env bash
# capyra --full --clipboard on a headless sway: the command returns at once and its keeper
# serves the screen's very pixels (as grim reads them) as image/png and image/bmp through
# wlr-data-control, until another client copies something; a compositor without data
# control (weston) gets a message naming it.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg wl-paste wl-copy
wl_prepare
convert -size 640x480 plasma:fractal -depth 8 "$WL_DIR/background.png"
start_sway 640x480 "$WL_DIR/background.png"

# keeper_runs ARGS: a keeper of the command with these arguments is running (the brackets
# keep pgrep's own pattern from matching the shell that runs it).
keeper_runs() { pgrep -f -- "[-]-full $*" >/dev/null; }
offers() { as_wl_user wl-paste -l | grep -qx "$1"; }

as_wl_user grim -t png "$WL_DIR/grim.png" || fail "grim could not read the screen"
run_capyra --full --no-pointer --clipboard
[ "$STATUS" -eq 0 ] || fail "capyra --full --clipboard: status $STATUS ($(cat "$WORK/stderr"))"
# The command has returned; the keeper serves the picture after it.
keeper_runs --no-pointer --clipboard || fail "no keeper runs after the command returned"
as_wl_user wl-paste -l >"$WORK/types" || fail "wl-paste -l read nothing"
for t in image/png image/bmp; do
  grep -qx "$t" "$WORK/types" || fail "the clipboard does not offer $t: $(tr '\n' ' ' <"$WORK/types")"
done
[ "$(wc -l <"$WORK/types")" -eq 2 ] || fail "the clipboard offers more than the picture: $(tr '\n' ' ' <"$WORK/types")"
for t in png bmp; do
  as_wl_user wl-paste -t "image/$t" >"$WL_DIR/clip.$t" || fail "wl-paste -t image/$t read nothing"
  [[ "$(identify -format '%m' "$WL_DIR/clip.$t")" == "${t^^}"* ]] || fail "image/$t holds $(file -b "$WL_DIR/clip.$t")"
  pictures_match "$WL_DIR/clip.$t" "$WL_DIR/grim.png" || fail "the pasted image/$t differs from grim's picture"
done
# Read again: the keeper serves every reader, not only the first.
as_wl_user wl-paste -t image/png >"$WL_DIR/again.png" && cmp -s "$WL_DIR/again.png" "$WL_DIR/clip.png" ||
  fail "a second paste gave other bytes"

# A second copy (of a region) takes the clipboard over from the first keeper, which ends.
as_wl_user grim -g "10,20 64x48" -t png "$WL_DIR/grim-region.png" || fail "grim could not read the region"
run_capyra --full --no-pointer --region 10,20,64,48 --clipboard
[ "$STATUS" -eq 0 ] || fail "capyra --full --region --clipboard: status $STATUS ($(cat "$WORK/stderr"))"
keeper_runs --no-pointer --region 10,20,64,48 --clipboard || fail "no keeper runs for the region"
wait_for 5 "the first keeper did not end once the second took the clipboard" sh -c \
  "! pgrep -f -- '[-]-full --no-pointer --clipboard' >/dev/null"
as_wl_user wl-paste -t image/png >"$WL_DIR/region.png" || fail "wl-paste read no region"
pictures_match "$WL_DIR/region.png" "$WL_DIR/grim-region.png" || fail "the pasted region differs from grim's"

# Another client's copy takes it over: the keeper ends and the other's text is pasted.
as_wl_user wl-copy "copied by another client" 2>>"$WORK/wl-copy.log" || fail "wl-copy failed"
wait_for 5 "the keeper did not end once wl-copy took the clipboard" sh -c \
  "! pgrep -f -- '[-]-full --no-pointer --region 10,20,64,48 --clipboard' >/dev/null"
[ "$(as_wl_user wl-paste -n)" = "copied by another client" ] || fail "the clipboard holds '$(as_wl_user wl-paste -n)'"

# weston offers no wlr-data-control: said, and no keeper is left behind.
spawn_as_wl_user "$WORK/weston.log" weston --backend=headless-backend.so --socket=wayland-weston --width=320 \
  --height=240 --idle-time=0
wait_for 10 "weston made no socket (log: $(tail -n 3 "$WORK/weston.log" 2>/dev/null))" test -S "$WL_RUNTIME/wayland-weston"
WAYLAND_DISPLAY=wayland-weston run_capyra --full --clipboard
[ "$STATUS" -eq 1 ] && grep -qF "zwlr_data_control_manager_v1" "$WORK/stderr" ||
  fail "weston: status $STATUS, said '$(cat "$WORK/stderr")'"
keeper_runs --clipboard && fail "a keeper was left behind on weston"
echo PASS
