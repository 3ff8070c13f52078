game_bench(engine_frame DEPS engine_scene)
