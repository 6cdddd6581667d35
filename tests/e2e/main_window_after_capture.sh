#!/usr/bin/env bash
# After a capture the main window comes up fitted to its Capture page, with the keyboard
# focus (a typed title lands in it), and its thumbnail, captioned "Thumbnail", stacked
# right under it, never over its buttons. Runs under the window manager named as the
# first argument (jwm or openbox).
SCREEN_SIZE=1280x800
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
start_wm "${1:-jwm}"
busy_window 60 60 "Some Editor"
editor="$(xdotool search --onlyvisible --name '^Some Editor$' | head -n 1)"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
xdotool windowactivate --sync "$editor" 2>/dev/null || xdotool windowfocus --sync "$editor"
xdotool mousemove 700 500

xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool key Return
wait_for 5 "Enter did not close the overlay" overlay_closed
wait_for 5 "the Capture page did not come up" main_window_visible
wait_for 5 "no thumbnail came up" thumb_shown
main="$(main_window)"
thumb="$(thumbs | head -n 1)"
wm_alive || fail "the window manager went down"

wait_for 5 "the main window did not get the keyboard focus (it is on '$(focused_name)')" \
  sh -c "[ \"\$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = Capyra ]"
[ "$(xprop -id "$thumb" _NET_WM_NAME | sed -E 's/.*= "(.*)"$/\1/')" = Thumbnail ] ||
  fail "the thumbnail's caption is $(xprop -id "$thumb" _NET_WM_NAME)"
xprop -id "$thumb" _NET_WM_STATE | grep -q ABOVE && fail "the thumbnail is kept above every window"
wait_for 5 "the thumbnail (frame $(frame_of "$thumb")) is not under the main window (frame $(frame_of "$main")), bottom to top: $(stacking | tr '\n' ' ')" stacked_below "$thumb" "$main"
xprop -id "$thumb" WM_PROTOCOLS | grep -q WM_TAKE_FOCUS && fail "the thumbnail takes focus offers"

# The window is fitted to the Capture page: as it is when the page is chosen again by hand
# (its tab, then the Settings tab and the Capture tab again, clicked).
read -r _ _ w0 h0 <<<"$(geometry "$main")"
height() { xwininfo -id "$main" | awk '/^ *Height:/{print $NF}'; }
xdotool mousemove --window "$main" 108 13 click 1
wait_for 5 "the Settings page did not fit the window" sh -c "[ \"\$(xwininfo -id $main | awk '/^ *Height:/{print \$NF}')\" != $h0 ]"
xdotool mousemove --window "$main" 35 13 click 1
wait_for 5 "the Capture page did not come back (height $(height), was $h0)" sh -c "[ \"\$(xwininfo -id $main | awk '/^ *Height:/{print \$NF}')\" = $h0 ]"
read -r _ _ w1 h1 <<<"$(geometry "$main")"
[ "$w0 $h0" = "$w1 $h1" ] || fail "after the capture the window was $w0 x $h0; fitted to its page it is $w1 x $h1"

# Keys go to the main window: the title is selected, a typed one replaces it.
xdotool windowactivate "$editor" 2>/dev/null || xdotool windowfocus "$editor"
wait_for 5 "the main window kept the focus" sh -c "[ \"\$(xdotool getwindowfocus getwindowname 2>/dev/null)\" != Capyra ]"
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool key Return
wait_for 5 "Enter did not close the overlay" overlay_closed
wait_for 5 "the main window did not get the keyboard focus again" \
  sh -c "[ \"\$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = Capyra ]"
xdotool type --delay 30 "typed title"
xdotool key alt+d
wait_for 10 "To desktop did not write the typed title" test -s "$HOME/Desktop/typed title.jpg"
wm_alive || fail "the window manager went down"
app_running || fail "the program ended"
echo "PASS"
