#!/usr/bin/env bash
# Without a compositing manager the thumbnail is drawn over a picture of the desktop: that
# picture is the desktop as it is wherever the thumbnail goes (after the main window
# narrows and the thumbnail glides along, nothing of the old main window shows around
# it), and its menu is never see-through, even before the program paints it. Runs under
# the window manager named as the first argument (jwm or openbox).
SCREEN_SIZE=1280x800
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
start_wm "${1:-jwm}"
xsetroot -solid '#2040c0'  # a plain desktop: anything lighter around the thumbnail is stale
# The main window where the thumbnail rests left of it and, once the window narrows,
# glides to its right, over where the wide window was.
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra\\CapyraMainForm]\nState=0\nLeft=330\nTop=300\n' >"$settings"
export CAPYRA_TRACE_STOP=thumb-menu-shown
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

# no_window_remains FILE X Y W H: no pixel of that part of FILE is light grey or white, as
# the main window is; the desktop, the capture (of the plain desktop) and the shadow are
# all darker.
no_window_remains() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- | tail -n +2 |
    sed -E 's/^([0-9]+),([0-9]+): \(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3 \4 \5/' |
    awk -v ox="$2" -v oy="$3" '{ r = int($3); g = int($4); b = int($5)
      if (r >= 120 && g >= 120 && b >= 120) { if (bad++ < 5) printf "pixel (%d,%d) is %d %d %d\n", $1 + ox, $2 + oy, r, g, b } }
      END { exit bad ? 1 : 0 }'
}

xdotool mousemove 1200 700  # the frozen pointer stays out of the capture
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool mousemove 400 300 keydown ctrl mousedown 1
drag_path 400 300 600 450
xdotool mouseup 1 keyup ctrl
wait_for 5 "releasing the rectangle did not confirm" overlay_closed
wait_for 5 "the Capture page did not come up" main_window_visible
wait_for 5 "no thumbnail came up" thumb_shown
main="$(main_window)"
thumb="$(thumbs | head -n 1)"

# settled WINDOW: its place has moved by no more than the breathing over half a second.
settled() {
  local x0 y0 x1 y1
  read -r x0 y0 _ _ <<<"$(geometry "$1")"
  sleep 0.5
  read -r x1 y1 _ _ <<<"$(geometry "$1")"
  local dx=$((x1 - x0)) dy=$((y1 - y0))
  [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ]
}
wait_for 10 "the thumbnail did not come to rest" settled "$thumb"
read -r _ _ w0 _ <<<"$(geometry "$main")"
xdotool mousemove --window "$main" 175 13 click 1  # the About page: a narrower window
wait_for 5 "the About page did not narrow the window" sh -c "[ \"\$(xwininfo -id $main | awk '/^ *Width:/{print \$NF}')\" -lt $w0 ]"
wait_for 10 "the thumbnail did not come to rest after the window narrowed" settled "$thumb"

xdotool mousemove 1279 400  # the pointer out of the picture
import -window root "$WORK/shot.png"
read -r tx ty tw th <<<"$(geometry "$thumb")"
read -r mx my mw mh <<<"$(geometry "$(frame_of "$main")")"
# The thumbnail's window, less the part the main window covers.
if [ $((tx + tw)) -le "$mx" ] || [ "$tx" -ge $((mx + mw)) ] || [ $((ty + th)) -le "$my" ] || [ "$ty" -ge $((my + mh)) ]; then
  no_window_remains "$WORK/shot.png" "$tx" "$ty" "$tw" "$th" || fail "stale desktop around the thumbnail"
elif [ "$tx" -ge "$mx" ]; then
  no_window_remains "$WORK/shot.png" $((mx + mw)) "$ty" $((tx + tw - mx - mw)) "$th" || fail "stale desktop around the thumbnail"
else
  no_window_remains "$WORK/shot.png" "$tx" "$ty" $((mx - tx)) "$th" || fail "stale desktop around the thumbnail"
fi

# The menu, stopped before the program paints it, already covers what is beneath.
read -r cx cy <<<"$(centre "$thumb")"
xdotool mousemove "$cx" "$cy" click 3
wait_for 5 "the menu did not show" program_stopped
menu=""
for w in $(xdotool search --onlyvisible --class capyra); do
  [ "$w" = "$main" ] || [ "$w" = "$thumb" ] && continue
  read -r _ _ ww wh <<<"$(geometry "$w")"
  [ "$ww" -gt 50 ] && [ "$wh" -gt 50 ] && menu="$w"
done
[ -n "$menu" ] || fail "no menu window is on the screen"
read -r mcx mcy <<<"$(centre "$menu")"
read -r r g b <<<"$(pixel "$mcx" "$mcy")"
kill -CONT "$APP_PID"
# The menu's plain background is light; the desktop and the picture beneath are dark.
[ "$r" -ge 150 ] && [ "$g" -ge 150 ] && [ "$b" -ge 150 ] ||
  fail "the menu shows what is beneath it ($r $g $b) before it is painted"
xdotool key Escape
app_running || fail "the program ended"
echo "PASS"
