game_bench(equip_manager DEPS game_logic)
