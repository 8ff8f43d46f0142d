# gloam_precompile(TARGET HEADERS...): precompiles the named library headers for every source of
# TARGET, so that each of its sources does not parse them again. Only the few library headers that
# dominate the compile times are worth it; the engine's own headers change too often.
function(gloam_precompile target)
  if(NOT GLOAM_PCH)
    return()
  endif()
  list(TRANSFORM ARGN PREPEND "<")
  list(TRANSFORM ARGN APPEND ">")
  target_precompile_headers(${target} PRIVATE ${ARGN})
  # clang stamps the header's time into the PCH, which ccache cannot hash.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
