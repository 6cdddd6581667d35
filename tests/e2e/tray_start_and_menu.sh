#!/usr/bin/env bash
# Started with "/tray" (any letter case) only the tray icon appears; it docks in a tray
# host, its menu opens with the captions in order, and "Show settings" opens the window.
source "$(dirname "$0")/lib.sh"
start_x
start_tray
wait_for 10 "trayer did not start" xdotool search --class trayer
start_capyra /tray
# The icon is a window of the program embedded into trayer's panel. It docks after the
# start has decided whether to open the overlay (right after the "ready" mark).
wait_for 10 "the program did not start" grep -q '^capyra-trace ready' "$WORK/app.log"
wait_for 10 "the tray icon did not dock" icon_window
overlay_closed || fail "an overlay opened although the program was started with /tray"
expect_pixel 20 400 136 170 85 "untinted desktop after a /tray start"

# Right-click the middle of the icon.
eval "$(xdotool getwindowgeometry --shell "$(icon_window)")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
wait_for 5 "the tray menu did not open" grep -q '^capyra-trace tray-menu ' "$WORK/app.log"
expected='capyra-trace tray-menu Capture screen now|Capture screen in 5sec|Capture screen in 30sec|Show settings|-|Exit'
grep -qxF "$expected" "$WORK/app.log" || fail "menu captions differ: $(grep tray-menu "$WORK/app.log")"

# Down four times reaches "Show settings".
xdotool key Down Down Down Down Return
wait_for 5 "Show settings did not show the main window" xdotool search --onlyvisible --name '^Capyra$'
overlay_closed || fail "Show settings opened an overlay"

# The window fits the active page: the About page is smaller than the Settings page.
main="$(xdotool search --onlyvisible --name '^Capyra$' | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$main")"
settings_width=$WIDTH settings_height=$HEIGHT
xdotool mousemove $((X + 103)) $((Y + 13)) click 1  # the "About" tab
about_fits() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  [ "$WIDTH" -lt "$settings_width" ] && [ "$HEIGHT" -lt "$settings_height" ]
}
wait_for 5 "the window kept the Settings page's size (${settings_width}x${settings_height}) on the About page" about_fits
echo "PASS"
