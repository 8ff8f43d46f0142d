# Bullet and Recast/Detour as Debian installs them. Bullet's own CMake config points at an include
# folder that does not exist, so it is found through pkg-config; Recast/Detour ships no config at all,
# so its headers (under recastnavigation/) and libraries are looked up directly.

pkg_check_modules(bullet REQUIRED IMPORTED_TARGET bullet)
if(NOT TARGET Bullet::Bullet)
  add_library(Bullet::Bullet INTERFACE IMPORTED)
  target_link_libraries(Bullet::Bullet INTERFACE PkgConfig::bullet)
endif()

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(part Recast Detour DetourCrowd)
  find_library(RECAST_${part}_LIBRARY ${part} REQUIRED)
  if(NOT TARGET Recast::${part})
    add_library(Recast::${part} UNKNOWN IMPORTED)
    set_target_properties(Recast::${part} PROPERTIES
      IMPORTED_LOCATION "${RECAST_${part}_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
  endif()
endforeach()
target_link_libraries(Recast::DetourCrowd INTERFACE Recast::Detour)
