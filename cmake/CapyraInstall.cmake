# What `cmake --install` puts where. The installed program finds its data in
# ../share/capyra/ beside itself (ProgramDataFolder in util/Folders), so the data keeps the
# layout it has beside the program in the build tree: the sounds at the top, the mascot
# and the program's own fonts in data/.
set(CAPYRA_RELEASE_DATE 2026-12-13)
set(CAPYRA_DEB_REVISION 1)
set(CAPYRA_DEB_VERSION ${PROJECT_VERSION}-${CAPYRA_DEB_REVISION})
find_program(CAPYRA_GZIP gzip REQUIRED)

install(TARGETS capyra RUNTIME DESTINATION bin)
install(FILES ${capyra_sounds} DESTINATION share/capyra)
install(FILES ${CAPYRA_MASCOT_PNG} DESTINATION share/capyra/data)
if(capyra_fonts)
  install(FILES ${capyra_fonts} DESTINATION share/capyra/data/fonts)
endif()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/capyra.desktop DESTINATION share/applications)
foreach(size IN LISTS CAPYRA_ICON_SIZES)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/capyra.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The version and the release date go into the metainfo, the manual page and the
# changelog. They are made when CMake configures, which it does again when a template
# changes. Manual pages and changelogs are installed compressed (gzip -n: no time stamp,
# so the same sources give the same package).
set(capyra_packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/org.capyra.Capyra.metainfo.xml.in
               ${capyra_packaging}/org.capyra.Capyra.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/capyra.1.in ${capyra_packaging}/capyra.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in ${capyra_packaging}/changelog.Debian @ONLY)
foreach(page IN ITEMS capyra.1 changelog.Debian)
  execute_process(COMMAND ${CAPYRA_GZIP} -9nkf ${capyra_packaging}/${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${capyra_packaging}/org.capyra.Capyra.metainfo.xml DESTINATION share/metainfo)
install(FILES ${capyra_packaging}/capyra.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${capyra_packaging}/changelog.Debian.gz
        DESTINATION share/doc/capyra)
