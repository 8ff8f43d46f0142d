# Configures the outside project of this folder, which embeds the repository with add_subdirectory,
# and checks the commands Ninja would run: the host executable compiles against the repository's
# headers and compiles and links with the sanitizers the engine was configured with, the engine's
# own paths point into the repository (not into the host), and no test or benchmark is built.
# Configure only: nothing is compiled.
#   cmake -DGLOAM_ROOT=... -DEMBED_BINARY=... [-DEMBED_CXX=...] -P check_embed.cmake
foreach(var GLOAM_ROOT EMBED_BINARY)
  if(NOT ${var})
    message(FATAL_ERROR "check_embed: set ${var}")
  endif()
endforeach()

file(REMOVE_RECURSE ${EMBED_BINARY})
set(args -S ${CMAKE_CURRENT_LIST_DIR} -B ${EMBED_BINARY} -G Ninja -DGLOAM_ROOT=${GLOAM_ROOT}
         -DGLOAM_SANITIZE=ON -DGLOAM_TESTS=OFF -DGLOAM_BENCH=OFF)
if(EMBED_CXX)
  list(APPEND args -DCMAKE_CXX_COMPILER=${EMBED_CXX})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check_embed: configuring the host project failed:\n${out}\n${err}")
endif()

file(READ ${EMBED_BINARY}/build.ninja ninja)
set(failures "")

# The build statement of one output with its indented variables (FLAGS, DEFINES, LINK_FLAGS...).
function(build_statement output result)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${output}")
  string(REGEX MATCH "\nbuild ${pattern}:[^\n]*\n(  [^\n]*\n)*" block "${ninja}")
  if(block STREQUAL "")
    list(APPEND failures "no build statement for ${output}")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
  set(${result} "${block}" PARENT_SCOPE)
endfunction()

function(expect block what text)
  string(FIND "${block}" "${text}" at)
  if(at EQUAL -1)
    list(APPEND failures "${what} lacks ${text}")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

build_statement("CMakeFiles/host.dir/host.cpp.o" host_compile)
build_statement("host" host_link)
build_statement("gloam/app/CMakeFiles/gloam_app.dir/cli.cpp.o" cli_compile)

expect("${host_compile}" "the host's compile command" "-fsanitize=address,undefined")
expect("${host_compile}" "the host's compile command" "-I${GLOAM_ROOT}")
expect("${host_compile}" "the host's compile command" "++20")
expect("${host_link}" "the host's link command" "-fsanitize=address,undefined")
expect("${cli_compile}" "the engine's compile command" "${GLOAM_ROOT}/content")

foreach(target gloam_tests gloam_bench)
  string(FIND "${ninja}" "${target}" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "${target} is configured although it was turned off")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " lines)
  message(FATAL_ERROR "check_embed: the embedded build is wrong:\n  ${lines}")
endif()
message(STATUS "check_embed: the host project embeds the repository with its sanitizer flags")
