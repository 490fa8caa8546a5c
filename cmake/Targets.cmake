# Helpers that give every layer the same shape: one static library per folder
# under src/, one GoogleTest binary per folder under tests/.

set(GAME_WARNINGS -Wall -Wextra)
if(GAME_WERROR)
  list(APPEND GAME_WARNINGS -Werror)
endif()

if(GAME_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The libFuzzer build (./fuzz, clang): every library carries the coverage
# the fuzzer steers by; only the fuzz targets link libFuzzer's main.
if(GAME_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# game_library(<name> [DEPS <targets>...])
# Builds src/<name>/**/*.cpp into the static library <name>.
function(game_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp ${PROJECT_SOURCE_DIR}/src/${name}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${GAME_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# game_tests(<name> [DEPS <targets>...])
# Builds tests/<name>/**/*.cpp into <name>_tests and registers its cases with CTest.
function(game_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${name}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name}_tests PRIVATE ${GAME_WARNINGS})
  # Where test data lives, as an absolute path (a compiler cache may turn
  # source paths into relative ones).
  target_compile_definitions(${name}_tests PRIVATE GAME_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name}_tests PRIVATE ${name} test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  # Named "<layer>.Suite.Case", so that `./test -R <layer>` runs a layer's tests.
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
                       WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "GAME_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()
