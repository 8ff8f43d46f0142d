# gloam_module(NAME DIR DEPS...): a static library of every .cpp in DIR, with the repository root
# on its include path, so that every include reads "engine/core/world.h". The root is this project's
# own, so the repository can be embedded in another with add_subdirectory.
function(gloam_module name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC gloam_build_flags ${ARGN})
endfunction()
