#!/usr/bin/env bash
# The Debian package made from this build holds exactly the installed files, passes
# lintian without errors, and the program unpacked from it into a root of its own finds
# its data there: the first capture plays its sound from share/capyra/ and shows the
# mascot drawn from share/capyra/data/Mascot.png.
: "${CAPYRA_BUILD_DIR:?the build folder}" "${CAPYRA_SOURCE_DIR:?the source folder}" "${CAPYRA_DEB_VERSION:?}"
CAPYRA=unpacked  # set to the unpacked program below; lib.sh wants it set
source "$CAPYRA_SOURCE_DIR/tests/e2e/lib.sh"
for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done

cpack --config "$CAPYRA_BUILD_DIR/CPackConfig.cmake" -B "$WORK/cpack" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; fail "cpack did not make the package"; }
DEB="$WORK/cpack/capyra_${CAPYRA_DEB_VERSION}_amd64.deb"
[ -f "$DEB" ] || fail "no $(basename "$DEB") among: $(ls "$WORK/cpack")"

# Exactly the installed files, and no folder that holds none of them.
expected_files() {
  echo ./usr/bin/capyra
  for sound in Blip Cap Click DoubleBlip ZoomIn ZoomOut; do echo "./usr/share/capyra/$sound.wav"; done
  echo ./usr/share/capyra/data/Mascot.png
  for font in "$CAPYRA_SOURCE_DIR"/data/fonts/*; do
    [ -f "$font" ] && echo "./usr/share/capyra/data/fonts/$(basename "$font")"
  done
  echo ./usr/share/applications/capyra.desktop
  for size in 16 24 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${size}x${size}/apps/capyra.png"; done
  echo ./usr/share/metainfo/org.capyra.Capyra.metainfo.xml
  echo ./usr/share/man/man1/capyra.1.gz
  echo ./usr/share/doc/capyra/copyright
  echo ./usr/share/doc/capyra/changelog.Debian.gz
}
expected_files | sort >"$WORK/expected"
dpkg-deb -c "$DEB" >"$WORK/contents"
awk '$1 !~ /^d/ {print $6}' "$WORK/contents" | sort >"$WORK/files"
diff -u "$WORK/expected" "$WORK/files" >"$WORK/files.diff" || fail "the package's files differ from the installed ones:
$(cat "$WORK/files.diff")"
while read -r f; do
  d="$(dirname "$f")"
  while [ "$d" != . ]; do echo "$d/"; d="$(dirname "$d")"; done
done <"$WORK/expected" | sort -u >"$WORK/expected-folders"
awk '$1 ~ /^d/ && $6 != "./" {print $6}' "$WORK/contents" | sort >"$WORK/folders"
diff -u "$WORK/expected-folders" "$WORK/folders" >"$WORK/folders.diff" || fail "the package's folders differ:
$(cat "$WORK/folders.diff")"
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/capyra$' "$WORK/contents" || fail "the program is not an executable of root's"

# What the package asks of the system: the libraries the program links, and the fonts and
# xdg-utils it uses without linking them.
dpkg-deb -f "$DEB" Depends >"$WORK/depends"
for need in libqt6widgets6 libcanberra0 libdeflate0 fonts-dejavu-core fonts-liberation2 fonts-open-sans \
  fonts-wqy-microhei xdg-utils; do
  grep -Eq "(^|, )$need( |,|$)" "$WORK/depends" || fail "the package does not depend on $need: $(cat "$WORK/depends")"
done
[ "$(dpkg-deb -f "$DEB" Section)" = graphics ] || fail "the section is not graphics"

# Lintian ends with 1 when it reports errors and with 2 when it cannot check at all.
lintian_status=0
lintian --tag-display-limit 0 "$DEB" >"$WORK/lintian.log" 2>&1 || lintian_status=$?
if grep -q '^E: ' "$WORK/lintian.log"; then
  fail "lintian reports errors:
$(grep '^E: ' "$WORK/lintian.log")"
fi
[ "$lintian_status" -eq 0 ] || fail "lintian ended with $lintian_status: $(head -n 5 "$WORK/lintian.log")"

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
leaked="$(grep -rlF "$CAPYRA_SOURCE_DIR" "$ROOT" || true)"
[ -z "$leaked" ] || fail "files of the package name the source or build tree: $leaked"
file "$ROOT/usr/bin/capyra" | grep -q ', stripped' || fail "the program is not stripped: $(file "$ROOT/usr/bin/capyra")"
desktop-file-validate "$ROOT/usr/share/applications/capyra.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$ROOT/usr/share/metainfo/org.capyra.Capyra.metainfo.xml" >"$WORK/appstream.log" 2>&1 ||
  fail "the metainfo is not valid: $(cat "$WORK/appstream.log")"
grep -q "release version=\"${CAPYRA_DEB_VERSION%-*}\"" "$ROOT/usr/share/metainfo/org.capyra.Capyra.metainfo.xml" ||
  fail "the metainfo names no release of this version"
zcat "$ROOT/usr/share/man/man1/capyra.1.gz" | grep -q '^\.TH CAPYRA 1' || fail "the manual page has no title line"

# Run from the unpacked root, away from the build tree: nothing beside the program there.
CAPYRA="$ROOT/usr/bin/capyra"
cd "$WORK"
# No sound device: canberra's ALSA driver with an empty configuration, as on a machine
# without one; the effect is still tried, which the trace shows with the file's path.
: >"$WORK/empty-asound.conf"
export ALSA_CONFIG_PATH="$WORK/empty-asound.conf" CANBERRA_DRIVER=alsa
export CAPYRA_TRACE_STOP=first-frame
start_x
xdotool mousemove 100 100
import -window root "$WORK/before.png"
start_capyra
wait_for 20 "the program did not reach its first frame" program_stopped
import -window root "$WORK/first.png"
kill -CONT "$APP_PID"
wait_for 10 "no overlay window after start" overlay_open
compare_tinted_frame before.png first.png 100 100

# The mascot is the packaged strip over the tinted screen (the program draws a plainer one
# of its own when the file is missing), within a few steps for rounding.
MASCOT="$ROOT/usr/share/capyra/data/Mascot.png"
read -r W H <<<"$(identify -format '%w %h' "$WORK/before.png")"
MX=$((W - 16 - 183)) MY=$(((H - 224) / 2))
paste -d ' ' <(convert "$WORK/before.png" -crop "183x224+$MX+$MY" -depth 8 rgb:- | od -An -v -tu1 -w3) \
  <(convert "$WORK/first.png" -crop "183x224+$MX+$MY" -depth 8 rgb:- | od -An -v -tu1 -w3) \
  <(convert "$MASCOT" -depth 8 rgba:- | od -An -v -tu1 -w4) |
  awk '
    function off(a, b) { return a > b ? a - b : b - a }
    function over(m, a, screen) { return m * a / 255 + (screen * 168 / 255 + tint) * (255 - a) / 255 }
    {
      tint = 9;  r = over($7, $10, $1)
      tint = 34; g = over($8, $10, $2)
      tint = 54; b = over($9, $10, $3)
      if (off($4, r) > 3 || off($5, g) > 3 || off($6, b) > 3) {
        if (bad++ < 5) printf "mascot pixel %d is %d %d %d, the packaged strip gives %.0f %.0f %.0f\n", NR - 1, $4, $5, $6, r, g, b
      }
    }
    END { if (bad) { printf "%d of %d mascot pixels are not the packaged strip\n", bad, NR; exit 1 } }' ||
  fail "the first frame does not show the packaged mascot"

wait_for 10 "no sound effect tried at the start of the capture" \
  grep -q "^capyra-trace sound play $ROOT/usr/bin/../share/capyra/Cap.wav\$" "$WORK/app.log"
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
app_running || fail "the unpacked program ended"
echo "PASS"
