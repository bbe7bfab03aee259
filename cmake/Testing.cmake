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

# tarnik_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One test program per subsystem. Under Wine every start costs a moment, so a
# cross-compiled program is one CTest test; natively each case is its own.
# Without BUILD_TESTING it adds nothing.
function(tarnik_add_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
