# The Windows build (cmake/mingw-w64-x86_64.cmake): removecb.exe on the real
# Windows API, one executable of the GUI subsystem with a static runtime, so
# that the one file runs on a bare Windows. With REMOVECB_TESTS, the helper
# programs and the tests of the Win32 services that run under Wine.
enable_language(RC)
# Windows 7 and later; min and max are the standard library's.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
# At -O3 mingw-w64's GCC 12 sees overlapping copies in std::string's inlined
# code that are not there.
add_compile_options(-Wno-restrict)

# The response-file window system; the console's is POSIX only.
removecb_layer(removecb_answers DIRS ui USES platform common LINKS removecb_platform
               EXCLUDE console_window_system.cpp raw_terminal.cpp)
# The platform on Win32: kernel, version library, file system, registry, DDE
# client, clock and windows.
removecb_layer(removecb_win32 DIRS win32 USES windows platform common LINKS removecb_windows version)

file(GLOB WIN32_MAIN_SOURCES CONFIGURE_DEPENDS src/win32/main/*.cpp)
add_executable(removecb WIN32 ${WIN32_MAIN_SOURCES} ${APP_SHARED_SOURCES} src/win32/main/removecb.rc)
target_include_directories(removecb PRIVATE src resources)
target_link_libraries(removecb PRIVATE removecb_flow removecb_win32 removecb_decorators removecb_answers)
target_link_options(removecb PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)

install(TARGETS removecb RUNTIME DESTINATION .)
