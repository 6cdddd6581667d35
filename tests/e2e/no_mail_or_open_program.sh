#!/usr/bin/env bash
# Neither xdg-email nor xdg-open on the program's PATH: E-mail and Edit each say so in an
# "Error" box, the capture stays on the Capture page and the program keeps running.
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents" "$WORK/empty-bin"
start_x
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra]\nFormatSel=0\nAlwaysCBBox=0\nPurgeAfterOpBox=1\n' >"$settings"
PATH="$WORK/empty-bin" start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
xdotool key Return
wait_for 5 "Enter did not close the overlay" overlay_closed
wait_for 5 "the Capture page did not come up" main_window_visible
for operation in "E-mail alt+m" "Edit alt+e"; do
  read -r name key <<<"$operation"
  xdotool windowfocus --sync "$(main_window)" 2>/dev/null || true
  xdotool key --window "$(main_window)" "$key"
  wait_for 15 "$name without its program showed no Error box" error_box
  dismiss_error_box
  app_running || fail "the program ended after $name"
  main_window_visible || fail "$name without its program discarded the capture"
done
echo "PASS"
