#!/usr/bin/env bash
# The X server goes away under the program, while it waits in the tray and while the
# overlay is open (its worker samples the pointer then): the program ends without a crash
# (a status of 0 or 1, never a signal) and the settings the test set are written back.
source "$(dirname "$0")/lib.sh"
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"

for mode in tray overlay; do
  : >"$WORK/app.log"
  rm -f "$settings"
  PIDS=()
  start_x
  printf '[Software\\Capyra]\nJPGQSel=41\nScalingSel=70\nInkBox=1\n' >"$settings"
  if [ "$mode" = tray ]; then start_capyra /tray; else start_capyra; fi
  wait_for 10 "the program did not start ($mode)" grep -q 'capyra-trace ready' "$WORK/app.log"
  if [ "$mode" = overlay ]; then
    wait_for 5 "no overlay ($mode)" overlay_open
    xdotool mousemove 300 300 mousedown 1 mousemove 400 380
  fi
  xvfb_pid="${PIDS[0]}"
  kill -TERM "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  wait_for 10 "the program outlived its X server ($mode)" app_exited
  status=0
  wait "$APP_PID" || status=$?
  [ "$status" -le 1 ] || fail "exit status $status when the X server went away ($mode)"
  ! grep -qE 'Sanitizer|runtime error' "$WORK/app.log" || fail "the sanitizers reported an error ($mode)"
  for value in JPGQSel=41 ScalingSel=70 InkBox=1 CapCustomHotKey=16500; do
    grep -qxF "$value" "$settings" || fail "$value was not written when the X server went away ($mode): $(cat "$settings")"
  done
done
echo "PASS"
