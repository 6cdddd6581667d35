#!/usr/bin/env bash
# Confirming a capture with nothing selected keeps the whole screen. With the default
# settings the clipboard then offers the picture as PNG and BMP, the main window shows the
# Capture page, and To desktop (Alt+D) writes "Capyra capture.jpg" (the title is empty),
# discards the capture and hides the window; the next capture goes to "Capyra capture_2.jpg".
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"


xdotool mousemove 1000 740  # the frozen pointer stays away from the pixels looked at
for round in 1 2; do
  xdotool key Print
  wait_for 5 "Print did not open the overlay (round $round)" overlay_open
  xdotool key Return
  wait_for 5 "Enter did not close the overlay (round $round)" overlay_closed
  wait_for 5 "the Capture page did not come up (round $round)" main_window_visible

  wait_for 5 "the clipboard offers no PNG (round $round)" clipboard_has image/png
  clipboard_has image/bmp || fail "the clipboard offers no BMP"
  xclip -selection clipboard -t image/png -o >"$WORK/clip.png"
  [ "$(identify -format '%w %h' "$WORK/clip.png")" = "1024 768" ] || fail "clipboard picture is not the whole screen"
  [ "$(file_pixel "$WORK/clip.png" 40 40)" = "136 170 85" ] || fail "clipboard pixel is $(file_pixel "$WORK/clip.png" 40 40)"

  win="$(main_window)"
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key --window "$win" alt+d
  wait_for 10 "To desktop wrote no file (round $round)" main_window_hidden
done

expected=$'Capyra capture.jpg\nCapyra capture_2.jpg'
[ "$(ls "$HOME/Desktop")" = "$expected" ] || fail "desktop holds: $(ls "$HOME/Desktop" | tr '\n' '|')"
for f in "$HOME/Desktop"/*.jpg; do
  [ "$(identify -format '%w %h' "$f")" = "1024 768" ] || fail "$f is not the whole screen"
  read -r r g b <<<"$(file_pixel "$f" 40 40)"
  [ $((r - 136)) -le 4 ] && [ $((136 - r)) -le 4 ] && [ $((g - 170)) -le 4 ] && [ $((170 - g)) -le 4 ] ||
    fail "$f pixel is $r $g $b"
done
app_running || fail "the program ended"
echo "PASS"
