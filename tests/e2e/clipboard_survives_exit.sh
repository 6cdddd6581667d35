#!/usr/bin/env bash
# A capture copied to the clipboard can be pasted while the program runs, whatever the
# clipboard manager (xfce4-clipman) does: absent, present, or killed while it holds the
# capture. With a manager running the picture is handed over at exit and can still be
# pasted afterwards; without one the program still ends at once and cleanly.
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x

# paste_is_the_screen WHEN: the pasted BMP is the whole 1024 x 768 screen (its corner the
# desktop colour).
paste_is_the_screen() {
  xclip -selection clipboard -t image/bmp -o >"$WORK/clip.bmp" 2>/dev/null || fail "the picture cannot be pasted $1"
  [ "$(identify -format '%w %h' "$WORK/clip.bmp")" = "1024 768" ] ||
    fail "the picture pasted $1 is $(identify -format '%w %h' "$WORK/clip.bmp")"
  local pixel
  pixel="$(convert "$WORK/clip.bmp" -depth 8 -crop 1x1+40+40 txt:- | tail -n 1 | sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/')"
  [ "$pixel" = "136 170 85" ] || fail "the pixel pasted $1 is $pixel"
}

for manager in present absent killed; do
  : >"$WORK/app.log"
  clipman_pid=""
  if [ "$manager" != absent ]; then
    xfce4-clipman >"$WORK/clipman.log" 2>&1 &
    clipman_pid=$!
    PIDS+=("$clipman_pid")
    wait_for 10 "the clipboard manager did not take the clipboard-manager selection ($manager)" \
      selection_owned CLIPBOARD_MANAGER
  fi
  start_capyra /Tray
  wait_for 10 "the program did not register its hot keys ($manager)" grep -q 'capyra-trace ready' "$WORK/app.log"

  xdotool mousemove 1000 740
  xdotool key Print
  wait_for 5 "Print did not open the overlay ($manager)" overlay_open
  xdotool key Return
  wait_for 5 "Enter did not close the overlay ($manager)" overlay_closed
  wait_for 5 "the capture did not reach the clipboard ($manager)" clipboard_has image/bmp
  if [ "$manager" = killed ]; then
    # The manager has the capture once it has asked the program for the picture: the
    # answer, a few kilobytes, goes out in the same step.
    wait_for 5 "the clipboard manager did not read the picture" grep -q '^capyra-trace clipboard-asked image/' "$WORK/app.log"
    kill -KILL "$clipman_pid"
    wait "$clipman_pid" 2>/dev/null || true
  fi
  paste_is_the_screen "while the program runs ($manager)"

  kill -TERM "$APP_PID"
  wait_for 20 "the program did not end ($manager)" app_exited
  status=0
  wait "$APP_PID" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status ($manager)"
  if [ "$manager" = present ]; then
    wait_for 5 "the picture did not outlive the program" clipboard_has image/bmp
    paste_is_the_screen "after the program's exit"
    kill "$clipman_pid"
    wait "$clipman_pid" 2>/dev/null || true
  fi
done
echo "PASS"
