# Shared helpers: one library per folder built from the folder's own sources, one test
# executable per tests/ folder.

# project_library(<target> [LIBS ...])  -- a static library from ./*.cpp of the calling folder.
function(project_library target)
  cmake_parse_arguments(PL "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${PL_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${PL_LIBS})
  endif()
endfunction()

# Extra warnings for the bit-exact physics code.
function(project_physics_warnings target)
  get_target_property(kind ${target} TYPE)
  if(NOT kind STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${target} PRIVATE -Wdouble-promotion -Wfloat-conversion)
  endif()
endfunction()

# project_test(<area> [LIBS ...])  -- <area>_tests from ./*.cpp, registered with CTest.
function(project_test area)
  cmake_parse_arguments(PT "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target ${area}_tests)
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${PT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${target} PRIVATE BC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "TZ=UTC;BC_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
