#!/usr/bin/env bash
# Settings that cannot be kept: the settings file is a folder, or the configuration folder
# is read-only (a read-only mount, which binds root too). The program starts with the
# defaults where it could not read, says so once in an "Error" box, captures as usual and
# ends cleanly, leaving the folder as it was.
if [ -z "${CAPYRA_OWN_MOUNTS:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root for a read-only mount"; exit 77; }
  exec unshare --mount --propagation private env CAPYRA_OWN_MOUNTS=1 bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop"
start_x
folder="$XDG_CONFIG_HOME/Capyra"
settings="$folder/registry.ini"

for fault in file-is-a-folder read-only-folder; do
  : >"$WORK/app.log"
  rm -rf "$folder"
  mkdir -p "$folder"
  case "$fault" in
    file-is-a-folder)
      mkdir "$settings"
      ;;
    read-only-folder)
      # AfterCaptureSel=1 (to the desktop) is read although nothing can be written.
      printf '[Software\\Capyra]\nAfterCaptureSel=1\n' >"$settings"
      mount_read_only "$folder"
      ;;
  esac
  before="$(ls -laR --time-style=+ "$folder" | sort)"
  start_capyra /tray
  wait_for 10 "the program did not start ($fault)" grep -q 'capyra-trace ready' "$WORK/app.log"
  wait_for 10 "no Error box told that the settings cannot be kept ($fault)" error_box
  dismiss_error_box
  xdotool key Print
  wait_for 5 "Print did not open the overlay ($fault)" overlay_open
  xdotool key Return
  wait_for 5 "Enter did not close the overlay ($fault)" overlay_closed
  if [ "$fault" = read-only-folder ]; then
    wait_for 10 "the capture did not go to the desktop as the readable setting says" \
      sh -c "ls -A '$HOME/Desktop' | grep -q ."
  else
    wait_for 10 "the default after-capture choice did not show the main window" main_window_visible
  fi
  no_error_box || fail "the settings problem was told twice ($fault)"
  kill -TERM "$APP_PID"
  wait_for 10 "SIGTERM did not end the program ($fault)" app_exited
  status=0
  wait "$APP_PID" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status ($fault)"
  grep -q '^capyra-trace exit ' "$WORK/app.log" || fail "the normal exit path did not run ($fault)"
  [ "$(ls -laR --time-style=+ "$folder" | sort)" = "$before" ] || fail "the configuration folder changed ($fault)"
  if [ "$fault" = read-only-folder ]; then umount "$folder"; MOUNTS=(); fi
  rm -rf "$HOME/Desktop"/*
done
echo "PASS"
