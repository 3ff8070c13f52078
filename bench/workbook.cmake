pkg_check_modules(BENCH_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
game_bench(workbook DEPS engine_io PkgConfig::BENCH_XLSXWRITER)
