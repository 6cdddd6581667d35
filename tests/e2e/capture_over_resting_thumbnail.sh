#!/usr/bin/env bash
# With the pointer resting on the thumbnail, a new capture stays open until it is
# confirmed (the window manager may offer the focus to the window under the pointer), and
# its title is never the program's own. Print held down opens one overlay, not one per
# repeat. Runs under the window manager named as the first argument (jwm or openbox).
SCREEN_SIZE=1280x800
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
start_wm "${1:-jwm}"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
shown() { grep -c '^capyra-trace overlay-shown' "$WORK/app.log" || true; }

xdotool mousemove 640 400
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool key Return
wait_for 5 "Enter did not close the overlay" overlay_closed
wait_for 5 "no thumbnail came up" thumb_shown
thumb="$(thumbs | head -n 1)"
wait_for_thumb_settled "$thumb"
read -r tx ty <<<"$(centre "$thumb")"

for round in 1 2 3; do
  xdotool mousemove "$tx" "$ty"
  wait_for 5 "the pointer did not come over the thumbnail (round $round)" pointer_over "$thumb"
  before="$(shown)"
  xdotool key Print
  wait_for 5 "Print did not open the overlay (round $round)" overlay_open
  # A negative check, so a fixed time: the focus the window manager may hand to the
  # window under the pointer would confirm the overlay within it.
  sleep 1.5
  overlay_open || fail "the overlay confirmed itself (round $round)"
  title="$(grep '^capyra-trace title' "$WORK/app.log" | tail -n 1 | sed 's/^capyra-trace title //')"
  case "$title" in *Thumbnail* | *Capyra*) fail "the title is the program's own: '$title'" ;; esac
  [ "$(shown)" -eq $((before + 1)) ] || fail "Print opened $(($(shown) - before)) overlays"
  xdotool key Return
  wait_for 5 "Enter did not close the overlay (round $round)" overlay_closed
  wait_for 5 "no thumbnail came up (round $round)" thumb_shown
  thumb="$(thumbs | head -n 1)"
  wait_for_thumb_settled "$thumb"
  read -r tx ty <<<"$(centre "$thumb")"
done

# Held down, Print repeats; only its first press counts. The program marks each repeat
# it drops: the key is let go once three have reached it.
before="$(shown)"
presses_before="$(trace_count hotkey)"
repeats_before="$(trace_count hotkey-repeat)"
repeated() { [ "$(trace_count hotkey-repeat)" -ge $((repeats_before + 3)) ]; }
xdotool keydown Print
wait_for 5 "the program dropped no repeat of the held Print" repeated
xdotool keyup Print
[ "$(shown)" -eq $((before + 1)) ] || fail "holding Print opened $(($(shown) - before)) overlays"
[ "$(trace_count hotkey)" -eq $((presses_before + 1)) ] ||
  fail "holding Print counted $(($(trace_count hotkey) - presses_before)) presses"
overlay_open || fail "holding Print confirmed the overlay it opened"
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
wm_alive || fail "the window manager went down"
app_running || fail "the program ended"
echo "PASS"
