# Headless driver scripts: each tests/scripts/*.script runs in the game binary with
# a user data folder of its own. A first line "# exit: N" names the status the
# script must end with (default 0).
# Test workbooks: the shipped sheets with a few edits, built next to the scripts' runs
# and reached by them as built_data/<name>.
set(test_built_data ${CMAKE_CURRENT_BINARY_DIR}/built_data)
set(test_workbooks)
foreach(name
    waves_workbook
    hero_workbook
    offers_workbook
    traits_workbook
    ring_workbook
    loss_workbook
    revive_workbook
    stats_workbook
    shop_workbook
    nation_workbook
    nation_loss_workbook
    modes_workbook
)
  set(edits ${CMAKE_CURRENT_SOURCE_DIR}/data/${name}/edits.txt)
  set(sheets ${test_built_data}/${name}/sheets/GameData_fuli)
  set(out ${test_built_data}/${name}/GameData_fuli.xlsx)
  file(GLOB shipped_sheets CONFIGURE_DEPENDS ${GAME_SOURCE_ASSETS}/workbook/GameData_fuli/*.csv)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DSHEETS=${GAME_SOURCE_ASSETS}/workbook/GameData_fuli
            -DEDITS=${edits} -DOUT=${sheets} -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/make_test_workbook.cmake
    COMMAND workbook_build ${sheets} ${out}
    DEPENDS workbook_build ${edits} ${shipped_sheets} ${CMAKE_CURRENT_SOURCE_DIR}/scripts/make_test_workbook.cmake
    COMMENT "Building test workbook ${name}"
    VERBATIM)
  list(APPEND test_workbooks ${out})
endforeach()
add_custom_target(test_workbooks ALL DEPENDS ${test_workbooks})

file(GLOB driver_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.script)
foreach(script ${driver_scripts})
  get_filename_component(sname ${script} NAME_WE)
  add_test(NAME script.${sname}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/run_script.sh $<TARGET_FILE:game> ${script}
            ${CMAKE_CURRENT_BINARY_DIR}/script_runs/${sname} ${test_built_data})
  set_tests_properties(script.${sname} PROPERTIES TIMEOUT 300)
endforeach()
add_test(NAME script.headless_temp_folder
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/headless_temp_folder.sh $<TARGET_FILE:game>
          ${CMAKE_CURRENT_BINARY_DIR}/script_runs/headless_temp_folder)
add_test(NAME script.driver_bounds
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/driver_bounds.sh $<TARGET_FILE:game>
          ${CMAKE_CURRENT_BINARY_DIR}/script_runs/driver_bounds)
set_tests_properties(script.driver_bounds PROPERTIES TIMEOUT 300)
