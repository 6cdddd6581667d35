#!/usr/bin/env bash
# The thumbnail's menu on a headless sway: a right click on the resting thumbnail opens the
# menu beside the pointer, the entry under the pointer is highlighted, a click on "To
# Desktop" runs it (the capture lands on the desktop) and closes the menu; a click away
# from an open menu closes it without running anything.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg wtype dbus-daemon
wl_prepare
W=800 H=600
start_blurred_sway "$W" "$H"
hold_input "$W" "$H"
WL_AFTER_CAPTURE=0 start_capyra_tray

open_overlay 100 100 "$WL_DIR/background.png"
ctrl_drag 150 120 50 25 6
CX=$((W - 150 - 110)) CY=$((H / 2))
convert "$WORK/background.png" -crop "80x40+$((300 - 40))+$((195 - 20))" +repage "$WORK/captured.png"
wait_for 15 "the thumbnail did not come to rest at ($CX, $CY)" thumbnail_rests_at "$CX" "$CY" "$WORK/captured.png"

# screen_at X Y TEST: grim's pixel at (X, Y) passes TEST, an awk condition on r, g and b.
screen_at() {
  as_wl_user grim -t png "$WL_DIR/probe.png" || return 1
  local r g b
  read -r r g b <<<"$(file_pixel "$WL_DIR/probe.png" "$1" "$2")"
  awk -v r="$r" -v g="$g" -v b="$b" "BEGIN { exit !($3) }"
}
WHITE='r > 250 && g > 250 && b > 250'
HIGHLIGHT='b > r + 60 && b > 150'
desktop_files() { find "$WL_DIR/Desktop" -name '*.png' | wc -l; }
# The menu's blank right part, two entries down, is white while it is open.
menu_open() { screen_at $((CX + 100)) $((CY + 50)) "$WHITE"; }
menu_closed() { ! menu_open; }

# The menu opens down and right of the pointer, not under it: the press's own release
# runs nothing.
pointer move "$CX" "$CY"
pointer press right
pointer release right
wait_for 5 "a right click on the thumbnail showed no menu" grep -q '^capyra-trace thumb-menu-shown' "$WORK/app.log"
wait_for 5 "the menu is not on the screen below and right of the pointer" menu_open
[ "$(desktop_files)" -eq 0 ] || fail "the release of the right button ran an entry"

# A click away from the menu closes it: nothing runs.
pointer move 40 560
pointer press
pointer release
park_pointer
wait_for 5 "a click away from the menu did not close it" menu_closed
[ "$(desktop_files)" -eq 0 ] || fail "the click that closed the menu ran an entry"

# Opened again, its first entry, "To Desktop", highlighted under the pointer, then clicked:
# the capture lands on the desktop, and the menu closes.
pointer move "$CX" "$CY"
pointer press right
pointer release right
wait_for 5 "the menu did not open a second time" menu_open
pointer move $((CX + 40)) $((CY + 12))
wait_for 5 "the entry under the pointer is not highlighted" screen_at $((CX + 100)) $((CY + 12)) "$HIGHLIGHT"
pointer press
pointer release
park_pointer
wait_for 10 "To Desktop in the menu saved nothing" saved
[ "$(identify -format '%wx%h' "$WL_DIR"/Desktop/*.png)" = 301x151 ] ||
  fail "the menu saved a picture of $(identify -format '%wx%h' "$WL_DIR"/Desktop/*.png), not the 301 x 151 capture"
wait_for 5 "the menu stayed open after its entry ran" menu_closed

app_alive || fail "the program ended"
echo PASS
