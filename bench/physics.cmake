pkg_check_modules(BENCH_BULLET REQUIRED IMPORTED_TARGET bullet)
game_bench(physics DEPS engine_physics PkgConfig::BENCH_BULLET)
