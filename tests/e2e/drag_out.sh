#!/usr/bin/env bash
# Drag-out: the capture dragged onto a window that accepts files (tests/e2e/drop_target.cpp)
# arrives as a file URI whose file exists when the target reads it, named after the title
# in the chosen format; a second drag with the same title offers "_2"; Esc writes nothing;
# the capture stays although "Discard capture after operation" is set, and the dropped
# files join the recent files. The drag starts from the thumbnail beside the main window.
source "$(dirname "$0")/lib.sh"
: "${DROP_TARGET:?path of the drop target program}"
mkdir -p "$HOME/Desktop" "$HOME/Documents" "$HOME/.local/share"
start_x
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra]\nFormatSel=0\nAlwaysCBBox=0\nPurgeAfterOpBox=1\n' >"$settings"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
"$DROP_TARGET" "$WORK/drops" >>"$WORK/target.log" 2>&1 &
PIDS+=($!)
wait_for 10 "the drop target did not open" xdotool search --onlyvisible --name '^Drop target$'
target="$(xdotool search --onlyvisible --name '^Drop target$' | head -n 1)"
xdotool windowmove --sync "$target" 700 400

drops() { [ -f "$WORK/drops" ] && wc -l <"$WORK/drops" || echo 0; }
has_drops() { [ "$(drops)" -ge "$1" ]; }

xdotool mousemove 1000 100
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool key Return
wait_for 5 "Enter did not close the overlay" overlay_closed
wait_for 5 "the Capture page did not come up" main_window_visible
win="$(main_window)"
xdotool windowmove --sync "$win" 0 0
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool type --delay 15 "Dragged"

thumb() { xdotool search --onlyvisible --name '^Thumbnail$' 2>/dev/null | head -n 1; }
thumb_shown() { [ -n "$(thumb)" ]; }
# target_saw MARK N: the drop target has written MARK (drag-move, drag-leave) N times.
target_saw() { [ "$(grep -c "^$1\$" "$WORK/target.log")" -ge "$2" ]; }
# hovering_seen N: moves the held pointer by a pixel, as a hand over the target would, and
# tells whether the target has seen N positions of the drag.
hovering_seen() {
  HOVER_STEP=$((-${HOVER_STEP:-1}))
  xdotool mousemove_relative -- "$HOVER_STEP" 0
  target_saw drag-move "$1"
}

# drag drop|escape: presses on the thumbnail, drags it over the drop target and lets go
# there, or presses Esc on the way.
drag() {
  wait_for 10 "no thumbnail to drag" thumb_shown
  wait_for_thumb_settled "$(thumb)"
  local x y moves leaves
  read -r x y <<<"$(centre "$(thumb)")"
  xdotool mousemove "$x" "$y"
  wait_for 5 "the pointer is not over the thumbnail at $x,$y" pointer_over "$(thumb)"
  moves=$(grep -c '^drag-move$' "$WORK/target.log" || true)
  leaves=$(grep -c '^drag-leave$' "$WORK/target.log" || true)
  xdotool mousedown 1
  drag_path "$x" "$y" 800 500
  if [ "$1" = drop ]; then
    # The source sends the next position only after the target answered the one before:
    # a second one seen means the target's acceptance has reached the program.
    wait_for 5 "the drop target did not see the drag over it" hovering_seen $((moves + 2))
    xdotool mouseup 1
  else
    xdotool key Escape
    wait_for 5 "Esc did not take the drag away from the drop target" target_saw drag-leave $((leaves + 1))
    xdotool mouseup 1
  fi
}

work="$HOME/Documents/My Screen Captures"
drag drop
wait_for 10 "the first drop was not recorded" has_drops 1
[ "$(sed -n 1p "$WORK/drops")" = "file://$work/Dragged.png exists" ] ||
  [ "$(sed -n 1p "$WORK/drops")" = "file://${work// /%20}/Dragged.png exists" ] || fail "first drop: $(sed -n 1p "$WORK/drops")"
[ "$(identify -format '%m %w %h' "$work/Dragged.png")" = "PNG 1024 768" ] || fail "the dropped file is not the screen"
main_window_visible || fail "the drag discarded the capture"

drag drop
wait_for 10 "the second drop was not recorded" has_drops 2
sed -n 2p "$WORK/drops" | grep -q "/Dragged_2.png exists$" || fail "second drop: $(sed -n 2p "$WORK/drops")"

# The target saw the drag leave: nothing can be dropped on it after that.
drag escape
[ "$(drops)" -eq 2 ] || fail "Esc still dropped: $(tail -n 1 "$WORK/drops")"
[ "$(ls "$work" | grep -c '\.png$')" -eq 2 ] || fail "work folder holds: $(ls "$work" | tr '\n' '|')"
main_window_visible || fail "the drags discarded the capture"
grep -q "Dragged_2.png" "$HOME/.local/share/recently-used.xbel" || fail "the dropped file is not among the recent files"
app_running || fail "the program ended"
echo "PASS"
