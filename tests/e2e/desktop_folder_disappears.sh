#!/usr/bin/env bash
# The desktop folder goes away between two captures sent "To desktop": the second capture
# goes to the temporary folder instead, complete, and no half-written file is left under
# any name in either folder.
source "$(dirname "$0")/lib.sh"
mkdir -p "$HOME/Desktop" "$WORK/tmp"
export TMPDIR="$WORK/tmp"
start_x
settings="$XDG_CONFIG_HOME/Capyra/registry.ini"
mkdir -p "$(dirname "$settings")"
printf '[Software\\Capyra]\nAfterCaptureSel=1\nFormatSel=0\nAlwaysCBBox=0\n' >"$settings"
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"

pngs_in() { find "$1" -maxdepth 1 -type f -name '*.png' 2>/dev/null | grep .; }
capture_whole_screen
wait_for 10 "the first capture did not reach the desktop" pngs_in "$HOME/Desktop"
rm -rf "$HOME/Desktop"
capture_whole_screen
wait_for 10 "the second capture went nowhere" pngs_in "$TMPDIR"
file="$(pngs_in "$TMPDIR")"
[ "$(identify -format '%m %w %h' "$file")" = "PNG 1024 768" ] || fail "the fallback file is not a whole PNG: $file"
no_error_box || fail "an Error box came although the fallback folder took the capture"
[ ! -e "$HOME/Desktop" ] || fail "the desktop folder was made again"
leftovers="$(find "$TMPDIR" "$HOME" -name '*.tmp-*' | head -n 3)"
[ -z "$leftovers" ] || fail "half-written files were left: $leftovers"
app_running || fail "the program ended"
echo "PASS"
