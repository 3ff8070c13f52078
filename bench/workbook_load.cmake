game_bench(workbook_load DEPS game_logic)
# It loads the shipped game workbook as the build makes it.
add_dependencies(bench_workbook_load workbooks)
