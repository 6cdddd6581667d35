#!/usr/bin/env bash
# Save as: a title and a comment typed on the Capture page, Alt+S opens the save dialog
# (PNG chosen in the settings), the typed name gets ".png", and the written picture is the
# whole screen with the comment stamped in its lower-left corner only.
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra]\nFormatSel=0\nAlwaysCBBox=0\n' >"$settings"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

dialog_visible() { xdotool search --onlyvisible --name '^Save As$' >/dev/null 2>&1; }

xdotool mousemove 1000 100  # the frozen pointer stays away from the pixels looked at
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool key Return
wait_for 5 "Enter did not close the overlay" overlay_closed
wait_for 5 "the Capture page did not come up" main_window_visible
win="$(xdotool search --onlyvisible --name '^Capyra$' | head -n 1)"
xdotool windowfocus --sync "$win" 2>/dev/null || true
# The title field has the focus with its text selected: typing replaces it.
xdotool type --delay 20 "Shot one"
xdotool key Tab
xdotool type --delay 20 "A stamped note"
xdotool key alt+s
wait_for 10 "Alt+S did not open the save dialog" dialog_visible
dialog="$(xdotool search --onlyvisible --name '^Save As$' | head -n 1)"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key ctrl+a
xdotool type --delay 20 "$HOME/Desktop/picked"
xdotool key Return
wait_for 10 "the save dialog wrote no file" test -s "$HOME/Desktop/picked.png"
wait_for 5 "the capture was not discarded after saving" main_window_hidden

f="$HOME/Desktop/picked.png"
[ "$(identify -format '%w %h' "$f")" = "1024 768" ] || fail "the file is not the whole screen"
[ "$(file_pixel "$f" 40 40)" = "136 170 85" ] || fail "top-left pixel is $(file_pixel "$f" 40 40)"
[ "$(file_pixel "$f" 900 740)" = "136 170 85" ] || fail "lower-right pixel is $(file_pixel "$f" 900 740)"
# The stamp: white glyphs with a dark rim from x = 12, around the baseline at y = 748.
# (Listings go to files first: grep -q ending a pipe early would fail it under pipefail.)
convert "$f" -alpha off -crop 300x40+0+718 -depth 8 txt:- >"$WORK/corner.txt"
grep -q '#FFFFFF' "$WORK/corner.txt" || fail "no white stamp in the lower-left corner"
dark="$(tail -n +2 "$WORK/corner.txt" | awk -F'[()]' '{ split($2, c, ","); if (c[1] < 30 && c[2] < 30 && c[3] < 30) n++ } END { print n + 0 }')"
[ "$dark" -gt 20 ] || fail "no dark rim around the stamp"
convert "$f" -alpha off -crop 1024x600+0+0 +repage -depth 8 txt:- | tail -n +2 >"$WORK/top.txt"
other="$(grep -v '#88AA55' "$WORK/top.txt" | awk -F'[,:]' '$1 < 980 || $2 < 80' | wc -l)"
[ "$other" -eq 0 ] || fail "$other pixels outside the stamp and the pointer differ from the desktop"
[ "$(ls "$HOME/Desktop")" = "picked.png" ] || fail "desktop holds: $(ls "$HOME/Desktop" | tr '\n' '|')"
app_running || fail "the program ended"
echo "PASS"
