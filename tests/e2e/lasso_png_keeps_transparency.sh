#!/usr/bin/env bash
# A freehand lasso saved as PNG ("Save to desktop without asking", transparent PNG by
# default) keeps the pixels inside the lasso opaque and leaves the corners of the picture,
# outside the lasso, transparent.
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra]\nAfterCaptureSel=1\nFormatSel=0\n' >"$settings"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

saved() { ls "$HOME/Desktop"/*.png >/dev/null 2>&1; }

xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool mousemove 100 100
xdotool mousedown 1
drag_path 100 100 400 100 250 400 100 100
# The pen has turned at the bottom corner (which it rounds) when the tint is gone just
# inside the last edge; the rest of its way runs along the lasso's closing edge.
expect_pixel 190 250 136 170 85 "the lasso just inside its last edge"
xdotool mouseup 1
wait_for 5 "releasing the lasso did not confirm" overlay_closed
wait_for 10 "no PNG was saved to the desktop" saved
file="$(ls "$HOME/Desktop"/*.png | head -n 1)"
read -r w h <<<"$(identify -format '%w %h' "$file")"
# The lasso's bounds (300 x 300) and a margin around them.
[ "$w" -gt 300 ] && [ "$w" -lt 400 ] && [ "$h" -gt 300 ] && [ "$h" -lt 400 ] || fail "the picture is $w x $h"
lasso_cut_out "$file"
app_running || fail "the program ended"
echo "PASS"
