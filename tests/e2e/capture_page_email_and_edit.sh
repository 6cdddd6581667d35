#!/usr/bin/env bash
# E-mail and Edit hand the capture to the desktop's programs: a stand-in mail program is
# the mailto: handler and a stand-in image program the default for JPEG, both registered
# in this test's own XDG data folder. A title full of shell syntax arrives as the subject
# exactly as typed and runs nothing; the attachment is there when the mail program looks;
# a mail the program refuses keeps the capture although "Discard capture after operation"
# is set; Edit with the edit format JPG opens a .jpg of the whole screen; attachments older
# than a day are removed at start-up; Print writes a BMP and offers the print dialog.
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$HOME/Documents"
mkdir -p "$WORK/bin"

# The mail program: decodes the mailto: address it is given, notes the subject and
# whether the attached file exists, and fails when asked to.
cat >"$WORK/bin/fake-mail" <<'SCRIPT'
#!/usr/bin/env bash
url_decode() { local s="${1//+/ }"; printf '%b' "${s//%/\\x}"; }
query="${1#*\?}"
subject="" attach=""
IFS='&' read -r -a fields <<<"$query"
for f in "${fields[@]}"; do
  case "$f" in
    subject=*) subject="$(url_decode "${f#subject=}")" ;;
    attach=*) attach="$(url_decode "${f#attach=}")" ;;
  esac
done
n=$(($(ls "$FAKE_OUT"/mail-* 2>/dev/null | wc -l) + 1))
if [ -f "$attach" ] && [ -s "$attach" ]; then state=present; else state=missing; fi
printf '%s\n%s\n%s' "$state" "$attach" "$subject" >"$FAKE_OUT/mail-$n"
[ ! -e "$FAKE_OUT/refuse" ]
SCRIPT
# The image program: notes the file it was asked to open.
cat >"$WORK/bin/fake-image" <<'SCRIPT'
#!/usr/bin/env bash
printf '%s' "$1" >"$FAKE_OUT/opened"
SCRIPT
chmod +x "$WORK/bin/fake-mail" "$WORK/bin/fake-image"
export FAKE_OUT="$WORK/out"
mkdir -p "$FAKE_OUT"
register_handlers "$WORK/bin/fake-mail" "$WORK/bin/fake-image"

start_x
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra]\nFormatSel=0\nEditFormatSel=1\nAlwaysCBBox=0\nPurgeAfterOpBox=1\n' >"$settings"
# Attachments of an earlier session: the one older than a day goes at start-up, the
# younger one and the work folder's own files stay.
mail_folder="$HOME/Documents/My Screen Captures/Mail attachments"
mkdir -p "$mail_folder"
touch -d '-25 hours' "$mail_folder/old.png" "$HOME/Documents/My Screen Captures/old edit.png"
touch -d '-23 hours' "$mail_folder/young.png"
cd "$WORK"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

capture_with_title() {
  xdotool key Print
  wait_for 5 "Print did not open the overlay" overlay_open
  xdotool key Return
  wait_for 5 "Enter did not close the overlay" overlay_closed
  wait_for 5 "the Capture page did not come up" main_window_visible
  xdotool windowfocus --sync "$(main_window)" 2>/dev/null || true
  wait_for 5 "the main window did not get the focus" sh -c "[ \"\$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = Capyra ]"
  # The title field has the focus with its text selected: typing replaces it.
  xdotool type --delay 15 "$1"
}
press() {
  xdotool windowfocus --sync "$(main_window)" 2>/dev/null || true
  xdotool key --window "$(main_window)" "$1"
}

[ ! -e "$mail_folder/old.png" ] || fail "the day-old attachment was not removed at start-up"
[ -e "$mail_folder/young.png" ] || fail "a younger attachment was removed"
[ -e "$HOME/Documents/My Screen Captures/old edit.png" ] || fail "a work file outside the mail folder was removed"

