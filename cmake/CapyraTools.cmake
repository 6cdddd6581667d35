# Tools that make the program's artwork. The mascot strip is drawn by our own vector
# facade into the build's data folder, beside the program, and redrawn whenever the tool
# changes; the build never writes into the source tree. data/Mascot.png in the source tree
# is the committed reference (a checkout has it without building); the tools tests check
# that it still matches what the tool draws.
file(GLOB mascot_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/mascot/*.cpp)
add_executable(capyra_mascot ${mascot_sources})
target_link_libraries(capyra_mascot PRIVATE capyra_core)
set_target_properties(capyra_mascot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(CAPYRA_MASCOT_PNG ${CMAKE_BINARY_DIR}/data/Mascot.png)
add_custom_command(
  OUTPUT ${CAPYRA_MASCOT_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
  COMMAND capyra_mascot ${CAPYRA_MASCOT_PNG}
  DEPENDS capyra_mascot ${mascot_sources}
  COMMENT "Drawing the mascot strip"
  VERBATIM)
add_custom_target(capyra_artwork ALL DEPENDS ${CAPYRA_MASCOT_PNG})
if(TARGET capyra)
  add_dependencies(capyra capyra_artwork)
  install(FILES ${CAPYRA_MASCOT_PNG} DESTINATION bin/data)
endif()
