game_bench(dc_modifiers DEPS game_logic)
# It asks the shipped workbook's modifiers, as the build makes it.
add_dependencies(bench_dc_modifiers workbooks)
