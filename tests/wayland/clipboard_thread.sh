#!/usr/bin/env bash
# The running program's Wayland clipboard (a thread that owns it through wlr-data-control)
# against a headless sway, read back by wl-paste: its gtest cases run inside the session.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg wl-paste wl-copy
[ -x "${CAPYRA_TESTS_PLATFORM:-}" ] || fail "CAPYRA_TESTS_PLATFORM: path of capyra_tests_platform"
wl_prepare
convert -size 320x240 xc:gray -depth 8 "$WL_DIR/background.png"
start_sway 320x240 "$WL_DIR/background.png"
as_wl_user env CAPYRA_TEST_WAYLAND=1 "$CAPYRA_TESTS_PLATFORM" --gtest_filter='WlClipboardThread.*' \
  >"$WORK/gtest.log" 2>&1 || fail "the clipboard thread's cases failed: $(tail -n 30 "$WORK/gtest.log")"
grep -q '\[  SKIPPED \]' "$WORK/gtest.log" && fail "cases were skipped inside the session: $(tail -n 10 "$WORK/gtest.log")"
grep -q "\[       OK \] WlClipboardThread\." "$WORK/gtest.log" || fail "no clipboard-thread case ran"
echo PASS
