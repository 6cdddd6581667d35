#!/usr/bin/env bash
# Soak: many captures in one run of the program, on a 1920x1080 Xvfb with a window manager
# (SOAK_WM: jwm unless set; "none" runs without one), xcompmgr and a photograph as the
# desktop (a generated picture when ../shared/data is missing), through a fixed rotation of
# what users do:
#   1 Print, Esc
#   2 ink (right button), then a lasso, whose release confirms, To desktop (PNG, JPEG,
#     BMP in turn, chosen on the Settings page)
#   3 a rectangle (Ctrl), whose release confirms, To clipboard, Discard
#   4 Alt+Print over a window, Enter, Save as through the dialog
#   5 Ctrl+Print with a colour sample, Enter
#   6 Print, Enter, Discard from the thumbnail's menu
#   7 Print, Enter, the thumbnail dragged onto a drop target (capyra_drop_target)
# Every ROW captures and at the end it prints a row: resident memory, open descriptors,
# threads, shared-memory segments the program made, files left in the work folders
# (temporary names in "My Screen Captures", anything in the private /tmp), and the medians
# of hot key -> first frame and Enter -> file (the CAPYRA_TRACE marks hotkey/first-frame
# and commit/file-written) over the last ROW captures. ROW is 100, or a fifth of the
# captures when fewer than 500.
# It fails (exit 1) on a crash, resident memory more than 8 MB above its value after the
# first ROW, more descriptors, threads, segments or leftover files than then, or median
# times of the last ROW more than 20 % above those of the first ROW. The times are judged
# over rows of 100 captures (500 captures or more): shorter runs only print them, as medians
# of a few captures on a shared machine are noise; SOAK_CHECK_TIMES=1 or 0 says otherwise;
# against a sanitizer build the resident memory is left out too (the sanitizer's quarantine
# holds freed memory; its leak check at the end is the stricter test).
# Every step waits for what it did to show (the trace, the windows, the files), never for a
# fixed time (only the pointer's moves are paced, as a hand moves), so a loaded machine only
# makes it slower.
# Usage: bench/soak.sh [captures] [build-dir]     (default: 1000, build)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CAPTURES="${1:-1000}"
BUILD="${2:-$ROOT/build}"
export CAPYRA="${CAPYRA:-$BUILD/capyra}"
DROP_TARGET="${DROP_TARGET:-$BUILD/capyra_drop_target}"
PHOTO="$ROOT/../shared/data/desktop-photo-1920x1080.png"
[ -x "$CAPYRA" ] && [ -x "$DROP_TARGET" ] || { echo "build capyra and capyra_drop_target first" >&2; exit 1; }
ROW=100
[ "$CAPTURES" -ge 500 ] || ROW=$((CAPTURES / 5))
[ "$ROW" -ge 1 ] || { echo "at least 5 captures" >&2; exit 1; }
check_times="${SOAK_CHECK_TIMES:-$( ((ROW >= 100)) && echo 1 || echo 0)}"

export SCREEN_SIZE=1920x1080
source "$ROOT/tests/e2e/lib.sh"
export TMPDIR="$WORK/tmp"
mkdir -p "$HOME/Desktop" "$HOME/Documents" "$TMPDIR" "$WORK/saved"
work_folder="$HOME/Documents/My Screen Captures"
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
# The Capture page after every capture; the capture stays until it is discarded.
printf '[Software\\Capyra]\nAfterCaptureSel=0\nFormatSel=0\nAlwaysCBBox=0\nPurgeAfterOpBox=0\nAutoTitleBox=0\n' >"$settings"

start_x
SOAK_WM="${SOAK_WM:-jwm}"
[ "$SOAK_WM" = none ] || start_wm "$SOAK_WM"
start_compositor
if [ -f "$PHOTO" ]; then picture_desktop "$PHOTO" 1920 1080; else busy_desktop 1920 1080; fi
"$DROP_TARGET" "$WORK/drops" >>"$WORK/target.log" 2>&1 &
PIDS+=($!)
wait_for 10 "the drop target did not open" xdotool search --onlyvisible --name '^Drop target$'
drop_window="$(xdotool search --onlyvisible --name '^Drop target$' | head -n 1)"
xdotool windowmove --sync "$drop_window" 1300 600
start_capyra /Tray
wait_for 20 "the program did not start" grep -q '^capyra-trace ready' "$WORK/app.log"

