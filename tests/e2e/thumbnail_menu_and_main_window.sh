#!/usr/bin/env bash
# The thumbnail's right-click menu runs the capture's operations: each item is chosen by
# its underlined key and must do its job (a file on the desktop, the save dialog, the mail
# program, the image program, the print dialog, the clipboard). Hiding the main window
# hides the thumbnail through its animation (it takes the 400 ms of the hide, not at once);
# showing the main window again brings the same thumbnail back beside it.
SCREEN_SIZE=1920x1080
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
mkdir -p "$WORK/bin" "$WORK/out"
export FAKE_OUT="$WORK/out"
# Stand-ins for the mail and image programs: each notes what it was handed.
printf '#!/bin/sh\nprintf "%%s" "$1" >"$FAKE_OUT/mail"\n' >"$WORK/bin/fake-mail"
printf '#!/bin/sh\nprintf "%%s" "$1" >"$FAKE_OUT/opened"\n' >"$WORK/bin/fake-image"
chmod +x "$WORK/bin/fake-mail" "$WORK/bin/fake-image"
register_handlers "$WORK/bin/fake-mail" "$WORK/bin/fake-image"
# No copy to the clipboard after the capture (so To clipboard shows), and the capture is
# kept after every operation (so the thumbnail stays for the next one).
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra]\nAlwaysCBBox=0\nPurgeAfterOpBox=0\n' >"$settings"

start_x
start_compositor
start_tray
cd "$WORK"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
wait_for 10 "the tray icon did not dock" icon_window

xdotool mousemove 1000 740
capture_whole_screen
wait_for 5 "no thumbnail appeared" thumb_shown
wait_for 5 "the Capture page did not come up" main_window_visible
thumb="$(thumbs | head -n 1)"
wait_for_thumb_settled "$thumb"

# menu_item KEY: right-click the thumbnail and choose the item by its underlined key.
menu_item() {
  local before
  before=$(visible_windows)
  read -r cx cy <<<"$(centre "$thumb")"
  xdotool mousemove "$cx" "$cy" click 3
  menu_shown() { [ "$(visible_windows)" -gt "$before" ]; }
  wait_for 5 "right click opened no menu (for '$1')" menu_shown
  xdotool key "$1"
}
# close_dialog NAME: Esc in the dialog whose title starts with NAME, and wait until it is gone.
close_dialog() {
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$1" | head -n 1)" 2>/dev/null || true
  xdotool key Escape
  wait_for 10 "the $1 dialog did not close on Esc" bash -c "! xdotool search --onlyvisible --name '^$1' >/dev/null 2>&1"
}

menu_item d
wait_for 10 "To Desktop wrote no file" bash -c "ls '$HOME/Desktop' | grep -q '\\.jpg$'"

menu_item s
wait_for 10 "Save as... showed no save dialog" xdotool search --onlyvisible --name '^Save As$'
close_dialog 'Save As'

menu_item m
wait_for 10 "E-mail... did not call the mail program" test -s "$FAKE_OUT/mail"
grep -q '^mailto:' "$FAKE_OUT/mail" || fail "the mail program got $(cat "$FAKE_OUT/mail")"

menu_item e
wait_for 10 "Edit... did not open the image program" test -s "$FAKE_OUT/opened"
[ -s "$(cat "$FAKE_OUT/opened")" ] || fail "Edit... handed over a missing file: $(cat "$FAKE_OUT/opened")"

menu_item p
wait_for 15 "Print... showed no print dialog" xdotool search --onlyvisible --name '^Print'
close_dialog 'Print'

clipboard_has image/png && fail "the clipboard held the picture before To clipboard"
menu_item c
wait_for 10 "To clipboard put no picture on the clipboard" clipboard_has image/png
thumb_shown || fail "the operations took the thumbnail away although the capture is kept"

# Esc hides the main window; the thumbnail fades and sinks over the hide's 400 ms.
# (A real key press: a key sent to the window as an event leaves the tray icon deaf to the
# next double-click, which no keyboard does.)
xdotool windowactivate --sync "$(main_window)" 2>/dev/null || xdotool windowfocus --sync "$(main_window)"
t0=$(date +%s%N)
xdotool key Escape
wait_for 5 "hiding the main window left the thumbnail on the screen" thumb_gone
took=$((($(date +%s%N) - t0) / 1000000))
echo "the thumbnail went $took ms after the main window"
[ "$took" -ge 300 ] || fail "the thumbnail vanished after $took ms, without its hide animation"
main_window_hidden || fail "Esc did not hide the main window"

# A double-click on the tray icon shows the main window, and the thumbnail returns (the
# same one: there is no new capture; its X window is made anew when it shows again).
eval "$(xdotool getwindowgeometry --shell "$(icon_window)")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 80 1
wait_for 5 "a double-click on the icon did not show the main window" main_window_visible
wait_for 5 "showing the main window did not bring the thumbnail back" thumb_shown
[ "$(thumbs | wc -l)" -eq 1 ] || fail "$(thumbs | wc -l) thumbnails came back"
thumb="$(thumbs)"
wait_for_thumb_settled "$thumb"
read -r mx my mw mh <<<"$(geometry "$(main_window)")"
read -r tx ty tw th <<<"$(geometry "$thumb")"
[ $((tx + tw)) -le "$mx" ] || [ "$tx" -ge $((mx + mw)) ] || fail "the thumbnail came back over the main window"

menu_item r
wait_for 3 "Discard left the thumbnail on the screen" thumb_gone
app_running || fail "the program ended"
echo "PASS"
