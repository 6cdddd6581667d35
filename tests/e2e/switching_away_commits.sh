#!/usr/bin/env bash
# Another window taking the focus while the overlay is open finishes the capture.
source "$(dirname "$0")/lib.sh"
start_x
cat >"$HOME/.jwmrc" <<'JWM'
<?xml version="1.0"?>
<JWM><FocusModel>click</FocusModel></JWM>
JWM
jwm >"$WORK/jwm.log" 2>&1 &
PIDS+=($!)
wait_for 10 "jwm did not take the screen" xprop -root _NET_SUPPORTING_WM_CHECK
# The helper window only sets the stage, so it gets generous waits on a busy machine and
# a second start should the first never show; if it still fails, say why.
show_other() {
  xmessage -geometry 300x200+100+100 'other window' >"$WORK/xmessage.log" 2>&1 &
  other_pid=$!
  PIDS+=($other_pid)
  wait_for_quietly "$1" xdotool search --onlyvisible --class xmessage
}
if ! show_other 20; then
  kill "$other_pid" 2>/dev/null || true
  if ! show_other 30; then
    kill -0 "$other_pid" 2>/dev/null && state="running" || state="gone"
    fail "the other window did not appear (xmessage $state; $(tr '\n' ' ' <"$WORK/xmessage.log"); jwm: $(tr '\n' ' ' <"$WORK/jwm.log"))"
  fi
fi
other="$(xdotool search --onlyvisible --class xmessage | head -n 1)"

start_capyra /tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
overlay_focused() { [ "$(focused_name)" = "Screen capture overlay" ]; }
wait_for 5 "the overlay did not take the keyboard focus (it is with '$(focused_name)')" overlay_focused
overlay_open || fail "the overlay closed by itself"
# A window manager may park the focus on the root while it rearranges: that is nobody
# switching away, and the overlay takes the focus back.
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ {print $4}')"
wait_for 5 "the overlay did not take the focus back from the root (it is with '$(focused_name)')" overlay_focused
overlay_open || fail "the focus parked on the root finished the overlay"
xdotool windowfocus "$other"
wait_for 5 "losing the focus did not finish the overlay" overlay_closed
app_running || fail "the program ended"
echo "PASS"
