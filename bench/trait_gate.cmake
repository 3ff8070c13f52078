game_bench(trait_gate DEPS game_logic)
# It asks the gate about the shipped workbook's traits, as the build makes it.
add_dependencies(bench_trait_gate workbooks)
