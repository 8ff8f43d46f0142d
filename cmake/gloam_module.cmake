# gloam_module(NAME DIR DEPS...): a static library of every .cpp in DIR, with the repository root
# on its include path, so that every include reads "engine/core/world.h".
function(gloam_module name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
