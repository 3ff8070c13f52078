# Code modules the launcher must refuse, each a small shared library under the raw
# file name of the code package (dll_HotUpdate.dll): one whose entry was built for
# another ABI, one without the entry, and a file that is no library at all.
set(test_modules ${CMAKE_CURRENT_BINARY_DIR}/modules)
add_library(hotupdate_other_abi MODULE ${CMAKE_SOURCE_DIR}/core/hot_update_entry.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/modules/other_abi_game.cpp)
# Its own copy of the entry's source, compiled for another ABI.
set_source_files_properties(${CMAKE_SOURCE_DIR}/core/hot_update_entry.cpp
  PROPERTIES
  COMPILE_DEFINITIONS "GAME_HOTUPDATE_ABI=\"${GAME_HOTUPDATE_ABI} (another build)\"")
target_include_directories(hotupdate_other_abi PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(hotupdate_other_abi PRIVATE nlohmann_json::nlohmann_json)
target_link_options(hotupdate_other_abi PRIVATE "LINKER:--version-script=${GAME_MODULE_VERSION_SCRIPT}")
add_library(hotupdate_no_entry MODULE ${CMAKE_CURRENT_SOURCE_DIR}/app/modules/no_entry.cpp)
target_compile_definitions(hotupdate_no_entry PRIVATE GAME_HOTUPDATE_ABI="${GAME_HOTUPDATE_ABI}")
set_target_properties(hotupdate_other_abi hotupdate_no_entry PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${test_modules})

# Their delivery folders (after scripts.cmake, whose names they use): the shipped asset
# package, and a code package whose module, signed as it is, the launcher must refuse.
set(refused_module_folders "")
foreach(kind other_abi no_entry not_a_library)
  set(module_dir ${test_modules}/${kind})
  if(kind STREQUAL "not_a_library")
    set(module_source ${launcher_data}/v2/dll_HotUpdate.dll)
  else()
    set(module_source $<TARGET_FILE:hotupdate_${kind}>)
  endif()
  set(folder ${test_built_data}/cdn_module_${kind})
  add_custom_command(
    OUTPUT ${folder}/${code_path}/dllPackage.version
    COMMAND ${CMAKE_COMMAND} -E make_directory ${module_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${module_source} ${module_dir}/dll_HotUpdate.dll
    COMMAND package_build pack DefaultPackage 1 ${update_key} ${fixture_scratch}/${kind}_a
            ${folder}/${asset_path} ${scene_items}
    COMMAND package_build pack dllPackage 2 ${update_key} ${fixture_scratch}/${kind}_b
            ${folder}/${code_path} ${module_dir}/dll_HotUpdate.dll
            ${CMAKE_BINARY_DIR}/module_files/dll_HotUpdate.abi
    DEPENDS package_build ${scene_files} ${launcher_data}/v2/dll_HotUpdate.dll
            hotupdate_other_abi hotupdate_no_entry
    COMMENT "Building the delivery folder of a refused code module (${kind})"
    VERBATIM)
  list(APPEND refused_module_folders ${folder}/${code_path}/dllPackage.version)
endforeach()
add_custom_target(refused_module_fixtures ALL DEPENDS ${refused_module_folders})
add_dependencies(refused_module_fixtures content_packages)
