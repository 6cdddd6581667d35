# Desktop tests of the Wayland platform: each script runs the real program against a
# headless compositor of its own (tests/wayland/lib.sh).
if(TARGET capyra)
  # The helper that gives the headless seat a pointer (hold_virtual_pointer.c).
  set(vp_xml ${CMAKE_SOURCE_DIR}/platform/wayland/protocols/wlr-virtual-pointer-unstable-v1.xml)
  set(vp_dir ${CMAKE_BINARY_DIR}/wayland-test-protocols)
  file(MAKE_DIRECTORY ${vp_dir})
  add_custom_command(
    OUTPUT ${vp_dir}/wlr-virtual-pointer-unstable-v1-client-protocol.h ${vp_dir}/wlr-virtual-pointer-unstable-v1-protocol.c
    COMMAND ${CAPYRA_WAYLAND_SCANNER} client-header ${vp_xml} ${vp_dir}/wlr-virtual-pointer-unstable-v1-client-protocol.h
    COMMAND ${CAPYRA_WAYLAND_SCANNER} private-code ${vp_xml} ${vp_dir}/wlr-virtual-pointer-unstable-v1-protocol.c
    DEPENDS ${vp_xml}
    VERBATIM)
  add_executable(capyra_hold_virtual_pointer ${CMAKE_SOURCE_DIR}/tests/wayland/hold_virtual_pointer.c
    ${vp_dir}/wlr-virtual-pointer-unstable-v1-client-protocol.h ${vp_dir}/wlr-virtual-pointer-unstable-v1-protocol.c)
  target_include_directories(capyra_hold_virtual_pointer PRIVATE ${vp_dir})
  target_link_libraries(capyra_hold_virtual_pointer PRIVATE PkgConfig::CAPYRA_WAYLAND)

  # The drop target of the drag-out test (wl_drop_target.c), an xdg_toplevel of its own.
  set(xdg_xml ${CAPYRA_WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml)
  add_custom_command(
    OUTPUT ${vp_dir}/xdg-shell-client-protocol.h ${vp_dir}/xdg-shell-protocol.c
    COMMAND ${CAPYRA_WAYLAND_SCANNER} client-header ${xdg_xml} ${vp_dir}/xdg-shell-client-protocol.h
    COMMAND ${CAPYRA_WAYLAND_SCANNER} private-code ${xdg_xml} ${vp_dir}/xdg-shell-protocol.c
    DEPENDS ${xdg_xml}
    VERBATIM)
  add_executable(capyra_wl_drop_target ${CMAKE_SOURCE_DIR}/tests/wayland/wl_drop_target.c
    ${vp_dir}/xdg-shell-client-protocol.h ${vp_dir}/xdg-shell-protocol.c)
  target_include_directories(capyra_wl_drop_target PRIVATE ${vp_dir})
  target_link_libraries(capyra_wl_drop_target PRIVATE PkgConfig::CAPYRA_WAYLAND)

  foreach(name IN ITEMS full_matches_grim two_outputs scaled_output messages overlay_capture thumbnail overlay_two_outputs overlay_scaled_output clipboard window_in_front
      thumbnail_drag_out thumbnail_menu turned_outputs thumbnail_scaled lasso)
    add_test(NAME e2e.wayland.${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wayland/${name}.sh)
    set_tests_properties(e2e.wayland.${name} PROPERTIES
      LABELS e2e TIMEOUT 120
      ENVIRONMENT "CAPYRA=$<TARGET_FILE:capyra>;CAPYRA_HOLD_POINTER=$<TARGET_FILE:capyra_hold_virtual_pointer>;CAPYRA_WL_DROP_TARGET=$<TARGET_FILE:capyra_wl_drop_target>"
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
