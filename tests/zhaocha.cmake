# The spot-the-difference tests read the picture pairs the build draws.
add_dependencies(test_economy zhaocha_sprites)
