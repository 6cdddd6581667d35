# Desktop tests of the Wayland platform: each script runs the real program against a
# headless compositor of its own (tests/wayland/lib.sh).
if(TARGET capyra)
  foreach(name IN ITEMS full_matches_grim two_outputs scaled_output messages clipboard window_in_front)
    add_test(NAME e2e.wayland.${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wayland/${name}.sh)
    set_tests_properties(e2e.wayland.${name} PROPERTIES
      LABELS e2e TIMEOUT 120
      ENVIRONMENT "CAPYRA=$<TARGET_FILE:capyra>"
      SKIP_RETURN_CODE 77)
  endforeach()
  if(TARGET capyra_tests_platform)
    add_test(NAME e2e.wayland.clipboard_thread COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wayland/clipboard_thread.sh)
    set_tests_properties(e2e.wayland.clipboard_thread PROPERTIES
      LABELS e2e TIMEOUT 120
      ENVIRONMENT "CAPYRA=$<TARGET_FILE:capyra>;CAPYRA_TESTS_PLATFORM=$<TARGET_FILE:capyra_tests_platform>"
      SKIP_RETURN_CODE 77)
  endif()
endif()
