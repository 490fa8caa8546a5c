# The fuzz targets: one body a target (tests/<layer>/*_fuzz_body.cpp), fed by
# libFuzzer in the fuzz build (./fuzz, clang, GAME_FUZZ) and, in the test
# build, by a replay runner that feeds it every file of the target's
# tests/<layer>/fuzz/<target>/seeds and regressions (CTest "fuzz_replay.<target>").

set(GAME_FUZZ_LIST "")

# game_fuzz_target(<name> LAYER <layer> MAX_LEN <bytes> BODY <function> HEADER <file>
#                  SOURCES <files...> DEPS <targets...>)
function(game_fuzz_target name)
  cmake_parse_arguments(ARG "" "LAYER;MAX_LEN;BODY;HEADER" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET ${ARG_LAYER})
    return()
  endif()
  set(folder ${PROJECT_SOURCE_DIR}/tests/${ARG_LAYER}/fuzz/${name})
  list(TRANSFORM ARG_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/tests/)
  if(GAME_FUZZ)
    set(exe ${name}_fuzz)
    add_executable(${exe} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_entry.cc ${ARG_SOURCES})
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
  else()
    set(exe ${name}_replay)
    add_executable(${exe} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_entry.cc
                          ${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cc ${ARG_SOURCES})
    add_test(NAME fuzz_replay.${name} COMMAND ${exe} ${folder}/seeds ${folder}/regressions)
    set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "GAME_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  endif()
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${exe} PRIVATE GAME_FUZZ_HEADER="${ARG_HEADER}" GAME_FUZZ_BODY=${ARG_BODY}
                                            GAME_FUZZ_MAX_LEN=${ARG_MAX_LEN})
  target_compile_options(${exe} PRIVATE ${GAME_WARNINGS})
  target_link_libraries(${exe} PRIVATE ${ARG_LAYER} ${ARG_DEPS})
  set(GAME_FUZZ_LIST "${GAME_FUZZ_LIST}${name} ${ARG_LAYER} ${ARG_MAX_LEN}\n" PARENT_SCOPE)
endfunction()

game_fuzz_target(script_source LAYER script MAX_LEN 4096
  BODY script_test::fuzzScriptBytes HEADER script/parser_fuzz_body.h SOURCES script/parser_fuzz_body.cpp)
game_fuzz_target(catalogue LAYER content MAX_LEN 16384
  BODY content_test::fuzzCatalogueBytes HEADER content/catalogue_fuzz_body.h SOURCES content/catalogue_fuzz_body.cpp)
game_fuzz_target(bundle LAYER content MAX_LEN 65536
  BODY content_test::fuzzBundle HEADER content/bundle_fuzz_body.h SOURCES content/bundle_fuzz_body.cpp)
game_fuzz_target(scene_file LAYER engine MAX_LEN 16384
  BODY engine_test::fuzzSceneFile HEADER engine/fuzz_bodies.h SOURCES engine/scene_file_fuzz_body.cpp)
game_fuzz_target(image LAYER engine MAX_LEN 65536
  BODY engine_test::fuzzImage HEADER engine/fuzz_bodies.h SOURCES engine/image_fuzz_body.cpp)
game_fuzz_target(obj_model LAYER engine MAX_LEN 16384
  BODY engine_test::fuzzObjModel HEADER engine/fuzz_bodies.h SOURCES engine/obj_model_fuzz_body.cpp)
game_fuzz_target(http_reply LAYER engine MAX_LEN 8192
  BODY engine_test::fuzzHttpReply HEADER engine/fuzz_bodies.h SOURCES engine/http_reply_fuzz_body.cpp)
game_fuzz_target(prefs_value LAYER engine MAX_LEN 4096
  BODY engine_test::fuzzPrefsValue HEADER engine/fuzz_bodies.h SOURCES engine/prefs_value_fuzz_body.cpp)
game_fuzz_target(input_file LAYER ui MAX_LEN 8192
  BODY ui_test::fuzzInputFile HEADER ui/input_file_fuzz_body.h SOURCES ui/input_file_fuzz_body.cpp)
game_fuzz_target(base_save LAYER survival MAX_LEN 65536
  BODY survival_test::fuzzBaseSave HEADER survival/base_save_fuzz_body.h SOURCES survival/base_save_fuzz_body.cpp)
game_fuzz_target(game_state LAYER net MAX_LEN 4096
  BODY net_test::fuzzGameState HEADER net/net_fuzz_body.h SOURCES net/net_fuzz_body.cpp)
game_fuzz_target(master_reply LAYER net MAX_LEN 16384
  BODY net_test::fuzzMasterReply HEADER net/master_reply_fuzz_body.h SOURCES net/master_reply_fuzz_body.cpp)

# What ./fuzz reads: one line a target, "name layer max_len".
file(WRITE ${PROJECT_BINARY_DIR}/fuzz_targets.txt "${GAME_FUZZ_LIST}")
