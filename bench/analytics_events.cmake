game_bench(analytics_events DEPS game_logic)
