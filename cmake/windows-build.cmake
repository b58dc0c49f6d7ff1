# What the Windows build (MinGW-w64, run under Wine here) needs beyond the
# folders it shares with the Linux build: the header-only option parser
# without the host's package files, and for the tests GoogleTest built from
# source and Wine to run them. Included by the top CMakeLists.txt before the
# folders; platform/ and cli/ pick their Windows sources with if(WIN32).

# Windows 7's functions (GetLocaleInfoEx and the like), the Win32 headers
# without their min/max macros.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX WIN32_LEAN_AND_MEAN)

# CLI11 is header-only; the host's copy is used through a folder of its own,
# so that the cross compiler never searches the host's /usr/include.
if(NOT TARGET CLI11::CLI11)
  set(CHICAGO_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11's headers (Debian: libcli11-dev)")
  if(NOT EXISTS ${CHICAGO_CLI11_HEADERS}/CLI.hpp)
    message(FATAL_ERROR "No CLI11 headers in ${CHICAGO_CLI11_HEADERS} (Debian: libcli11-dev).")
  endif()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/cli11/include)
  file(CREATE_LINK ${CHICAGO_CLI11_HEADERS} ${CMAKE_BINARY_DIR}/cli11/include/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/cli11/include)
endif()

if(NOT CHICAGO_BUILD_TESTS)
  return()
endif()

# --- the tests run under Wine -------------------------------------------
find_program(CHICAGO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(CHICAGO_WINE NAMES wine64 wine)
find_program(CHICAGO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(CHICAGO_WINESERVER NAMES wineserver64 wineserver)
if(NOT CHICAGO_WINE OR NOT CHICAGO_WINESERVER)
  message(FATAL_ERROR "The Windows tests run under Wine, which is not installed (scripts/setup-windows.sh installs it), or configure with -DCHICAGO_BUILD_TESTS=OFF.")
endif()
set(CHICAGO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Every executable runs through Wine: the test discovery at build time and
# ctest alike.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)

# GoogleTest from the sources Debian ships with libgtest-dev; it defines
# the GTest:: targets the tests link.
set(CHICAGO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
if(NOT EXISTS ${CHICAGO_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${CHICAGO_GOOGLETEST_SOURCE} (Debian: libgtest-dev, libgmock-dev).")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${CHICAGO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
