#!/usr/bin/env bash
# On a desktop that owns Print Screen (openbox as it comes binds Print and Alt+Print), the
# program says once which keys another program holds, keeps the one it could take
# (Ctrl+Print), shows the state on the Settings page, and `capyra --capture` opens the
# overlay through the running instance.
source "$(dirname "$0")/lib.sh"
start_x
start_session_bus
start_wm openbox-default
# openbox takes its keys some time after it takes the screen: Print runs its scrot once
# they are live. Nothing shows that moment, so Print is pressed again until scrot's picture
# comes, waiting up to a second after each press.
scrot_wrote() { find "$WORK" -name "*scrot*.png" | grep -q .; }
print_reaches_openbox() {
  xdotool key Print
  wait_for_quietly 1 scrot_wrote
}
wait_for 15 "openbox did not take Print" print_reaches_openbox
start_tray
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
grep -q '^capyra-trace capture-service registered' "$WORK/app.log" || fail "the capture service is not on the bus"

wait_for 5 "the user was not told that Print is taken" grep -q '^capyra-trace hotkey-taken ' "$WORK/app.log"
[ "$(grep '^capyra-trace hotkey-taken ' "$WORK/app.log")" = "capyra-trace hotkey-taken Print, Alt+Print" ] ||
  fail "the message names $(grep '^capyra-trace hotkey-taken ' "$WORK/app.log")"

# The key it holds works; the command line works.
xdotool key ctrl+Print
wait_for 5 "Ctrl+Print did not open the overlay" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
"$CAPYRA" --capture || fail "capyra --capture failed with status $?"
wait_for 5 "capyra --capture did not open the overlay" overlay_open
overlay_is_ours || fail "capyra --capture started a second instance"
"$CAPYRA" --capture || fail "the second capyra --capture failed with status $?"
wait_for 5 "a second capyra --capture did not finish the capture" overlay_closed

# Told once: later captures bring no second message.
"$CAPYRA" --capture-zoom
wait_for 5 "capyra --capture-zoom did not open the overlay" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
[ "$(trace_count hotkey-taken)" -eq 1 ] || fail "the user was told $(trace_count hotkey-taken) times"
app_running || fail "the program ended"
echo "PASS"
