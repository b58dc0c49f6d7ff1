# The Windows build (MinGW-w64, run under Wine here). Included by the top
# CMakeLists.txt instead of the Linux folders while the Windows file layer
# and the Qt-free front end are not there yet: it builds the layers that are
# already portable (platform's errors and checked arithmetic, storm/, the
# number texts of generate/) and their tests. No Qt, no ui/, bench/ or fuzz/.
# The generation commands, and the summary sentence beside them, need the
# file layer; they join once platform/text_file_win.cpp exists.

# --- the libraries ----------------------------------------------------------
add_library(chicago_platform STATIC
  ${PROJECT_SOURCE_DIR}/platform/errors.cpp
  ${PROJECT_SOURCE_DIR}/platform/extended.cpp
)
target_include_directories(chicago_platform PUBLIC ${PROJECT_SOURCE_DIR})

add_library(chicago_storm STATIC
  ${PROJECT_SOURCE_DIR}/storm/number_text.cpp
  ${PROJECT_SOURCE_DIR}/storm/parameters.cpp
  ${PROJECT_SOURCE_DIR}/storm/series.cpp
  ${PROJECT_SOURCE_DIR}/storm/smoothing.cpp
)
target_link_libraries(chicago_storm PUBLIC chicago_platform)

set(CHICAGO_WINDOWS_FILE_LAYER ${PROJECT_SOURCE_DIR}/platform/text_file_win.cpp)
add_library(chicago_generate STATIC
  ${PROJECT_SOURCE_DIR}/generate/format.cpp
)
target_link_libraries(chicago_generate PUBLIC chicago_storm)
if(EXISTS ${CHICAGO_WINDOWS_FILE_LAYER})
  target_sources(chicago_platform PRIVATE ${CHICAGO_WINDOWS_FILE_LAYER})
  target_sources(chicago_generate PRIVATE ${PROJECT_SOURCE_DIR}/generate/commands.cpp)
endif()

# --- the tests, under Wine --------------------------------------------------
if(NOT CHICAGO_BUILD_TESTS)
  return()
endif()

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
# Every executable defined from here on runs through Wine: the test
# discovery at build time and ctest alike.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)

# GoogleTest from the sources Debian ships with libgtest-dev.
set(CHICAGO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
if(NOT EXISTS ${CHICAGO_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${CHICAGO_GOOGLETEST_SOURCE} (Debian: libgtest-dev, libgmock-dev).")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${CHICAGO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

enable_testing()
include(GoogleTest)

function(chicago_windows_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM T_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/tests/)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600 LABELS windows)
endfunction()

chicago_windows_test(test_platform
  SOURCES platform/test_errors.cpp platform/test_extended.cpp
  LIBS chicago_platform)
chicago_windows_test(test_storm
  SOURCES storm/test_number_text.cpp storm/test_parameters.cpp storm/test_series.cpp storm/test_smoothing.cpp
  LIBS chicago_storm)
if(EXISTS ${CHICAGO_WINDOWS_FILE_LAYER})
  chicago_windows_test(test_generate
    SOURCES generate/test_format.cpp
    LIBS chicago_generate)
endif()
