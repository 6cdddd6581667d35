# The tools tests compare the committed artwork with what the tools draw in this build.
if(TARGET capyra_tests_tools AND TARGET capyra_artwork)
  add_dependencies(capyra_tests_tools capyra_artwork)
endif()
