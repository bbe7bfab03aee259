# GoogleTest for both builds: the system package natively, its sources
# cross-compiled for Windows, whose test programs then run under Wine. Only a
# build with tests needs it.
option(BUILD_TESTING "Build the test programs (needs GoogleTest)" ON)
if(BUILD_TESTING)
  enable_testing()
  if(CMAKE_CROSSCOMPILING)
    set(TARNIK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
        "GoogleTest sources, cross-compiled for the Windows test programs")
    if(NOT EXISTS ${TARNIK_GTEST_SOURCE_DIR}/CMakeLists.txt)
      message(FATAL_ERROR "No GoogleTest sources in TARNIK_GTEST_SOURCE_DIR (${TARNIK_GTEST_SOURCE_DIR}): "
                          "install googletest (tools/setup does), point the variable at them, "
                          "or configure with -DBUILD_TESTING=OFF")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${TARNIK_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    # Each test program gets a Wine prefix of the build tree, made on first use.
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/tools/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
  else()
    find_package(GTest)
    if(NOT GTest_FOUND)
      message(FATAL_ERROR "GoogleTest not found: install libgtest-dev (tools/setup does), "
                          "set GTest_DIR, or configure with -DBUILD_TESTING=OFF")
    endif()
    include(GoogleTest)
  endif()
endif()

# The x86-64 builds choose at run time between code for AVX2 and code in
# 16-byte lanes; a test program can be linked a second time to run the latter.
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(TARNIK_TWO_LANE_WIDTHS ON)
endif()

# tarnik_register_test(<program> [<prefix of its case names>])
# Under Wine every start costs a moment, so a cross-compiled program is one
# CTest test; natively each case is its own.
function(tarnik_register_test name)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  elseif(ARGC GREATER 1)
    gtest_discover_tests(${name} TEST_PREFIX ${ARGV1} DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# tarnik_add_test(<name> SOURCES <files...> LIBS <targets...> [NARROW_LANES <name2>])
# One test program per subsystem. With NARROW_LANES, on x86-64 the same
# objects make a second program, <name2>, that runs the xml code in 16-byte
# lanes even where the processor has AVX2 (xml/tests/narrow_lanes.cpp).
# Without BUILD_TESTING it adds nothing.
function(tarnik_add_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "" "NARROW_LANES" "SOURCES;LIBS" ${ARGN})
  if(NOT T_NARROW_LANES OR NOT TARNIK_TWO_LANE_WIDTHS)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
    tarnik_register_test(${name})
    return()
  endif()
  # The cases are compiled once; each program links them.
  add_library(${name}_cases OBJECT ${T_SOURCES})
  target_link_libraries(${name}_cases PUBLIC ${T_LIBS} GTest::gtest)
  add_executable(${name} $<TARGET_OBJECTS:${name}_cases>)
  add_executable(${T_NARROW_LANES} $<TARGET_OBJECTS:${name}_cases> ${PROJECT_SOURCE_DIR}/xml/tests/narrow_lanes.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  target_link_libraries(${T_NARROW_LANES} PRIVATE ${T_LIBS} tarnik::xml GTest::gtest_main)
  tarnik_register_test(${name})
  tarnik_register_test(${T_NARROW_LANES} narrow_lanes.)
endfunction()