xdotool mousemove 1000 740
title='"; touch pwned; $(touch pwned2) `touch pwned3` \c a\nb %41+'
capture_with_title "$title"
press alt+m
wait_for 15 "the mail program was not started" test -s "$FAKE_OUT/mail-1"
[ "$(sed -n 1p "$FAKE_OUT/mail-1")" = present ] || fail "the attachment was missing when the mail program looked"
[ "$(tail -n +3 "$FAKE_OUT/mail-1")" = "$title" ] || fail "subject arrived as: $(tail -n +3 "$FAKE_OUT/mail-1")"
attachment="$(sed -n 2p "$FAKE_OUT/mail-1")"
case "$attachment" in
  "$HOME/Documents/My Screen Captures/Mail attachments/"*.png) ;;
  *) fail "attachment is $attachment" ;;
esac
[ "$(identify -format '%w %h' "$attachment")" = "1024 768" ] || fail "the attachment is not the whole screen"
wait_for 10 "a mail taken did not discard the capture" main_window_hidden

# Refused: the capture stays, the window with it.
touch "$FAKE_OUT/refuse"
capture_with_title "Refused mail"
press alt+m
wait_for 15 "the mail program was not started again" test -s "$FAKE_OUT/mail-2"
[ "$(tail -n +3 "$FAKE_OUT/mail-2")" = "Refused mail" ] || fail "second subject: $(tail -n +3 "$FAKE_OUT/mail-2")"
mail_answered() { [ "$(grep -c '^capyra-trace mail result ' "$WORK/app.log")" -ge 2 ]; }
wait_for 15 "the program did not hear the mail program's answer" mail_answered
# A negative check: a discard would hide the window right after the answer; give the
# hide the time to reach the X server.
sleep 0.5
main_window_visible || fail "a refused mail discarded the capture"
test -s "$(sed -n 2p "$FAKE_OUT/mail-2")" || fail "the refused mail's attachment is gone"

# Edit on the same capture: a JPEG in the work folder, opened by the image program.
press alt+e
wait_for 15 "the image program was not started" test -s "$FAKE_OUT/opened"
opened="$(cat "$FAKE_OUT/opened")"
[ "$opened" = "$HOME/Documents/My Screen Captures/Refused mail.jpg" ] || fail "Edit opened $opened"
[ "$(identify -format '%m %w %h' "$opened")" = "JPEG 1024 768" ] || fail "the edited file is not a JPEG of the screen"
wait_for 10 "Edit did not discard the capture" main_window_hidden

# Print with PNG as format and JPG as edit format still writes a BMP; the dialog is
# cancelled, and the capture goes as after any operation.
capture_with_title "Printed"
press alt+p
print_dialog() { xdotool search --onlyvisible --name '^Print' >/dev/null 2>&1; }
wait_for 15 "Print showed no print dialog" print_dialog
printed="$HOME/Documents/My Screen Captures/Printed.bmp"
case "$(identify -format '%m %w %h' "$printed" 2>/dev/null)" in
  "BMP 1024 768" | "BMP3 1024 768") ;;
  *) fail "Print wrote no BMP of the screen: $(ls "$HOME/Documents/My Screen Captures" | tr '\n' '|')" ;;
esac
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Print' | head -n 1)" 2>/dev/null || true
xdotool key Escape
wait_for 10 "the print dialog did not close on Esc" bash -c "! xdotool search --onlyvisible --name '^Print' >/dev/null 2>&1"
wait_for 10 "Print did not discard the capture" main_window_hidden

for name in pwned pwned2 pwned3; do
  found="$(find "$WORK" / -maxdepth 1 -name "$name" 2>/dev/null | head -n 1)"
  [ -z "$found" ] || fail "the title ran a command: $found"
  [ -z "$(find "$WORK" -name "$name" 2>/dev/null)" ] || fail "the title ran a command: $name"
done
app_running || fail "the program ended"
echo "PASS"
