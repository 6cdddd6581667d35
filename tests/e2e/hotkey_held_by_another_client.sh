#!/usr/bin/env bash
# A key another client grabbed first stays with it; the other two hot keys still work.
source "$(dirname "$0")/lib.sh"
start_x
cat >"$HOME/.jwmrc" <<JWM
<?xml version="1.0"?>
<JWM>
  <Key key="Print">exec:touch $WORK/window-manager-got-print</Key>
</JWM>
JWM
jwm >"$WORK/jwm.log" 2>&1 &
PIDS+=($!)
wait_for 10 "jwm did not take the screen" xprop -root _NET_SUPPORTING_WM_CHECK
# Make sure the window manager holds Print before the program starts.
held_by_window_manager() {
  xdotool key Print
  wait_for_quietly 1 test -f "$WORK/window-manager-got-print"
}
wait_for 10 "the window manager did not grab Print" held_by_window_manager
rm -f "$WORK/window-manager-got-print"
start_capyra /tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

xdotool key Print
wait_for 5 "Print did not reach the window manager that holds it" test -f "$WORK/window-manager-got-print"
overlay_closed || fail "Print opened an overlay although another client holds it"

for key in alt+Print ctrl+Print; do
  xdotool key "$key"
  wait_for 5 "$key did not open the overlay" overlay_open
  xdotool key Escape
  wait_for 5 "Esc did not close the overlay opened by $key" overlay_closed
done
# The program takes key events in order: had Print reached it, it would have counted
# before the two keys that came after it.
[ "$(trace_count hotkey)" -eq 2 ] || fail "the program took $(trace_count hotkey) hot keys, not the 2 it holds"
echo "PASS"
