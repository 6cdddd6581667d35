#!/usr/bin/env bash
# What the user draws is what comes out: three ink strokes and a Ctrl-rectangle over a busy
# desktop give a clipboard picture and a PNG file of exactly the rectangle's pixels, the
# screen's own pixels inside, and every stroke (the first included) in both. Runs under
# the window manager named as the first argument (jwm or openbox).
SCREEN_SIZE=1280x800
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra]\nFormatSel=0\n' >"$settings"  # To desktop writes PNG
start_x
start_wm "${1:-jwm}"
busy_desktop 1280 800
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
xdotool mousemove 1200 60  # away from what is drawn
import -window root "$WORK/before.png"

xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
# The overlay's worker samples the pointer on its own clock and a release ends the stroke
# where the worker last saw it, so each release waits until the screen shows the way drawn
# to its end: the ink at the stroke's last point (the tint alone never has red above 177),
# and the rectangle's inside, untinted, right up to its far corner.
ink_reached() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2")"
  [ "$r" -ge 180 ] && [ "$g" -le 60 ] && [ "$b" -le 60 ]
}
inside_untinted() {
  import -window root -crop "3x3+$1+$2" +repage "$WORK/corner.png"
  convert "$WORK/before.png" -crop "3x3+$1+$2" +repage "$WORK/corner-before.png"
  [ "$(compare -metric AE -fuzz 2% "$WORK/corner.png" "$WORK/corner-before.png" null: 2>&1)" = 0 ]
}
# Ink with the right button, then the rectangle from (450, 300) to (750, 450) with Ctrl;
# releasing it confirms.
for y in 350 380 410; do
  xdotool mousemove 500 "$y" mousedown 3
  drag_path 500 "$y" 600 "$y"
  wait_for 5 "the stroke at y $y did not reach the pointer" ink_reached 599 "$y"
  xdotool mouseup 3
done
xdotool mousemove 450 300 keydown ctrl mousedown 1
drag_path 450 300 750 450
# The step before the last ended at (720, 435): this corner is inside only at (750, 450).
wait_for 5 "the rectangle did not reach the pointer" inside_untinted 744 444
xdotool mouseup 1 keyup ctrl
wait_for 5 "releasing the rectangle did not confirm" overlay_closed
wait_for 5 "the Capture page did not come up" main_window_visible
wm_alive || fail "the window manager went down"

wait_for 5 "the clipboard offers no PNG" clipboard_has image/png
xclip -selection clipboard -t image/png -o >"$WORK/clip.png"
# To desktop (Alt+D) writes it as a PNG named after the title.
win="$(main_window)"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" alt+d
wait_for 10 "To desktop wrote no file" main_window_hidden
file="$(ls "$HOME/Desktop"/*.png 2>/dev/null | head -n 1)"
[ -s "$file" ] || fail "To desktop wrote no PNG; the desktop holds: $(ls "$HOME/Desktop" | tr '\n' '|')"

for picture in "$WORK/clip.png" "$file"; do
  size="$(identify -format '%w %h' "$picture")"
  [ "$size" = "301 151" ] || fail "$(basename "$picture") is $size, the rectangle drawn is 301 151"
  # Inside the rectangle's edge, away from the strokes, the screen as it was.
  convert "$picture" -alpha off -crop 297x40+2+2 +repage "$WORK/top.png"
  convert "$WORK/before.png" -crop 297x40+452+302 +repage "$WORK/top-before.png"
  differ="$(compare -metric AE -fuzz 2% "$WORK/top.png" "$WORK/top-before.png" null: 2>&1 || true)"
  [ "$differ" = 0 ] || fail "$(basename "$picture"): $differ pixels above the strokes differ from the screen"
  for y in 350 380 410; do
    read -r r g b <<<"$(file_pixel "$picture" 100 $((y - 300)))"
    [ "$r" -ge 180 ] && [ "$g" -le 60 ] && [ "$b" -le 60 ] ||
      fail "$(basename "$picture"): the stroke at y $y is missing (pixel $r $g $b)"
  done
done
app_running || fail "the program ended"
echo "PASS"
