#!/usr/bin/env bash
# A freehand lasso on a headless sway, as on X11 (tests/e2e/lasso_png_keeps_transparency.sh,
# the same points): released, it confirms, and the PNG on the desktop keeps the pixels
# inside the lasso opaque, the screen's own, and the corners outside it transparent.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg wtype dbus-daemon
wl_prepare
W=800 H=600
start_blurred_sway "$W" "$H"
hold_input "$W" "$H"
start_capyra_tray

# walk X0 Y0 X1 Y1: the held pointer along a straight line, ten pixels a step.
walk() {
  local n i
  n=$(( ( ${3} > ${1} ? ${3} - ${1} : ${1} - ${3} ) ))
  local dy=$(( ${4} > ${2} ? ${4} - ${2} : ${2} - ${4} ))
  [ "$dy" -gt "$n" ] && n="$dy"
  n=$(( n / 10 ))
  for ((i = 1; i <= n; i++)); do pointer move $(( $1 + ($3 - $1) * i / n )) $(( $2 + ($4 - $2) * i / n )); done
}

open_overlay 600 500 "$WL_DIR/background.png"
pointer move 100 100
pointer press
walk 100 100 400 100
walk 400 100 250 400
walk 250 400 100 100
sleep 0.3  # the worker samples the pointer at rest
pointer release
park_pointer
wait_for 10 "releasing the lasso saved no PNG on the desktop" saved
file="$(ls "$WL_DIR/Desktop"/*.png | head -n 1)"
read -r w h <<<"$(identify -format '%w %h' "$file")"
# The lasso's bounds (at most 300 x 300, the pen cutting corners) and the same margin on
# every side.
read -r lw lh mx my <<<"$(convert "$file" -alpha extract -threshold 1% -format '%@' info: | tr 'x+' '  ')"
[ "$lw" -gt 250 ] && [ "$lw" -le 302 ] && [ "$lh" -gt 250 ] && [ "$lh" -le 302 ] ||
  fail "the lasso's opaque part is $lw x $lh in a picture of $w x $h"
[ "$mx" -eq "$my" ] && [ $((w - lw - mx - mx)) -le 1 ] && [ $((h - lh - my - my)) -le 1 ] ||
  fail "the margins around the lasso differ: $lw x $lh at $mx,$my in $w x $h"
lasso_cut_out "$file"
# Inside, the screen's own pixels: the lasso's top-left corner is the screen's (100, 100).
convert "$file" -alpha off -crop "60x40+$((w / 2 - 30))+$((h / 3 - 20))" +repage "$WORK/inside.png"
convert "$WORK/background.png" -crop "60x40+$((100 - mx + w / 2 - 30))+$((100 - my + h / 3 - 20))" +repage \
  "$WORK/expected.png"
pictures_match "$WORK/inside.png" "$WORK/expected.png" || fail "inside the lasso the picture is not the screen's"
app_alive || fail "the program ended"
echo PASS
