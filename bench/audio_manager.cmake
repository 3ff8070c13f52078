game_bench(audio_manager DEPS game_logic)
