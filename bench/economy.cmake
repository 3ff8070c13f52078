game_bench(economy DEPS game_logic)
