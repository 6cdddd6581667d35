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
    settings_window_placement
    no_sound_device_is_silent
    overlay_lasso_and_rectangle
    overlay_ink_and_keys
    overlay_zoom_sample_clipboard
    zoom_two_monitors
    first_frame_matches_frozen_screen
    zoom_first_frame_is_the_screen
    first_frame_two_monitors
    capture_page_to_desktop
    capture_page_save_as
    lasso_png_keeps_transparency
    clipboard_survives_exit
    capture_page_email_and_edit
    thumbnail_flight_and_discard
    thumbnail_menu_and_main_window
    drag_out
    thumbnail_rests_while_nobody_looks
    display_metrics_from_desktop
    x_server_lost
    settings_not_kept
    no_mail_or_open_program
    desktop_folder_disappears
    command_line
    print_held_by_the_desktop)
  # A window that records the files dropped on it.
  add_executable(capyra_drop_target ${CMAKE_SOURCE_DIR}/tests/e2e/drop_target.cpp)
  target_link_libraries(capyra_drop_target PRIVATE Qt6::Widgets)
  foreach(name IN LISTS capyra_e2e_tests)
    add_test(NAME e2e.${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/${name}.sh)
    set_tests_properties(e2e.${name} PROPERTIES
      LABELS e2e TIMEOUT 120
      ENVIRONMENT "CAPYRA=$<TARGET_FILE:capyra>;DROP_TARGET=$<TARGET_FILE:capyra_drop_target>"
      SKIP_RETURN_CODE 77)
  endforeach()
  # The road of one capture under two window managers, whose focus and stacking differ.
  foreach(name IN ITEMS auto_title capture_comes_out_as_drawn main_window_after_capture capture_over_resting_thumbnail
                       thumbnail_without_compositor thumbnail_rests_under_screen_saver
                       thumbnail_above_other_windows)
    foreach(wm IN ITEMS jwm openbox)
      add_test(NAME e2e.${name}.${wm} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/${name}.sh ${wm})
      set_tests_properties(e2e.${name}.${wm} PROPERTIES
        LABELS e2e TIMEOUT 120
        ENVIRONMENT "CAPYRA=$<TARGET_FILE:capyra>"
        SKIP_RETURN_CODE 77)
    endforeach()
  endforeach()
  # The same first frame with a compositing manager running.
  add_test(NAME e2e.first_frame_matches_frozen_screen_composited
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/first_frame_matches_frozen_screen.sh composited)
  set_tests_properties(e2e.first_frame_matches_frozen_screen_composited PROPERTIES
    LABELS e2e TIMEOUT 120
    ENVIRONMENT "CAPYRA=$<TARGET_FILE:capyra>"
    SKIP_RETURN_CODE 77)
  add_test(NAME e2e.zoom_first_frame_is_the_screen_composited
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/zoom_first_frame_is_the_screen.sh composited)
  set_tests_properties(e2e.zoom_first_frame_is_the_screen_composited PROPERTIES
    LABELS e2e TIMEOUT 120
    ENVIRONMENT "CAPYRA=$<TARGET_FILE:capyra>"
    SKIP_RETURN_CODE 77)
  # Fifty captures through the soak's rotation in one run of the program: no crash, and no
  # growth in memory, descriptors, threads, segments or leftover files. The times are left
  # out: over so few captures on a shared machine they are noise.
  add_test(NAME e2e.soak_50 COMMAND bash ${CMAKE_SOURCE_DIR}/bench/soak.sh 50)
  set_tests_properties(e2e.soak_50 PROPERTIES
    LABELS e2e TIMEOUT 1200
    ENVIRONMENT "CAPYRA=$<TARGET_FILE:capyra>;DROP_TARGET=$<TARGET_FILE:capyra_drop_target>;SOAK_WM=jwm;SOAK_CHECK_TIMES=0")
endif()

# Layered forms on the desktop, driven by the platform tests' program.
if(TARGET capyra_tests_platform)
  add_test(NAME e2e.layered_window COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/layered_window.sh)
  set_tests_properties(e2e.layered_window PROPERTIES
    LABELS e2e TIMEOUT 180
    ENVIRONMENT "CAPYRA_TESTS_PLATFORM=$<TARGET_FILE:capyra_tests_platform>")
endif()

# A framework form in a real window, shown by a small program of its own.
if(TARGET capyra_platform)
  add_executable(capyra_wpform_window ${CMAKE_SOURCE_DIR}/tests/e2e/wpform_window.cpp)
  target_link_libraries(capyra_wpform_window PRIVATE capyra_platform)
  add_test(NAME e2e.wpform_window COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/wpform_window.sh)
  set_tests_properties(e2e.wpform_window PROPERTIES
    LABELS e2e TIMEOUT 120
    ENVIRONMENT "WPFORM_WINDOW=$<TARGET_FILE:capyra_wpform_window>"
    SKIP_RETURN_CODE 77)
endif()
