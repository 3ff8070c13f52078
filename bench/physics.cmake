game_bench(physics DEPS engine_physics)
