# The layering check that the build runs over engine/ (cmake/CheckLayers.cmake), run
# here over small trees: each wrong include is refused with its file and rule, and a
# tree that keeps the layers passes.
set(layer_cases
  "base_to_scene|engine/base/uses_scene.h: #include \"engine/scene/game_object.h\": engine/base includes only engine/base"
  "scene_to_ui|engine/scene/uses_widget.h: #include \"engine/ui/text.h\": engine/scene includes only engine/base and engine/scene"
  "engine_to_game|engine/ui/uses_game.h: #include \"core/save.h\": the engine includes no game header")
foreach(entry ${layer_cases})
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} tree)
  math(EXPR from "${bar} + 1")
  string(SUBSTRING "${entry}" ${from} -1 expected)
  string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" expected "${expected}")
  add_test(NAME EngineLayers.Refuses.${tree}
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/tests/data/layers/${tree}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  set_tests_properties(EngineLayers.Refuses.${tree} PROPERTIES
    PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
add_test(NAME EngineLayers.PassesATreeThatKeepsThem
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/tests/data/layers/clean
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
