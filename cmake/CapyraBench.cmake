find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)

# Peers are linked into the benchmark only, never into the program.
file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(capyra_bench ${bench_sources})
target_link_libraries(capyra_bench PRIVATE capyra_core benchmark::benchmark)
target_compile_definitions(capyra_bench PRIVATE CAPYRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(capyra_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

pkg_check_modules(PIXMAN IMPORTED_TARGET pixman-1)
if(PIXMAN_FOUND)
  target_link_libraries(capyra_bench PRIVATE PkgConfig::PIXMAN)
  target_compile_definitions(capyra_bench PRIVATE CAPYRA_BENCH_PIXMAN=1)
endif()
find_package(OpenCV QUIET COMPONENTS core imgproc)
if(OpenCV_FOUND)
  target_include_directories(capyra_bench PRIVATE ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(capyra_bench PRIVATE ${OpenCV_LIBS})
  target_compile_definitions(capyra_bench PRIVATE CAPYRA_BENCH_OPENCV=1)
endif()

# Qt's text drawing is the peer of the text engine; Qt is linked into the benchmark only.
find_package(Qt6 QUIET COMPONENTS Gui)
if(Qt6Gui_FOUND)
  target_link_libraries(capyra_bench PRIVATE Qt6::Gui)
  target_compile_definitions(capyra_bench PRIVATE CAPYRA_BENCH_QT=1)
endif()
