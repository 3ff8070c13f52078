game_bench(battle_frame DEPS app_shell)
add_dependencies(bench_battle_frame workbooks)
