# Desktop tests: each script runs the real program on an Xvfb display of its own.
if(TARGET capyra)
  set(capyra_e2e_tests
    overlay_opens_at_start
    tray_start_and_menu
    hotkey_opens_and_commits
    window_capture
    hotkey_held_by_another_client
    sigterm_exits_cleanly
    tray_delayed_capture_and_main_window
    settings_change_hot_keys
    switching_away_commits
    settings_written_back
    settings_session_end
    settings_hot_keys
    capture_page_to_desktop
    capture_page_save_as
    settings_window_placement)
  foreach(name IN LISTS capyra_e2e_tests)
    add_test(NAME e2e.${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/${name}.sh)
    set_tests_properties(e2e.${name} PROPERTIES
      LABELS e2e TIMEOUT 120
      ENVIRONMENT "CAPYRA=$<TARGET_FILE:capyra>")
  endforeach()
endif()
