# The Qt program and its desktop layer. Only platform/ and app/ talk to Qt and X11.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport DBus)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CAPYRA_X11 REQUIRED IMPORTED_TARGET
  xcb xcb-shm xcb-xfixes xcb-randr xcb-render xcb-keysyms xcb-present xcb-screensaver libcanberra alsa dbus-1)

# The desktop layer: what the core asks of the desktop, done with Qt, X11 and xcb.
file(GLOB capyra_platform_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.h
  ${CMAKE_SOURCE_DIR}/platform/wayland/*.cpp ${CMAKE_SOURCE_DIR}/platform/wayland/*.h)
add_library(capyra_platform STATIC ${capyra_platform_sources})
set_target_properties(capyra_platform PROPERTIES AUTOMOC ON)
target_include_directories(capyra_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(capyra_platform PUBLIC capyra_core Qt6::PrintSupport Qt6::Widgets Qt6::Gui Qt6::DBus Qt6::Core
  PkgConfig::CAPYRA_X11)
include(${CMAKE_SOURCE_DIR}/cmake/CapyraWayland.cmake)

# The program shell on top of it: a library of its own, so that platform/ cannot reach up
# into app/ without the link failing.
file(GLOB capyra_app_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h)
list(FILTER capyra_app_sources EXCLUDE REGEX "/app/main\\.cpp$")
add_library(capyra_app STATIC ${capyra_app_sources})
set_target_properties(capyra_app PROPERTIES AUTOMOC ON)
target_link_libraries(capyra_app PUBLIC capyra_platform)

add_executable(capyra ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(capyra PRIVATE capyra_app)
set_target_properties(capyra PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The sound effects live next to the program, where it looks for them.
file(GLOB capyra_sounds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.wav)
foreach(wav IN LISTS capyra_sounds)
  get_filename_component(wav_name ${wav} NAME)
  configure_file(${wav} ${CMAKE_BINARY_DIR}/${wav_name} COPYONLY)
endforeach()
# The mascot strip is drawn into the data folder beside the program (CapyraTools.cmake).
# The program's own font files, searched after the system's (none are needed today).
file(GLOB capyra_fonts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/fonts/*.ttf ${CMAKE_SOURCE_DIR}/data/fonts/*.ttc
  ${CMAKE_SOURCE_DIR}/data/fonts/*.otf)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/data/fonts)
foreach(font IN LISTS capyra_fonts)
  get_filename_component(font_name ${font} NAME)
  configure_file(${font} ${CMAKE_BINARY_DIR}/data/fonts/${font_name} COPYONLY)
endforeach()

# Measures what the X server itself needs for one full-screen grab and one image put:
# the yardstick of the hot-key latency script in bench/.
add_executable(capyra_xlimit ${CMAKE_SOURCE_DIR}/tools/xlimit.cpp)
target_link_libraries(capyra_xlimit PRIVATE PkgConfig::CAPYRA_X11)
set_target_properties(capyra_xlimit PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
