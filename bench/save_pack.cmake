game_bench(save_pack DEPS game_logic)
target_compile_definitions(bench_save_pack PRIVATE GAME_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
