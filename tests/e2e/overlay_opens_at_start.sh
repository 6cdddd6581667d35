#!/usr/bin/env bash
# Started by hand, the program opens the overlay at once over the whole screen with the
# desktop tinted under it; Esc closes the overlay and the program keeps running.
source "$(dirname "$0")/lib.sh"
start_x
start_capyra
wait_for 10 "no overlay window after start" overlay_open

win="$(xdotool search --onlyvisible --name '^Screen capture overlay$' | head -n 1)"
geometry="$(xwininfo -id "$win")"
grep -q 'Absolute upper-left X:  0' <<<"$geometry" || fail "overlay does not start at x 0: $geometry"
grep -q 'Absolute upper-left Y:  0' <<<"$geometry" || fail "overlay does not start at y 0: $geometry"
grep -q 'Width: 1024' <<<"$geometry" || fail "overlay is not as wide as the screen: $geometry"
grep -q 'Height: 768' <<<"$geometry" || fail "overlay is not as high as the screen: $geometry"
grep -q 'Override Redirect State: yes' <<<"$geometry" || fail "overlay does not bypass the window manager"

# The desktop colour 136 170 85 under the tint, away from the mascot at the right edge.
read -r r g b <<<"$(tinted 136 170 85)"
expect_pixel 20 20 "$r" "$g" "$b" "tinted desktop at the top left"
expect_pixel 600 700 "$r" "$g" "$b" "tinted desktop lower down"

xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
expect_pixel 20 20 136 170 85 "desktop after the overlay closed"
# Still running, and still at work: the hot key opens the overlay again.
xdotool key Print
wait_for 5 "the program did not take the hot key after the overlay closed" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the second overlay" overlay_closed
app_running || fail "the program ended when the overlay closed"
echo "PASS"
