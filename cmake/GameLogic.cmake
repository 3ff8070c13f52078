# The game's own code is one library: its subsystems call each other directly, so
# splitting them would only make link cycles.
set(GAME_LOGIC_DIRS core platform battle bag menu progression economy online)
# What the code module is built for: the launcher compares the descriptor it ships with.
set(GAME_HOTUPDATE_ABI "bagbattle-hotupdate-abi 1")
set(game_logic_srcs "")
foreach(dir ${GAME_LOGIC_DIRS})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND game_logic_srcs ${srcs})
endforeach()
if(game_logic_srcs)
  add_library(game_logic STATIC ${game_logic_srcs})
  target_include_directories(game_logic PUBLIC ${CMAKE_SOURCE_DIR})
  set_source_files_properties(${CMAKE_SOURCE_DIR}/core/global_setting.cpp PROPERTIES
    COMPILE_DEFINITIONS "GAME_HOTUPDATE_ABI=\"${GAME_HOTUPDATE_ABI}\"")
  target_link_libraries(game_logic PUBLIC engine)
else()
  add_library(game_logic INTERFACE)
  target_include_directories(game_logic INTERFACE ${CMAKE_SOURCE_DIR})
  target_link_libraries(game_logic INTERFACE engine)
endif()
