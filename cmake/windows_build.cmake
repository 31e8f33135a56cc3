# The Windows build (cmake/mingw-w64-x86_64.cmake): removecb.exe on the real
# Windows API, one executable of the GUI subsystem with a static runtime, so
# that the one file runs on a bare Windows. With REMOVECB_TESTS, the helper
# programs and the tests of the Win32 services that run under Wine.
enable_language(RC)
# Windows 7 and later; min and max are the standard library's; localtime_r
# for the code both builds share.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
# At -O3 mingw-w64's GCC 12 sees overlapping copies in std::string's inlined
# code that are not there.
add_compile_options(-Wno-restrict)

# The response-file window system; the console's is POSIX only.
removecb_layer(removecb_answers DIRS ui USES platform common LINKS removecb_platform
               EXCLUDE console_window_system.cpp raw_terminal.cpp word_wrap.cpp)
# The platform on Win32: kernel, version library, file system, registry, DDE
# client, clock and windows.
removecb_layer(removecb_win32 DIRS win32 USES wrappers windows platform common
               LINKS removecb_decorators removecb_windows version)

file(GLOB WIN32_MAIN_SOURCES CONFIGURE_DEPENDS src/win32/main/*.cpp)
add_executable(removecb WIN32 ${WIN32_MAIN_SOURCES} ${APP_SHARED_SOURCES} src/win32/main/removecb.rc)
target_include_directories(removecb PRIVATE src resources)
target_link_libraries(removecb PRIVATE removecb_flow removecb_win32 removecb_decorators removecb_answers)
target_link_options(removecb PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)

install(TARGETS removecb RUNTIME DESTINATION .)

if(REMOVECB_TESTS)
  # Programs that the tests under Wine run beside removecb.exe: Program
  # Manager's groups made over DDE, a file held open, the real profile
  # functions, and user.exe as Windows 3.1 and Windows 95 have it.
  foreach(helper progman_group hold_file profile_probe dde_test_server)
    add_executable(${helper} tests/wine/helpers/${helper}.cpp)
    target_link_options(${helper} PRIVATE -static)
  endforeach()
  foreach(release 310 400)
    add_executable(user_exe_${release} tests/wine/helpers/user_exe.cpp tests/wine/helpers/user_exe_${release}.rc)
    target_link_options(user_exe_${release} PRIVATE -static)
  endforeach()

  # The Win32 services' own tests, on GoogleTest built from Debian's sources.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  file(GLOB WIN32_TEST_SOURCES CONFIGURE_DEPENDS tests/win32/*.cpp)
  add_executable(removecb_win32_tests ${WIN32_TEST_SOURCES})
  target_include_directories(removecb_win32_tests PRIVATE src)
  target_link_libraries(removecb_win32_tests PRIVATE removecb_win32 removecb_platform GTest::gtest_main)
  target_link_options(removecb_win32_tests PRIVATE -static)
  add_dependencies(removecb_win32_tests removecb user_exe_310 user_exe_400 dde_test_server)
endif()
