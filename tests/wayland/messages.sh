#!/usr/bin/env bash
# What the program says where Wayland cannot serve it: a Wayland session without its
# compositor, a compositor without wlr-screencopy (weston), no
# compositor at all, and a CAPYRA_PLATFORM that names no platform.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need weston
wl_prepare

# expect STATUS TEXT... -- ARGS...: the program ends with STATUS, says each TEXT on stderr.
expect() {
  local want="$1" texts=() t
  shift
  while [ "$1" != "--" ]; do texts+=("$1"); shift; done
  shift
  run_capyra "$@"
  [ "$STATUS" -eq "$want" ] || fail "capyra $*: status $STATUS, expected $want ($(cat "$WORK/stderr"))"
  for t in "${texts[@]}"; do
    grep -qF -- "$t" "$WORK/stderr" || fail "capyra $*: said '$(cat "$WORK/stderr")', not '$t'"
  done
  [ "$(wc -l <"$WORK/stderr")" -le 2 ] || fail "capyra $*: said more than one message: $(cat "$WORK/stderr")"
}

# The choice is the environment's: a Wayland session without its compositor is told so
# before any window appears.
WAYLAND_DISPLAY=wayland-77 expect 1 "cannot reach the Wayland compositor" --
XDG_SESSION_TYPE=wayland expect 1 "cannot reach the Wayland compositor" -- /Tray
WAYLAND_DISPLAY=wayland-77 expect 1 "cannot reach the Wayland compositor" -- --full --clipboard
CAPYRA_PLATFORM=wayland expect 1 "cannot reach the Wayland compositor" --
CAPYRA_PLATFORM=mir expect 2 "CAPYRA_PLATFORM must be x11 or wayland" --
CAPYRA_PLATFORM=mir expect 2 "CAPYRA_PLATFORM must be x11 or wayland" -- --full -o "$WL_DIR/a.png"
WAYLAND_DISPLAY=wayland-77 expect 1 "cannot reach the Wayland compositor" -- --full -o "$WL_DIR/b.png"
# X11 forced in a Wayland session goes to the X server (here none).
WAYLAND_DISPLAY=wayland-77 CAPYRA_PLATFORM=x11 DISPLAY=:9999 expect 1 "cannot reach the X display" -- \
  --full -o "$WL_DIR/c.png"

# weston has no wlr-screencopy.
spawn_as_wl_user "$WORK/weston.log" weston --backend=headless-backend.so --socket=wayland-weston --width=640 \
  --height=480 --idle-time=0
wait_for 10 "weston made no socket (log: $(tail -n 3 "$WORK/weston.log"))" test -S "$WL_RUNTIME/wayland-weston"
WAYLAND_DISPLAY=wayland-weston expect 1 "zwlr_screencopy_manager_v1" "X11 session" -- --full -o "$WL_DIR/d.png"
# The program in the tray is told the same before it starts.
WAYLAND_DISPLAY=wayland-weston expect 1 "zwlr_screencopy_manager_v1" "X11 session" -- /Tray
[ -z "$(ls "$WL_DIR" | grep -E '\.png$')" ] || fail "a failed capture left $(ls "$WL_DIR")"
echo PASS