# --- measurements
last_mark() { grep "^capyra-trace $1 " "$WORK/app.log" | tail -n 1 | awk '{print $3}'; }
mark_count() { grep -c "^capyra-trace $1 " "$WORK/app.log" || true; }
# note_latency FROM TO FILE: appends the last TO mark minus the last FROM mark (ms).
note_latency() {
  local from to
  from="$(last_mark "$1")" to="$(last_mark "$2")"
  [ -n "$from" ] && [ -n "$to" ] && [ "$to" -ge "$from" ] || fail "no $1 -> $2 marks for capture $n"
  echo "$n $(((to - from) / 1000))" >>"$WORK/$3"
}
median_of_window() {  # FILE FIRST LAST: the median of the values noted for captures FIRST..LAST
  awk -v a="$2" -v b="$3" '$1 >= a && $1 <= b {print $2}' "$WORK/$1" | sort -n |
    awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}
resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$APP_PID/status"; }
settled_rss_kb() {  # the resident size once it holds still for half a second
  local last=-1 now
  for _ in $(seq 20); do
    now="$(resident_kb)"
    [ "$now" = "$last" ] && break
    last="$now"
    sleep 0.5
  done
  echo "$now"
}
descriptors() { find "/proc/$APP_PID/fd" -mindepth 1 -maxdepth 1 | wc -l; }
threads() { awk '/^Threads:/ {print $2}' "/proc/$APP_PID/status"; }
segments() { ipcs -m -p | awk -v p="$APP_PID" '$3 == p' | wc -l; }
leftover_files() {
  { find "$work_folder" -name '*.tmp-*' 2>/dev/null; find "$TMPDIR" -mindepth 1 2>/dev/null; } | wc -l
}

printf '%9s %8s %5s %8s %9s %9s %12s %12s\n' captures rss_mb fds threads segments leftover key_frame_ms enter_file_ms
declare -A first
row() {
  app_running || fail "the program ended after $n captures"
  local rss fds thr seg left kf ef
  rss="$(settled_rss_kb)" fds="$(descriptors)" thr="$(threads)" seg="$(segments)" left="$(leftover_files)"
  kf="$(median_of_window key-frame $((n - ROW + 1)) "$n")" ef="$(median_of_window enter-file $((n - ROW + 1)) "$n")"
  printf '%9d %8.1f %5d %8d %9d %9d %12s %12s\n' "$n" "$(echo "$rss / 1024" | bc -l)" "$fds" "$thr" "$seg" "$left" "$kf" "$ef"
  if [ "$n" -eq "$ROW" ]; then
    first=([rss]="$rss" [fds]="$fds" [thr]="$thr" [seg]="$seg" [left]="$left" [kf]="$kf" [ef]="$ef")
  fi
  last=([rss]="$rss" [fds]="$fds" [thr]="$thr" [seg]="$seg" [left]="$left" [kf]="$kf" [ef]="$ef")
}
declare -A last

