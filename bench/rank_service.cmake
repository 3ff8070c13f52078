game_bench(rank_service DEPS game_services_lib PkgConfig::SERVICES_LIBS)
