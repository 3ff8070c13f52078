# One static library per source folder: every .cpp below it, public headers
# reached from the repository root (#include "engine/scene/object.h").
function(game_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# The shared main of every test program (a user data folder of its own per run).
function(game_test_main)
  if(NOT TARGET game_test_main)
    add_library(game_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
    target_link_libraries(game_test_main PUBLIC GTest::gtest)
  endif()
endfunction()

# One GoogleTest program per test folder: every .cpp in it.
function(game_test name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(srcs)
    game_test_main()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${T_DEPS} game_test_main GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE GAME_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
      GAME_SOURCE_ASSETS="${GAME_SOURCE_ASSETS}" GAME_BUILT_ASSETS="${GAME_BUILT_ASSETS}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
