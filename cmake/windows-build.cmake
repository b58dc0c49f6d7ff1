# What the Windows build (MinGW-w64, run under Wine here) needs beyond the
# folders it shares with the Linux build: Qt for Windows (a static build of
# its own, scripts/build-qt-windows.sh), the programs' resources, and for
# the tests GoogleTest built from source and Wine to run them. Included by the
# top CMakeLists.txt before the folders; platform/ and cli/ pick their
# Windows sources with if(WIN32).

# Windows 10 is the oldest the programs run on (Qt 6 needs it); the Win32
# headers without their min/max macros.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN)
# ... and the programs' headers say so to the loader.
add_link_options(-Wl,--major-os-version,10,--minor-os-version,0,--major-subsystem-version,10,--minor-subsystem-version,0)

# The windows and the pictures need the static Qt for Windows, found through
# its toolchain file (scripts/build-windows.sh passes it).
if(CHICAGO_BUILD_UI)
  find_package(Qt6 QUIET COMPONENTS Core Gui Widgets Svg Charts)
  if(NOT Qt6Charts_FOUND OR NOT Qt6Svg_FOUND OR NOT Qt6Widgets_FOUND)
    message(FATAL_ERROR "No Qt for Windows: configure with scripts/build-windows.sh, which builds it "
                        "(scripts/build-qt-windows.sh), or with -DCHICAGO_BUILD_UI=OFF for the command line "
                        "without pictures.")
  endif()
endif()

# The Qt plugins linked into a program: the platform named (windows for the
# windows, offscreen for pictures and tests), and none of the image, icon or
# style plugins, which the programs do not load (the style is Fusion, built
# into Qt Widgets; PNG, SVG and PDF are written by Qt Gui and Qt Svg).
function(chicago_windows_qt_plugins target platform)
  if(platform STREQUAL "windows")
    set(plugin Qt6::QWindowsIntegrationPlugin)
  else()
    set(plugin Qt6::QOffscreenIntegrationPlugin)
  endif()
  qt_import_plugins(${target} INCLUDE_BY_TYPE platforms ${plugin}
                    EXCLUDE_BY_TYPE imageformats iconengines styles)
endfunction()

# Gives a program its icon, version information and manifest (Windows 10,
# per-monitor DPI awareness, paths longer than 260 characters).
function(chicago_windows_resources target description)
  set(CHICAGO_RC_NAME ${target})
  set(CHICAGO_RC_FILE ${target}.exe)
  set(CHICAGO_RC_DESCRIPTION "${description}")
  set(CHICAGO_RC_ICON ${PROJECT_SOURCE_DIR}/ui/icons/chicago-storm.ico)
  set(CHICAGO_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/chicago-storm.manifest ${CHICAGO_RC_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${CHICAGO_RC_ICON} ${CHICAGO_RC_MANIFEST})
endfunction()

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
set(CHICAGO_WINE_FONTS ${CMAKE_CURRENT_LIST_DIR}/wine-fonts.py)
# Qt's offscreen platform under Wine (the window tests, the command line's
# pictures) reads its faces from the files of one folder: this machine's
# Chinese face and DejaVu, as Linux's fontconfig offers them.
set(CHICAGO_OFFSCREEN_FONTS ${CMAKE_BINARY_DIR}/offscreen-fonts)
file(MAKE_DIRECTORY ${CHICAGO_OFFSCREEN_FONTS})
file(GLOB chicago_offscreen_faces /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc /usr/share/fonts/truetype/dejavu/*.ttf)
foreach(face ${chicago_offscreen_faces})
  get_filename_component(name ${face} NAME)
  file(CREATE_LINK ${face} ${CHICAGO_OFFSCREEN_FONTS}/${name} SYMBOLIC)
endforeach()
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
