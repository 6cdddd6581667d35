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

# The program's icon, drawn at every size the icon theme is given into the build's icons/
# folder. data/AppIcon256.png is the committed reference of the largest.
file(GLOB icon_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/icon/*.cpp ${CMAKE_SOURCE_DIR}/tools/icon/*.h)
add_executable(capyra_icon ${icon_sources})
target_link_libraries(capyra_icon PRIVATE capyra_core)
set_target_properties(capyra_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(CAPYRA_ICON_SIZES 16 24 32 48 64 128 256)
set(CAPYRA_ICON_PNGS)
foreach(size IN LISTS CAPYRA_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/capyra.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND capyra_icon ${size} ${png}
    DEPENDS capyra_icon ${icon_sources}
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND CAPYRA_ICON_PNGS ${png})
endforeach()

add_custom_target(capyra_artwork ALL DEPENDS ${CAPYRA_MASCOT_PNG} ${CAPYRA_ICON_PNGS})
if(TARGET capyra)
  add_dependencies(capyra capyra_artwork)
endif()
