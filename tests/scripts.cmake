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

# Delivery folders for the launcher's scripts, signed with the build's development key:
# a newer asset package with another loading scene and one file more, one whose
# delivered loading scene lacks its bundle header, one without a loading scene, a code
# package whose module does not match its manifest, and one whose manifest carries
# another manifest's signature.
set(launcher_data ${CMAKE_CURRENT_SOURCE_DIR}/data/launcher)
set(update_key ${CMAKE_BINARY_DIR}/update_keys/update_signing.pem)
set(scene_root ${GAME_SOURCE_ASSETS}/scenes)
set(scene_items --scene-root ${scene_root} --scene ${scene_root}/Scenes_LoadScene.json
                --scene ${scene_root}/MainScene.json)
set(changed_scene_items --scene-root ${scene_root} --scene ${launcher_data}/v2/Scenes_LoadScene.json
                        --scene ${scene_root}/MainScene.json)
file(GLOB_RECURSE scene_files CONFIGURE_DEPENDS ${scene_root}/*.json)
set(module_files ${CMAKE_BINARY_DIR}/module_files/dll_HotUpdate.dll ${CMAKE_BINARY_DIR}/module_files/dll_HotUpdate.abi)
set(fixture_scratch ${test_built_data}/package_scratch)
set(asset_path RWCDN/Android_TapTap/V1.0.0Online/assets)
set(code_path CDN/Android/V1.0.0Online/dll)
add_custom_command(
  OUTPUT ${test_built_data}/cdn_changed/${asset_path}/DefaultPackage.version
         ${test_built_data}/cdn_bad_header/${asset_path}/DefaultPackage.version
         ${test_built_data}/cdn_no_loading_scene/${asset_path}/DefaultPackage.version
         ${test_built_data}/cdn_bad_module/${code_path}/dllPackage.version
         ${test_built_data}/cdn_bad_signature/${code_path}/dllPackage.version
  COMMAND package_build pack DefaultPackage 2 ${update_key} ${fixture_scratch}/a
          ${test_built_data}/cdn_changed/${asset_path} ${changed_scene_items} ${launcher_data}/news.txt
  COMMAND package_build pack dllPackage 1 ${update_key} ${fixture_scratch}/b
          ${test_built_data}/cdn_changed/${code_path} ${module_files}
  COMMAND package_build pack DefaultPackage 2 ${update_key} ${fixture_scratch}/g
          ${test_built_data}/cdn_bad_header/${asset_path} ${changed_scene_items}
  COMMAND ${CMAKE_COMMAND} -E copy ${fixture_scratch}/g/Scenes_LoadScene.bundle
          ${test_built_data}/cdn_bad_header/${asset_path}/Scenes_LoadScene.bundle
  COMMAND package_build pack dllPackage 1 ${update_key} ${fixture_scratch}/h
          ${test_built_data}/cdn_bad_header/${code_path} ${module_files}
  COMMAND package_build pack DefaultPackage 2 ${update_key} ${fixture_scratch}/i
          ${test_built_data}/cdn_no_loading_scene/${asset_path} --scene ${scene_root}/MainScene.json
  COMMAND package_build pack dllPackage 1 ${update_key} ${fixture_scratch}/j
          ${test_built_data}/cdn_no_loading_scene/${code_path} ${module_files}
  COMMAND package_build pack DefaultPackage 1 ${update_key} ${fixture_scratch}/c
          ${test_built_data}/cdn_bad_module/${asset_path} ${scene_items}
  COMMAND package_build pack dllPackage 2 ${update_key} ${fixture_scratch}/d
          ${test_built_data}/cdn_bad_module/${code_path} ${launcher_data}/v2/dll_HotUpdate.dll
          ${CMAKE_BINARY_DIR}/module_files/dll_HotUpdate.abi
  COMMAND ${CMAKE_COMMAND} -E copy ${launcher_data}/forged_module.dll
          ${test_built_data}/cdn_bad_module/${code_path}/dll_HotUpdate.dll
  COMMAND package_build pack DefaultPackage 1 ${update_key} ${fixture_scratch}/e
          ${test_built_data}/cdn_bad_signature/${asset_path} ${scene_items}
  COMMAND package_build pack dllPackage 2 ${update_key} ${fixture_scratch}/f
          ${test_built_data}/cdn_bad_signature/${code_path} ${module_files}
  COMMAND ${CMAKE_COMMAND} -E copy ${test_built_data}/cdn_bad_signature/${asset_path}/DefaultPackage_1.sig
          ${test_built_data}/cdn_bad_signature/${code_path}/dllPackage_2.sig
  DEPENDS package_build ${scene_files} ${launcher_data}/v2/Scenes_LoadScene.json
          ${launcher_data}/news.txt ${launcher_data}/forged_module.dll
          ${launcher_data}/v2/dll_HotUpdate.dll ${module_files}
  COMMENT "Building the launcher's test delivery folders"
  VERBATIM)
add_custom_target(launcher_fixtures ALL DEPENDS
  ${test_built_data}/cdn_changed/${asset_path}/DefaultPackage.version
  ${test_built_data}/cdn_bad_header/${asset_path}/DefaultPackage.version
  ${test_built_data}/cdn_no_loading_scene/${asset_path}/DefaultPackage.version
  ${test_built_data}/cdn_bad_module/${code_path}/dllPackage.version
  ${test_built_data}/cdn_bad_signature/${code_path}/dllPackage.version)
add_dependencies(launcher_fixtures content_packages)
