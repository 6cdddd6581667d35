#!/usr/bin/env bash
# A capture copied to the clipboard just before the program ends can still be pasted: with
# a clipboard manager running (xfce4-clipman), the picture is handed over at exit.
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
xfce4-clipman >"$WORK/clipman.log" 2>&1 &
PIDS+=($!)
wait_for 10 "the clipboard manager did not take the clipboard-manager selection" selection_owned CLIPBOARD_MANAGER
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

xdotool mousemove 1000 740
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool key Return
wait_for 5 "Enter did not close the overlay" overlay_closed
wait_for 5 "the capture did not reach the clipboard" clipboard_has image/bmp

kill -TERM "$APP_PID"
wait_for 20 "the program did not end" bash -c "! kill -0 $APP_PID 2>/dev/null"
wait_for 5 "the picture did not outlive the program" clipboard_has image/bmp
xclip -selection clipboard -t image/bmp -o >"$WORK/clip.bmp" 2>/dev/null || fail "the picture cannot be pasted"
[ "$(identify -format '%w %h' "$WORK/clip.bmp")" = "1024 768" ] || fail "the pasted picture is $(identify -format '%w %h' "$WORK/clip.bmp")"
pixel="$(convert "$WORK/clip.bmp" -depth 8 -crop 1x1+40+40 txt:- | tail -n 1 | sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/')"
[ "$pixel" = "136 170 85" ] || fail "the pasted pixel is $pixel"
echo "PASS"
