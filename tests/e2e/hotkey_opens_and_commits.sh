#!/usr/bin/env bash
# Print opens the overlay, a second press finishes it; Ctrl+Print opens it magnified; Enter,
# Space and Esc close it, and the program keeps running between captures. The pointer is
# frozen into the picture, except in the zoom capture.
source "$(dirname "$0")/lib.sh"
start_x
# Confirming copies the capture without bringing the main window, which would otherwise
# be frozen into the next round's picture.
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra]\nAfterCaptureSel=3\n' >"$settings"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
overlay_closed || fail "overlay open after a /Tray start"

read -r r g b <<<"$(tinted 136 170 85)"
xdotool mousemove 300 300
for closing_key in Print Return space; do
  xdotool key Print
  wait_for 5 "Print did not open the overlay (round $closing_key)" overlay_open
  expect_pixel 30 30 "$r" "$g" "$b" "tint after Print"
  area_differs 300 300 9 "$r" "$g" "$b" || fail "no pointer in the frozen picture at 300,300"
  xdotool key "$closing_key"
  wait_for 5 "$closing_key did not close the overlay" overlay_closed
done

settled_before=$(trace_count view-settled)
xdotool key ctrl+Print
wait_for 5 "Ctrl+Print did not open the overlay" overlay_open
# The zoom capture opens the magnifier, untinted, centred on the pixel that was under the
# pointer; a frozen pointer would show there enlarged. Picture pixel (300 + i, 300 + j)
# fills the 8 x 8 square at (512 + 8 i, 384 + 8 j); its middle is away from the grid.
expect_pixel 30 30 136 170 85 "the magnified desktop after Ctrl+Print"
zoom_settled() { [ "$(trace_count view-settled)" -gt "$settled_before" ]; }
wait_for 10 "the zoom capture's view did not settle" zoom_settled
for i in -3 -2 -1 0 1 2 3; do
  for j in -3 -2 -1 0 1 2 3; do
    pixel_near $((516 + 8 * i)) $((388 + 8 * j)) 136 170 85 ||
      fail "the zoom capture froze the pointer into the picture (picture pixel $((300 + i)),$((300 + j)))"
  done
done
xdotool key Escape
wait_for 5 "Esc did not close the zoom overlay" overlay_closed
[ "$(trace_count hotkey)" -eq 5 ] || fail "expected 5 hot-key presses, saw $(trace_count hotkey)"
app_running || fail "the program ended"
echo "PASS"
