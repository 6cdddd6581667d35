# Fuzzing: a separate clang build, its generated and kept corpora replayed and each target
# run briefly from them.
# Only from the plain build, so the sanitizer build does not repeat it.
if(NOT CAPYRA_SANITIZE AND NOT CAPYRA_TSAN)
  find_program(CAPYRA_CLANGXX clang++)
  if(CAPYRA_CLANGXX)
    add_test(NAME fuzz_readers COMMAND bash ${CMAKE_SOURCE_DIR}/tests/fuzz/run.sh 20)
    set_tests_properties(fuzz_readers PROPERTIES LABELS fuzz TIMEOUT 1200)
  endif()
endif()
