# System libraries, all installed by scripts/setup from Debian packages.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(pugixml REQUIRED)
# libzip's CMake config on Debian 12 wants its command-line tools; pkg-config does not.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(tinyobjloader REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Unicode case mapping for script texts, without the process locale.
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)

# glm ships a CMake config on Debian 12; fall back to the header path.
find_package(glm CONFIG QUIET)
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
endif()

# Recast/Detour ship plain libraries and headers under /usr/include/recastnavigation.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation recast)
find_library(RECAST_LIB Recast)
find_library(DETOUR_LIB Detour)
find_library(DETOUR_TILECACHE_LIB DetourTileCache)
find_library(DETOUR_CROWD_LIB DetourCrowd)
if(NOT RECAST_INCLUDE_DIR OR NOT RECAST_LIB OR NOT DETOUR_LIB)
  message(FATAL_ERROR "Recast/Detour not found: run scripts/setup")
endif()
add_library(recastnav INTERFACE)
target_include_directories(recastnav SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recastnav INTERFACE ${RECAST_LIB} ${DETOUR_LIB} ${DETOUR_TILECACHE_LIB} ${DETOUR_CROWD_LIB})