# --- the user's actions
open_overlay() {  # KEY: presses the hot key and waits for the overlay's first frame
  local before
  before="$(mark_count first-frame)"
  xdotool key "$1"
  wait_for 10 "$1 did not open the overlay (capture $n)" sh -c "[ \$(grep -c '^capyra-trace first-frame ' '$WORK/app.log') -gt $before ]"
  wait_for 10 "$1 showed no overlay window (capture $n)" overlay_open
  note_latency hotkey first-frame key-frame
}
confirm() {  # Enter, and the Capture page comes up
  xdotool key ${CONFIRM_KEY:-Return}
  capture_page
}
capture_page() {  # the overlay closes and the Capture page comes up
  wait_for 10 "the overlay did not close (capture $n)" overlay_closed
  wait_for 10 "the Capture page did not come up (capture $n)" main_window_visible
  ! xdotool search --onlyvisible --name '^Save As$' >/dev/null 2>&1 || fail "a Save As dialog opened by itself (capture $n)"
  focus_main
}
main_window_focused() { [ "$(focused_name)" = Capyra ]; }
# focus_main: the pointer rests on the main window and the window takes the focus; where the
# focus follows the pointer (jwm), a window vanishing under the pointer would take it away.
focus_main() {
  local window px py
  window="$(main_window)"
  [ -n "$window" ] || fail "the main window is not shown (capture $n)"
  read -r px py <<<"$(centre "$window")"
  xdotool mousemove "$px" "$py"
  timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
  wait_for 5 "the main window did not take the focus (capture $n; it is on \"$(focused_name)\")" main_window_focused
}
# discard: Discard on the Capture page, then Esc hides the window.
discard() {
  focus_main
  xdotool key alt+r
  wait_for 10 "Discard left the thumbnail (capture $n)" thumb_gone
  xdotool key Escape
  wait_for 10 "Esc did not hide the main window (capture $n)" main_window_hidden
}
wait_written() {  # COUNT: waits for more than COUNT file-written marks
  wait_for 20 "no file was written (capture $n)" sh -c "[ \$(grep -c '^capyra-trace file-written ' '$WORK/app.log') -gt $1 ]"
}
# The window's own account of itself in the trace: the page shown, the control with the
# focus and the values the Settings page's controls take.
note_count() { grep -c "^capyra-trace $1 " "$WORK/app.log" || true; }
last_note() { grep "^capyra-trace $1 " "$WORK/app.log" | tail -n 1 | cut -d ' ' -f 3-; }
notes_beyond() { [ "$(note_count "$1")" -gt "$2" ]; }
page_is() { [ "$(last_note page)" = "$1" ]; }
format_now() { grep '^capyra-trace setting FormatSel ' "$WORK/app.log" | tail -n 1 | awk '{print $4}'; }
format_is() { [ "$(format_now)" = "$1" ]; }
# show_page KEYS PAGE: KEYS switch the main window to PAGE.
show_page() {
  local before
  before="$(note_count page)"
  xdotool key "$1"
  wait_for 10 "$1 did not show $2 (capture $n)" eval "notes_beyond page $before && page_is $2"
}
# set_format INDEX: the Settings page's Format list (0 PNG, 1 JPG, 2 BMP), chosen by keys.
# Tab walks the focus to the list, as the trace tells, wherever the focus was left; the
# trace then shows the list, and no other control, took the new value.
set_format() {
  local before settings_before now steps
  focus_main
  show_page ctrl+Tab SettingsSheet
  for ((steps = 0; steps < 40; steps++)); do
    [ "$(last_note focus)" = FormatSel ] && break
    before="$(note_count focus)"
    xdotool key Tab
    wait_for 10 "Tab moved the focus nowhere (capture $n)" notes_beyond focus "$before"
  done
  [ "$(last_note focus)" = FormatSel ] || fail "Tab never reached the Format list (capture $n)"
  now="$(format_now)"
  [ -n "$now" ] || fail "the trace told no format (capture $n)"
  settings_before="$(note_count setting)"
  for ((; now < $1; now++)); do xdotool key Down; done
  for ((; now > $1; now--)); do xdotool key Up; done
  wait_for 10 "the Format list did not take index $1 (capture $n; it is at $(format_now))" format_is "$1"
  ! grep '^capyra-trace setting ' "$WORK/app.log" | tail -n +$((settings_before + 1)) | grep -v ' FormatSel ' ||
    fail "the keys for the Format list changed another setting too (capture $n)"
  show_page ctrl+shift+Tab CapSheet
}

