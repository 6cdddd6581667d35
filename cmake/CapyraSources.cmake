# Sources are collected per folder so that adding a file needs no edit here.
#
# The vector kernels are written for x86-64 alone: every *_avx2.cpp is compiled for AVX2
# (+FMA), and the code that calls it checks the processor at run time before using it.
# The warp kernels keep each multiplication and addition apart (no fused multiply-add),
# so that every path rounds each step alike.
function(capyra_kernel_flags)
  foreach(f IN LISTS ARGN)
    set(options)
    if(f MATCHES "_avx2\\.cpp$")
      list(APPEND options -mavx2 -mfma)
    endif()
    if(f MATCHES "/WarpKernels[^/]*\\.cpp$")
      list(APPEND options -ffp-contract=off)
    endif()
    if(options)
      set_source_files_properties(${f} PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
  endforeach()
endfunction()

function(capyra_collect_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  capyra_kernel_flags(${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()
