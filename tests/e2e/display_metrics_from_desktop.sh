#!/usr/bin/env bash
# The program takes the desktop's resolution at start-up, before any window: the Xft.dpi
# resource when it is set and usable, else the physical size of the primary monitor
# (Xvfb's monitor measures 96 dots per inch), and scales its drawing by it.
source "$(dirname "$0")/lib.sh"
start_x

# resource (empty: none) | what the program reports
cases=(
  "|dpi 96 scale 1.00"
  "Xft.dpi: 144|dpi 144 scale 1.50"
  "Xft.dpi: 120.4|dpi 120 scale 1.25"
  "Xft.dpi: 216|dpi 216 scale 1.50"  # 768 rows stay 512 logical ones: 144 at most
  "Xft.dpi: lots|dpi 96 scale 1.00"
)
for case in "${cases[@]}"; do
  resource="${case%%|*}"
  expected="${case#*|}"
  xrdb -remove
  [ -n "$resource" ] && xrdb -merge <<<"$resource"
  : >"$WORK/app.log"
  start_capyra /Tray
  wait_for 10 "no display metrics reported with resource '$resource'" grep -q '^capyra-trace display-metrics ' "$WORK/app.log"
  got="$(grep '^capyra-trace display-metrics ' "$WORK/app.log" | head -n 1 | cut -d' ' -f3-)"
  [[ "$got" == "$expected "* ]] || fail "resource '$resource': reported '$got', expected '$expected'"
  # Before any window: the first form is made after the metrics are set.
  first="$(grep -m 1 -E '^capyra-trace (display-metrics|hotkeys|ready) ' "$WORK/app.log" | cut -d' ' -f2)"
  [ "$first" = display-metrics ] || fail "the metrics were set after '$first'"
  kill -TERM "$APP_PID"
  wait_for 10 "the program did not end after SIGTERM" app_exited
  wait "$APP_PID" || true
done
echo "PASS"
