#!/usr/bin/env bash
# The zoom capture centres the pointer on the monitor it is on. Xvfb knows only one
# monitor, so this test runs Xorg with the dummy video driver on a 2560 x 1024 screen and
# declares two monitors side by side with xrandr; it needs root and the dummy driver, and
# is skipped (exit 77) without them.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" -ne 0 ] || ! command -v Xorg >/dev/null ||
  ! ls /usr/lib/xorg/modules/drivers/dummy_drv.so >/dev/null 2>&1; then
  echo "SKIP: needs root, Xorg and its dummy video driver (xserver-xorg-video-dummy)"
  exit 77
fi

cat >"$WORK/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "2560x1024" 217.77 2560 2720 2992 3424 1024 1025 1028 1060 -HSync +Vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2560 1024
    Modes "2560x1024"
  EndSubSection
EndSection
CONF
mkdir -p "$WORK/xorg.conf.d"
Xorg -config "$WORK/xorg.conf" -configdir "$WORK/xorg.conf.d" -noreset -nolisten tcp \
  -logfile "$WORK/xorg.log" -displayfd 3 3>"$WORK/display" >"$WORK/xorg.out" 2>&1 &
PIDS+=($!)
wait_for 15 "Xorg did not report its display (see its log)" grep -q '[0-9]' "$WORK/display"
export DISPLAY=":$(head -n 1 "$WORK/display")"
wait_for 10 "Xorg $DISPLAY did not start" xdpyinfo
output="$(xrandr --listmonitors | awk 'NR == 2 { print $NF }')"
xrandr --setmonitor left 1280/338x1024/271+0+0 "$output" >/dev/null
xrandr --setmonitor right 1280/338x1024/271+1280+0 none >/dev/null
[ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || fail "xrandr did not declare two monitors"
xsetroot -solid "#88aa55"

start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
pointer_at() { [ "$(xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/')" = "$1 $2" ]; }

xdotool mousemove 2000 300
xdotool key ctrl+Print
wait_for 5 "Ctrl+Print did not open the overlay" overlay_open
wait_for 5 "the pointer is at $(xdotool getmouselocation), not at the right monitor's centre" pointer_at 1920 512
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed

xdotool mousemove 100 900
xdotool key ctrl+Print
wait_for 5 "Ctrl+Print did not open the overlay again" overlay_open
wait_for 5 "the pointer is at $(xdotool getmouselocation), not at the left monitor's centre" pointer_at 640 512
xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
app_running || fail "the program ended"
echo "PASS"
