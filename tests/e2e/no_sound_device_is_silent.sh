#!/usr/bin/env bash
# On a machine without a sound device the sound effects are silently left out, as a
# missing sound file would be: no ALSA messages on the terminal at start or per capture.
source "$(dirname "$0")/lib.sh"
# No sound device: ALSA with an empty configuration (no "default" device), canberra
# limited to its ALSA driver so a sound server of the machine running the test is not used.
: >"$WORK/empty-asound.conf"
export ALSA_CONFIG_PATH="$WORK/empty-asound.conf" CANBERRA_DRIVER=alsa
start_x

# As a user starts it: no trace, so anything on the terminal is what the user would see.
CAPYRA_TRACE=0 start_capyra
wait_for 10 "no overlay window after start" overlay_open
xdotool key Return
wait_for 5 "Enter did not close the overlay" overlay_closed
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
# A negative check, untraced on purpose: the sounds play on their own thread; give the
# last one the time to fail loudly before the program ends.
sleep 0.5
app_running || fail "the program ended without a sound device"
kill "$APP_PID"
wait_for 5 "the program did not end on SIGTERM" app_exited
if grep -Eiq 'ALSA|PCM|canberra' "$WORK/app.log"; then
  fail "sound messages on the terminal: $(grep -Ei 'ALSA|PCM|canberra' "$WORK/app.log" | head -n 3)"
fi

# Traced, the same run shows that the effects were tried and ALSA found no device, so the
# silence above was not for want of trying.
: >"$WORK/app.log"
start_capyra
wait_for 10 "no overlay window after the traced start" overlay_open
wait_for 5 "no sound effect tried at the start of a capture" grep -q '^capyra-trace sound play .*Cap.wav' "$WORK/app.log"
wait_for 5 "ALSA did not report the missing device" grep -q '^capyra-trace sound-alsa .*Unknown PCM default' "$WORK/app.log"
if grep -v '^capyra-trace ' "$WORK/app.log" | grep -Eiq 'ALSA|PCM'; then
  fail "sound messages outside the trace"
fi
echo "PASS"
