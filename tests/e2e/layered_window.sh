#!/usr/bin/env bash
# Layered forms on a real X server, with a compositing manager and without one: per-pixel
# alpha shows the desktop through, clicks fall through a form that is not hit testable, no
# task-bar entry, no focus, and the animated hide and show end where they should.
# Run with CAPYRA_TESTS_PLATFORM set to the capyra_tests_platform program.
: "${CAPYRA_TESTS_PLATFORM:?path of capyra_tests_platform}"
CAPYRA="$CAPYRA_TESTS_PLATFORM"
source "$(dirname "$0")/lib.sh"

start_x
for mode in composited plain; do
  if [ "$mode" = composited ]; then
    start_compositor
  else
    stop_compositor
  fi
  echo "--- $mode"
  expect=1
  [ "$mode" = plain ] && expect=0
  CAPYRA_EXPECT_COMPOSITOR=$expect "$CAPYRA_TESTS_PLATFORM" --gtest_filter='LayeredWindow.*' >"$WORK/$mode.log" 2>&1 ||
    { cat "$WORK/$mode.log" >&2; fail "layered window tests failed ($mode)"; }
  grep -E '^frame clock|^layer_push|\[  PASSED' "$WORK/$mode.log"
  grep -q 'no X display' "$WORK/$mode.log" && fail "the tests found no X display ($mode)"
done
echo PASS
