game_bench(tweens DEPS engine_motion engine_ui engine_scene)
