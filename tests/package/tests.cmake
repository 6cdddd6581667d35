# The Debian package: made by CPack from this build, checked, unpacked and run.
if(TARGET capyra)
  add_test(NAME package.deb COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/deb_package.sh)
  set_tests_properties(package.deb PROPERTIES
    LABELS package TIMEOUT 600
    ENVIRONMENT "CAPYRA_BUILD_DIR=${CMAKE_BINARY_DIR};CAPYRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};CAPYRA_DEB_VERSION=${CAPYRA_DEB_VERSION}"
    SKIP_RETURN_CODE 77)
endif()