step_print_escape() {
  xdotool mousemove 960 540
  open_overlay Print
  xdotool key Escape
  wait_for 10 "Esc did not close the overlay (capture $n)" overlay_closed
}
step_lasso_ink_to_desktop() {
  local format=$((n / 7 % 3)) written extension
  xdotool mousemove 300 300
  open_overlay Print
  xdotool mousemove 400 400 mousedown 3
  drag_path 400 400 600 500 700 450
  xdotool mouseup 3
  written="$(mark_count file-written)"
  xdotool mousemove 300 300 mousedown 1
  drag_path 300 300 800 280 820 700 320 720 300 320
  xdotool mouseup 1  # releasing the lasso confirms
  capture_page
  xdotool key alt+d
  wait_written "$written"
  note_latency commit file-written enter-file
  extension=(png jpg bmp)
  ls "$HOME/Desktop" | grep -q "\.${extension[$format]}\$" || fail "To desktop wrote no .${extension[$format]} file (capture $n)"
  rm -f "$HOME/Desktop"/*
  discard
}
step_rectangle_to_clipboard() {
  xdotool mousemove 500 200
  open_overlay Print
  xdotool keydown ctrl mousedown 1
  drag_path 500 200 1100 650
  xdotool mouseup 1 keyup ctrl  # releasing the rectangle confirms
  capture_page
  xclip -selection clipboard -i </dev/null  # a clipboard of someone else's first
  xdotool key alt+c
  wait_for 10 "To clipboard put no picture there (capture $n)" clipboard_has image/bmp
  discard
}
step_window_save_as() {
  local written dialog px py
  xdotool windowactivate --sync "$drop_window" 2>/dev/null || true
  open_overlay alt+Print
  written="$(mark_count file-written)"
  confirm
  xdotool key alt+s
  wait_for 10 "Save as showed no dialog (capture $n)" xdotool search --onlyvisible --name '^Save As$'
  # The pointer on the dialog, which has the focus in its file name field, before any key.
  dialog="$(xdotool search --onlyvisible --name '^Save As$' | head -n 1)"
  read -r px py <<<"$(centre "$dialog")"
  xdotool mousemove "$px" "$py"
  timeout 10 xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  wait_for 10 "the file name field of Save As did not take the focus (capture $n)" \
    eval '[ "$(last_note focus)" = fileNameEdit ]'
  xdotool key ctrl+a
  xdotool type --delay 5 "$WORK/saved/capture-$n"
  xdotool key Return
  wait_written "$written"
  wait_for 10 "the save dialog stayed (capture $n)" sh -c "! xdotool search --onlyvisible --name '^Save As\$'"
  rm -f "$WORK/saved"/*
  discard
}
step_colour_sample() {
  local settled
  settled="$(mark_count view-settled)"
  xdotool mousemove 700 500
  open_overlay ctrl+Print
  wait_for 20 "the zoom did not settle (capture $n)" sh -c "[ \$(grep -c '^capyra-trace view-settled ' '$WORK/app.log') -gt $settled ]"
  xdotool mousemove_relative 1 0
  xdotool mousemove_relative -- -1 0
  wait_for 10 "no colour sample reached the clipboard (capture $n)" sh -c "xclip -o -selection clipboard 2>/dev/null | grep -qE '^[0-9A-F]{6}\$'"
  xdotool key Return  # confirms the magnified view's capture like any other
  capture_page
  discard
}
thumb_centre() { centre "$(thumbs | head -n 1)"; }
step_thumbnail_menu() {
  local x y
  xdotool mousemove 960 540
  open_overlay Print
  confirm
  wait_for 10 "no thumbnail (capture $n)" thumb_shown
  wait_for_thumb_settled "$(thumbs | head -n 1)"
  read -r x y <<<"$(thumb_centre)"
  local windows
  windows="$(visible_windows)"
  xdotool mousemove "$x" "$y" click 3
  wait_for 5 "right click opened no menu (capture $n)" sh -c "[ \$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l) -gt $windows ]"
  xdotool key r
  wait_for 10 "Discard from the thumbnail's menu left the thumbnail (capture $n)" thumb_gone
  focus_main
  xdotool key Escape
  wait_for 10 "Esc did not hide the main window (capture $n)" main_window_hidden
}
step_drag_out() {
  local x y drops_before
  drops_before="$( [ -f "$WORK/drops" ] && wc -l <"$WORK/drops" || echo 0)"
  xdotool mousemove 960 540
  open_overlay Print
  confirm
  wait_for 10 "no thumbnail (capture $n)" thumb_shown
  wait_for_thumb_settled "$(thumbs | head -n 1)"
  read -r x y <<<"$(thumb_centre)"
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((x + (1450 - x) * step / 8)) $((y + (700 - y) * step / 8))
    sleep 0.1
  done
  sleep 0.2
  xdotool mouseup 1
  wait_for 10 "the drop was not recorded (capture $n)" sh -c "[ \$(wc -l <'$WORK/drops' 2>/dev/null || echo 0) -gt $drops_before ]"
  rm -f "$work_folder"/*.png "$work_folder"/*.jpg "$work_folder"/*.bmp
  set_format $((n / 7 % 3))  # for the next lasso, outside the time it measures
  discard
}

steps=(step_print_escape step_lasso_ink_to_desktop step_rectangle_to_clipboard step_window_save_as
  step_colour_sample step_thumbnail_menu step_drag_out)
for ((n = 1; n <= CAPTURES; n++)); do
  "${steps[$(((n - 1) % ${#steps[@]}))]}"
  if ((n % ROW == 0)) || ((n == CAPTURES)); then row; fi
done

# --- the verdict
problems=()
if ldd "$CAPYRA" | grep -q libasan; then
  echo "resident memory not judged: a sanitizer build"
else
  ((last[rss] <= first[rss] + 8 * 1024)) || problems+=("resident memory grew by $(((last[rss] - first[rss]) / 1024)) MB")
fi
for what in fds thr seg left; do
  ((last[$what] <= first[$what])) || problems+=("$what grew from ${first[$what]} to ${last[$what]}")
done
for what in kf ef; do
  [ "$check_times" = 1 ] || continue
  [ "${first[$what]}" = - ] || [ "${last[$what]}" = - ] && continue
  ((last[$what] * 100 <= first[$what] * 120 + 100)) || problems+=("$what median went from ${first[$what]} ms to ${last[$what]} ms")
done
if ((${#problems[@]})); then
  printf 'FAIL: %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "PASS: $CAPTURES captures"
