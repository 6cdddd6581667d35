#!/usr/bin/env bash
# The thumbnail sits right under the main window, above the windows that were there before,
# also under a window manager that takes "restack below this sibling" as "lower to the
# bottom" (openbox): a window over the whole screen must not hide it. Its menu opens where
# it is seen. Runs under the window manager named as the first argument (jwm or openbox).
SCREEN_SIZE=1280x800
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
start_wm "${1:-jwm}"
busy_desktop 1280 800
desktop="$(xdotool search --onlyvisible --name '^desktop$' | head -n 1)"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

thumb_under_main() {
  local thumb main
  thumb="$(thumbs | head -n 1)" main="$(main_window)"
  [ -n "$thumb" ] && [ -n "$main" ] && stacked_below "$desktop" "$thumb" && stacked_below "$thumb" "$main"
}
for round in 1 2; do
  xdotool mousemove 640 400
  capture_whole_screen
  wait_for 5 "no thumbnail came up (round $round)" thumb_shown
  wait_for 5 "the Capture page did not come up (round $round)" main_window_visible
  wait_for 5 "the thumbnail is not between the full-screen window and the main window (round $round; bottom first: $(stacking | tr '\n' ' '))" thumb_under_main
  thumb="$(thumbs | head -n 1)"
  wait_for_thumb_settled "$thumb"
  read -r x y <<<"$(centre "$thumb")"
  menus="$(trace_count thumb-menu-shown)"
  xdotool mousemove "$x" "$y" click 3
  wait_for 5 "a right click where the thumbnail is seen opened no thumbnail menu (round $round)" \
    eval '[ "$(trace_count thumb-menu-shown)" -gt "$menus" ]'
  xdotool key r  # Disca&rd
  wait_for 5 "Discard from the menu left the thumbnail (round $round)" thumb_gone
done
echo "PASS"
