#!/usr/bin/env bash
# After a capture the thumbnail appears over the captured region and settles beside the
# main window within about a second (its position read with xwininfo over time); hiding
# the main window hides it; a second capture while it is shown makes no second thumbnail;
# Discard from its right-click menu fades it out and the window is gone afterwards.
SCREEN_SIZE=1920x1080
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
start_compositor
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"


xdotool mousemove 1000 740
capture_whole_screen
wait_for 5 "no thumbnail appeared" thumb_shown
thumb="$(thumbs | head -n 1)"
read -r cx cy <<<"$(centre "$thumb")"
echo "first seen at $cx $cy"
# The whole screen was captured: the flight starts near the screen's centre.
[ $((cx - 962)) -le 120 ] && [ $((962 - cx)) -le 120 ] || fail "the thumbnail started at x $cx, not over the region"
wait_for 5 "the Capture page did not come up" main_window_visible

# Settling: the centre stops moving (only the breathing remains, which turns and lifts the
# picture by some 20 pixels; the flight moves hundreds).
wait_for_thumb_settled "$thumb"
read -r ax ay <<<"$(centre "$thumb")"
echo "settled at $ax $ay"
[ $((ax - cx)) -ge 100 ] || [ $((cx - ax)) -ge 100 ] || fail "the thumbnail did not fly: $cx $cy -> $ax $ay"
read -r mx my mw mh <<<"$(geometry "$(main_window)")"
read -r tx ty tw th <<<"$(geometry "$thumb")"
echo "main $mx $my $mw $mh, thumbnail $tx $ty $tw $th"
# Beside it: no horizontal overlap with the main window.
[ $((tx + tw)) -le "$mx" ] || [ "$tx" -ge $((mx + mw)) ] || fail "the thumbnail covers the main window"

# Esc hides the main window, and the thumbnail goes with it.
xdotool key --window "$(main_window)" Escape
wait_for 3 "hiding the main window left the thumbnail on the screen" thumb_gone

# The next capture drops the hidden one and shows a new one.
capture_whole_screen
wait_for 5 "no thumbnail after the capture that followed the hide" thumb_shown
# A negative check: a second thumbnail would show within a few frames of the first.
sleep 0.5
[ "$(thumbs | wc -l)" -eq 1 ] || fail "$(thumbs | wc -l) thumbnails after the capture that followed the hide"

# A second capture while it is shown creates no second thumbnail.
xdotool key Print
wait_for 5 "Print did not open the overlay again" overlay_open
xdotool key Return
wait_for 5 "the overlay did not close again" overlay_closed
wait_for 5 "the Capture page did not come up again" main_window_visible
# A negative check: a second thumbnail would show within a few frames of the Capture page.
sleep 0.5
[ "$(thumbs | wc -l)" -le 1 ] || fail "a second thumbnail appeared"

# Discard from the thumbnail's own menu (right click, then the item's key): the thumbnail
# fades out and its window goes away.
thumb="$(thumbs | head -n 1)"
read -r cx cy <<<"$(centre "$thumb")"
windows_before=$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)
xdotool mousemove "$cx" "$cy" click 3
menu_open() { [ "$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)" -gt "$windows_before" ]; }
wait_for 3 "right click opened no menu" menu_open
xdotool key r
wait_for 3 "Discard left the thumbnail on the screen" thumb_gone
# Hidden once faded out, the window is destroyed from the event loop right after.
thumb_window_gone() { ! xdotool search --name '^Thumbnail$' >/dev/null 2>&1; }
wait_for 3 "the thumbnail's window still exists" thumb_window_gone
app_running || fail "the program ended"
echo "PASS"
