# The programs call the lib built-ins, and the Lua forms of the programs sit
# in lua/ beside this file.
target_link_libraries(${bench_target} PRIVATE script_api)
target_compile_definitions(${bench_target} PRIVATE BENCH_SCRIPT_DIR="${CMAKE_CURRENT_LIST_DIR}")
