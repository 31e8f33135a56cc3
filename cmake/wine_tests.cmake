# The Windows build under Wine: removecb.exe and the programs of its tests
# cross-compiled into build/windows, and the tests that run them in Wine
# prefixes of their own under Xvfb. Once in the test command: not in the
# sanitizer build, which would only run the same Windows programs again.
option(REMOVECB_WINE_TESTS "Build the Windows program and test it under Wine" ON)
find_program(WINE_PROGRAM wine)
find_program(WINESERVER_PROGRAM wineserver)
find_program(XVFB_PROGRAM Xvfb)
find_program(MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
if(NOT REMOVECB_WINE_TESTS OR REMOVECB_SANITIZE)
  return()
endif()
if(NOT WINE_PROGRAM OR NOT WINESERVER_PROGRAM OR NOT XVFB_PROGRAM OR NOT MINGW_CXX)
  message(WARNING "No tests under Wine: wine, wineserver, Xvfb or mingw-w64 is missing (scripts/setup installs them)")
  return()
endif()

include(ExternalProject)
set(WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows)
ExternalProject_Add(windows_program
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${WINDOWS_BUILD_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
             -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREMOVECB_TESTS=ON -DREMOVECB_WERROR=${REMOVECB_WERROR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

set(WINE_DIR ${CMAKE_BINARY_DIR}/wine)
file(GLOB WINE_TEST_SOURCES CONFIGURE_DEPENDS tests/wine/*.cpp)
add_executable(removecb_wine_tests ${WINE_TEST_SOURCES})
target_link_libraries(removecb_wine_tests PRIVATE test_support GTest::gtest_main)
target_compile_definitions(removecb_wine_tests PRIVATE
  WINDOWS_BUILD_DIR="${WINDOWS_BUILD_DIR}" PRISTINE_PREFIX="${WINE_DIR}/pristine" WINE_HOME="${WINE_DIR}/home")
add_dependencies(removecb_wine_tests windows_program)

# One pristine prefix for every test, made once.
add_test(NAME Wine.PristinePrefix COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/make_pristine_prefix.sh ${WINE_DIR})
set_tests_properties(Wine.PristinePrefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
# A time zone with summer time, so that dates show which offset they took.
gtest_discover_tests(removecb_wine_tests TEST_PREFIX "Wine." DISCOVERY_TIMEOUT 60 TEST_FILTER "-WindowsUnderWine.*"
                     PROPERTIES FIXTURES_REQUIRED wine_prefix ENVIRONMENT TZ=Europe/Berlin TIMEOUT 300)
# The tests of real windows each alone: Wine's shell and the window manager
# answer late on a loaded machine, and its folder windows hold their folders.
gtest_discover_tests(removecb_wine_tests TEST_PREFIX "Wine." DISCOVERY_TIMEOUT 60 TEST_FILTER "WindowsUnderWine.*"
                     PROPERTIES FIXTURES_REQUIRED wine_prefix ENVIRONMENT TZ=Europe/Berlin TIMEOUT 300
                                RUN_SERIAL TRUE)
