# Sources are collected per folder so that adding a file needs no edit here.
# A file named *_avx2.cpp is compiled for AVX2 (+FMA); the code that calls it
# checks the processor at run time before using it.
function(capyra_collect_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    # A layer whose folder has no code yet contributes nothing.
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir})
      continue()
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  foreach(f IN LISTS result)
    if(f MATCHES "_avx2\\.cpp$")
      set_source_files_properties(${f} PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
