#!/usr/bin/env bash
# The command line as scripts use it: --help and --version, a message and status 2 for bad
# use, --full writing each format (read back at the screen's size or the region's), the
# errors with status 1 and no file left behind, and the hand-over of --capture to a
# running instance over the session bus, or a start of one that captures at once.
source "$(dirname "$0")/lib.sh"
start_x

"$CAPYRA" --help | grep -q '^Usage: capyra' || fail "--help shows no usage"
"$CAPYRA" --version | grep -qE '^capyra [0-9]+\.[0-9]+' || fail "--version shows $("$CAPYRA" --version)"

# expect STATUS MESSAGE ARGS...: the program ends with STATUS and says MESSAGE on stderr.
expect() {
  local want="$1" message="$2" status=0
  shift 2
  "$CAPYRA" "$@" 2>"$WORK/stderr" >/dev/null || status=$?
  [ "$status" -eq "$want" ] || fail "capyra $*: status $status, expected $want ($(cat "$WORK/stderr"))"
  grep -qF -- "$message" "$WORK/stderr" || fail "capyra $*: said '$(cat "$WORK/stderr")', expected '$message'"
}
expect 2 "unknown option '--frobnicate'" --frobnicate
expect 2 "one of the two" --full
expect 2 "X,Y,W,H" --full --region 1,2,3 -o "$WORK/a.png"
expect 2 ".png, .jpg, .jpeg or .bmp" --full -o "$WORK/a.gif"
expect 1 "not inside the screen" --full --region 1000,700,100,100 -o "$WORK/b.png"
mkdir -p "$WORK/locked"
chmod 555 "$WORK/locked"
if [ "$(id -u)" -ne 0 ]; then
  expect 1 "cannot write" --full -o "$WORK/locked/c.png"
fi
expect 1 "cannot write" --full -o "$WORK/missing-folder/c.png"
DISPLAY=:9999 expect 1 "cannot reach the X display" --full -o "$WORK/d.png"
[ -z "$(ls "$WORK/locked")" ] || fail "a failed write left $(ls "$WORK/locked")"
[ ! -e "$WORK/b.png" ] && [ ! -e "$WORK/d.png" ] || fail "a failed capture left a file"

# Each format, read back; the pixels are the desktop's colour (136 170 85).
for f in shot.png shot.jpg shot.JPEG shot.bmp; do
  "$CAPYRA" --full --no-pointer -o "$WORK/$f" || fail "--full -o $f failed"
  [ "$(identify -format '%w %h' "$WORK/$f")" = "1024 768" ] || fail "$f is $(identify -format '%w %h' "$WORK/$f")"
  read -r r g b <<<"$(file_pixel "$WORK/$f" 500 400)"
  [ "${r}" -ge 130 ] && [ "$r" -le 142 ] && [ "$g" -ge 164 ] && [ "$g" -le 176 ] || fail "$f pixel is $r $g $b"
done
[ "$(identify -format '%m' "$WORK/shot.JPEG")" = JPEG ] && identify -format '%m' "$WORK/shot.bmp" | grep -q '^BMP' ||
  fail "the formats do not follow the extensions"
"$CAPYRA" --full --region 100,50,320,200 --delay 0.2 -o "$WORK/region.png" || fail "--region failed"
[ "$(identify -format '%w %h' "$WORK/region.png")" = "320 200" ] || fail "the region is $(identify -format '%w %h' "$WORK/region.png")"

# --clipboard: the command ends at once, the picture stays pasteable from its keeper.
"$CAPYRA" --full --region 0,0,64,48 --clipboard || fail "--clipboard failed"
wait_for 5 "the clipboard offers no picture" clipboard_has image/png
xclip -selection clipboard -t image/png -o >"$WORK/clip.png"
[ "$(identify -format '%w %h' "$WORK/clip.png")" = "64 48" ] || fail "the clipboard holds $(identify -format '%w %h' "$WORK/clip.png")"
echo other | xclip -selection clipboard
wait_for 5 "the clipboard's keeper did not end once another program took the clipboard" \
  sh -c "! pgrep -f -- '[-]-full --region 0,0,64,48 --clipboard'"  # the brackets keep sh's own line out

# --capture without an instance starts one that captures at once; with one, hands over.
start_session_bus
start_capyra --capture
wait_for 10 "capyra --capture started no capture" overlay_open
wait_for 5 "the new instance did not take the session bus" grep -q '^capyra-trace capture-service registered' "$WORK/app.log"
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
"$CAPYRA" --capture-window || fail "the hand-over failed with status $?"
wait_for 5 "the running instance did not capture" overlay_open
overlay_is_ours || fail "the overlay belongs to another instance"
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
app_running || fail "the program ended"
echo "PASS"
