#!/usr/bin/env bash
# Every capture starts with the caption of the window in front in TitleEdit: a UTF-8
# caption as it is, a 2,000-character one cut to 1,023 characters, and nothing for the
# bare desktop (no active window, whatever window of its own the window manager gives the
# input focus then). Runs under the window manager named as the first argument.
source "$(dirname "$0")/lib.sh"
start_x
start_wm "${1:-jwm}"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

last_title() { grep '^capyra-trace title' "$WORK/app.log" | tail -n 1 | sed 's/^capyra-trace title //'; }
titles_seen() { grep -c '^capyra-trace title' "$WORK/app.log" || true; }

# capture_title: one capture (Print, then Esc); prints the title it started with.
capture_title() {
  local before
  before="$(titles_seen)"
  xdotool key Print
  wait_for 5 "Print did not open the overlay" overlay_open
  wait_for 5 "no title was set ($(grep -c capyra-trace "$WORK/app.log") traces)" bash -c "[ \"\$(grep -c '^capyra-trace title' '$WORK/app.log')\" -gt $before ]"
  xdotool key Escape
  wait_for 5 "Esc did not close the overlay" overlay_closed
  last_title
}

capture_title >/dev/null
[ -z "$(last_title)" ] || fail "the bare desktop gave the title '$(last_title)'"

xmessage -name helper -title helper "front window" 2>/dev/null &
PIDS+=($!)
wait_for 10 "the helper window did not appear" xdotool search --onlyvisible --name '^helper$'
win="$(xdotool search --onlyvisible --name '^helper$' | head -n 1)"

name="Grüße aus 東京 — notes"
xdotool set_window --name "$name" "$win"
xdotool windowactivate --sync "$win"
wait_for 5 "the window manager did not make the helper active" \
  bash -c "xprop -root _NET_ACTIVE_WINDOW | grep -qi \"$(printf '0x%x' "$win")\""
[ "$(capture_title)" = "$name" ] || fail "UTF-8 title: expected '$name', got '$(last_title)'"

long="$(printf 'abcdefghij%.0s' $(seq 200))"  # 2,000 characters
xdotool set_window --name "$long" "$win"
got="$(capture_title)"
[ "${#got}" -eq 1023 ] || fail "a 2,000-character caption gave a title of ${#got} characters"
[ "$got" = "${long:0:1023}" ] || fail "the long title is not the caption's beginning"
app_running || fail "the program ended"
echo "PASS"
