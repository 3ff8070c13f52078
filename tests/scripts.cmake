# Headless driver scripts: each tests/scripts/*.script runs in the game binary with
# a user data folder of its own. A first line "# exit: N" names the status the
# script must end with (default 0).
file(GLOB driver_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.script)
foreach(script ${driver_scripts})
  get_filename_component(sname ${script} NAME_WE)
  add_test(NAME script.${sname}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/run_script.sh $<TARGET_FILE:game> ${script}
            ${CMAKE_CURRENT_BINARY_DIR}/script_runs/${sname})
  set_tests_properties(script.${sname} PROPERTIES TIMEOUT 300)
endforeach()
add_test(NAME script.headless_temp_folder
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/headless_temp_folder.sh $<TARGET_FILE:game>
          ${CMAKE_CURRENT_BINARY_DIR}/script_runs/headless_temp_folder)
add_test(NAME script.driver_bounds
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/driver_bounds.sh $<TARGET_FILE:game>
          ${CMAKE_CURRENT_BINARY_DIR}/script_runs/driver_bounds)
set_tests_properties(script.driver_bounds PROPERTIES TIMEOUT 300)
