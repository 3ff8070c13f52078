# The game's own code, compiled once and linked twice: into the executable (the
# editor simulation runs that copy) and into the code module "HotUpdate" that the
# launcher loads. Its subsystems call each other directly, so it is one library;
# splitting it would only make link cycles.
#
#   game_platform  the platform layer (store services, login, analytics): executable only
#   game_objects   the game's sources, position-independent, compiled once
#   game_logic     those objects as the executable's linked-in copy (and the tests')
#   HotUpdate      those objects as the code module: no engine, no platform layer of
#                  its own (it binds to the executable's), one exported entry
#   game_launcher  the launcher and the module loader: executable only
set(GAME_LOGIC_DIRS core battle bag menu progression economy online app/checks)
# What the code module is built for: the entry refuses an executable built otherwise,
# and the launcher compares the descriptor the code package ships with its own.
if(GAME_SANITIZE)
  set(game_abi_variant "sanitized")
elseif(GAME_FUZZ)
  set(game_abi_variant "fuzz")
else()
  set(game_abi_variant "plain")
endif()
set(GAME_HOTUPDATE_ABI
  "bagbattle-hotupdate-abi 2 ${CMAKE_CXX_COMPILER_ID}-${CMAKE_CXX_COMPILER_VERSION} ${game_abi_variant}")
set(GAME_LAUNCHER_SRCS
  core/load_assets.cpp core/load_dll.cpp core/game_start_manager.cpp core/global_setting.cpp
  core/launcher_folders.cpp core/register_launcher.cpp core/game_host.cpp
  core/hot_update_module.cpp)
set(GAME_MODULE_ENTRY ${CMAKE_SOURCE_DIR}/core/hot_update_entry.cpp)
list(TRANSFORM GAME_LAUNCHER_SRCS PREPEND ${CMAKE_SOURCE_DIR}/)
set_source_files_properties(${CMAKE_SOURCE_DIR}/core/global_setting.cpp ${GAME_MODULE_ENTRY}
  PROPERTIES COMPILE_DEFINITIONS "GAME_HOTUPDATE_ABI=\"${GAME_HOTUPDATE_ABI}\"")

set(game_logic_srcs "")
foreach(dir ${GAME_LOGIC_DIRS})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND game_logic_srcs ${srcs})
endforeach()
list(REMOVE_ITEM game_logic_srcs ${GAME_LAUNCHER_SRCS} ${GAME_MODULE_ENTRY})

game_module(game_platform platform DEPS engine)

add_library(game_objects OBJECT ${game_logic_srcs})
# Position-independent for the module.
set_target_properties(game_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(game_objects PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_objects PUBLIC engine game_platform)

add_library(game_logic STATIC $<TARGET_OBJECTS:game_objects>)
target_include_directories(game_logic PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_logic PUBLIC engine game_platform)

# The module: every symbol hidden and bound inside it (the version script) but the
# entry; what it does not define, the engine and the platform layer, it finds in the
# executable that loads it. (The engine keeps no state inline in its headers, which
# would make a second copy in the module: tests/app/module_symbols.sh checks.)
add_library(HotUpdate MODULE $<TARGET_OBJECTS:game_objects> ${GAME_MODULE_ENTRY})
target_include_directories(HotUpdate PRIVATE ${CMAKE_SOURCE_DIR}
  $<TARGET_PROPERTY:engine_base,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(HotUpdate PRIVATE nlohmann_json::nlohmann_json Threads::Threads)
set(GAME_MODULE_VERSION_SCRIPT ${CMAKE_SOURCE_DIR}/cmake/hotupdate.map)
target_link_options(HotUpdate PRIVATE "LINKER:--version-script=${GAME_MODULE_VERSION_SCRIPT}"
  "LINKER:-Bsymbolic" "LINKER:-z,now")
set_target_properties(HotUpdate PROPERTIES PREFIX "" SUFFIX ".so"
  LINK_DEPENDS ${GAME_MODULE_VERSION_SCRIPT})

add_library(game_launcher STATIC ${GAME_LAUNCHER_SRCS})
target_include_directories(game_launcher PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_launcher PUBLIC game_logic engine ${CMAKE_DL_LIBS})

# An executable that loads the module: it exports its symbols, and holds every member
# of the engine's and the platform layer's libraries, so that each symbol the module
# needs is there even when the executable itself does not call it.
function(game_hosts_module target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  set(archives "")
  foreach(lib engine_base engine_scene engine_io engine_physics engine_ui engine_motion
              engine_audio game_platform)
    list(APPEND archives $<TARGET_FILE:${lib}>)
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives}
    "LINKER:--no-whole-archive")
  target_link_libraries(${target} PRIVATE game_launcher)
  add_dependencies(${target} HotUpdate)
endfunction()
