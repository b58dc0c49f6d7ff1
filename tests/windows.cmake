# The Windows tests, cross-compiled and run under Wine through the emulator
# that cmake/windows-build.cmake sets. The portable tests are the Linux
# build's own files; the file layer, the command line's output and the
# program end to end have Windows files of their own (*_win.cpp).
include(GoogleTest)

add_library(chicago_test_support STATIC support/export_text.cpp support/test_support_common.cpp
            support/test_support_win.cpp)
target_include_directories(chicago_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(chicago_test_support PUBLIC GTest::gtest)

# Listing the cases starts a Wine process: allow it more time.
set(CHICAGO_TEST_DISCOVERY_TIMEOUT 120)
set(CHICAGO_TEST_LABELS windows)
include(${CMAKE_CURRENT_LIST_DIR}/chicago_test.cmake)

chicago_test(test_platform
  SOURCES platform/test_chunked_text.cpp platform/test_commit_record.cpp platform/test_errors.cpp
          platform/test_dead_runs_win.cpp platform/test_file_checks_win.cpp platform/test_mapped_memory.cpp
          platform/test_option_table.cpp platform/test_output_file_win.cpp platform/test_text_file_win.cpp
          platform/test_threads.cpp platform/test_whole_file.cpp
          platform/test_last_resort.cpp platform/test_one_line_text.cpp platform/test_toml_scan.cpp
  LIBS chicago_platform)
chicago_test(test_numeric
  SOURCES numeric/test_extended.cpp numeric/test_extended_exp.cpp
  LIBS chicago_numeric)
chicago_test(test_storm
  SOURCES storm/test_block_storm.cpp storm/test_four_decimals.cpp storm/test_idf_table.cpp storm/test_intensity_table.cpp
          storm/test_number_text.cpp
          storm/test_parameters.cpp storm/test_series.cpp storm/test_smoothing.cpp storm/test_nested_storm.cpp
          storm/test_same_frequency.cpp storm/test_storm_template.cpp
  LIBS chicago_storm)
chicago_test(test_formula
  SOURCES formula/test_design_table.cpp formula/test_forms.cpp formula/test_formula_file.cpp
          formula/test_formula_file_writer.cpp formula/test_resolve.cpp
  LIBS chicago_formula)
chicago_test(test_generate
  SOURCES generate/test_build_storm.cpp generate/test_data_file_lines.cpp generate/test_storm_run.cpp
          generate/test_storm_exports.cpp
          generate/test_storm_request.cpp generate/test_window_storm.cpp
  LIBS chicago_generate)
chicago_test(test_export
  SOURCES export/test_chunked_exports.cpp export/test_export_settings.cpp export/test_picture_format.cpp
          export/test_round_trip_number.cpp export/test_storm_pattern.cpp export/test_writers.cpp
          export/test_swmm_model.cpp export/test_swmm_engine.cpp
  LIBS chicago_export chicago_generate)
target_compile_definitions(test_export PRIVATE CHICAGO_SWMM_MODELS="${CMAKE_CURRENT_SOURCE_DIR}/export/swmm_models")
chicago_test(test_report_model
  SOURCES report_model/test_design_report_model.cpp report_model/test_report_info.cpp
          report_model/test_storm_warnings.cpp
  LIBS chicago_report_model)
if(TARGET chicago_report)
  chicago_test(test_chart
    SOURCES chart/chart_test_main.cpp chart/test_axis_ticks.cpp chart/test_chart_pictures.cpp
            chart/test_storm_chart.cpp
    LIBS chicago_chart)
  chicago_test(test_report_layout
    SOURCES report/report_test_main.cpp report/test_design_report.cpp report/test_report_document.cpp
            report/test_report_text.cpp
    LIBS chicago_report)
endif()
chicago_test(test_exports
  SOURCES cli/test_exports.cpp
  LIBS chicago_cli)
if(TARGET chicago_plot)
  # The pictures, drawn in this process through the static Qt.
  target_link_libraries(test_exports PRIVATE Qt6::Gui chicago_chart)
  target_compile_definitions(test_exports PRIVATE CHICAGO_TEST_PLOT=1 CHICAGO_PLOT_MODULE_DIR="")
endif()
if(TARGET chicago_plot)
  # The argument lists read as on Linux (pictures among them).
  chicago_test(test_options
    SOURCES cli/test_options.cpp
    LIBS chicago_cli)
endif()
chicago_test(test_design_storm
  SOURCES cli/test_design_storm.cpp
  LIBS chicago_cli)
chicago_test(test_formula_cli
  SOURCES cli/test_formula_cli.cpp
  LIBS chicago_cli)
chicago_test(test_patterns
  SOURCES cli/test_patterns.cpp
  LIBS chicago_cli)
chicago_test(test_model_run
  SOURCES cli/test_model_run.cpp
  LIBS chicago_cli)
target_compile_definitions(test_model_run PRIVATE CHICAGO_SWMM_MODELS="${CMAKE_CURRENT_SOURCE_DIR}/export/swmm_models")
chicago_test(test_cli_windows
  SOURCES cli/test_cli_windows.cpp
  LIBS chicago_cli)
add_dependencies(test_cli_windows chicago-storm-cli)
# Both programs against hostile inputs, and a test build of each with a
# fault a test can plant (support/planted_fault.cpp).
add_executable(chicago-storm-cli-planted ${PROJECT_SOURCE_DIR}/cli/main_win.cpp support/planted_fault.cpp)
target_link_options(chicago-storm-cli-planted PRIVATE -municode -static-libstdc++ -static-libgcc)
target_link_libraries(chicago-storm-cli-planted PRIVATE chicago_cli)
add_executable(chicago-storm-fit-planted ${PROJECT_SOURCE_DIR}/fit_cli/main_win.cpp
               ${PROJECT_SOURCE_DIR}/fit_cli/no_report.cpp support/planted_fault.cpp)
target_link_options(chicago-storm-fit-planted PRIVATE -municode)
target_link_libraries(chicago-storm-fit-planted PRIVATE chicago_fit_cli)
chicago_test(test_hostile_inputs
  SOURCES cli/test_hostile_inputs_win.cpp
  LIBS chicago_platform)
target_compile_options(test_hostile_inputs PRIVATE -Wno-restrict)  # GCC bug 105651
add_dependencies(test_hostile_inputs chicago-storm-cli chicago-storm-fit chicago-storm-cli-planted
                 chicago-storm-fit-planted)
# The formula fitting, and chicago-storm-fit's options and run in this
# process; then the program itself on the example table.
chicago_test(test_fit
  SOURCES fit/test_fitting.cpp fit/test_frequency.cpp fit/test_precision.cpp fit_cli/test_fit_run.cpp fit/test_table.cpp
          fit_cli/test_record_options.cpp
  LIBS chicago_fit_cli)
# Rain records: read (.csv and .csv.gz; the Windows build has no liblzma),
# sampled, fitted and resampled.
chicago_test(test_records
  SOURCES fit/test_records.cpp fit/test_samples.cpp fit/test_record_analysis.cpp fit/test_frequency_curve.cpp
          fit/test_bootstrap.cpp
  LIBS chicago_fit)
target_compile_definitions(test_records PRIVATE CHICAGO_GOERLITZ_RECORD="${CHICAGO_GOERLITZ_RECORD}")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(test_records PRIVATE -Wno-restrict)  # GCC bug 105651, as on Linux
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(test_fit PRIVATE -Wno-restrict)  # GCC bug 105651, as on Linux
endif()
add_test(NAME FitProgram.FitsTheExampleTableUnderWine
         COMMAND chicago-storm-fit ${PROJECT_SOURCE_DIR}/examples/fit/suzhou-2025-mm-per-min.csv --unit mm/min
                 --city Suzhou --authority "Suzhou Meteorological Bureau")
set_tests_properties(FitProgram.FitsTheExampleTableUnderWine PROPERTIES LABELS "windows;fit"
  PASS_REGULAR_EXPRESSION "\\[overall\\].*A = 2999\\.225218.*#   overall: mean absolute error 0\\.0003 mm/min")
# ... and its report page, drawn by the static Qt on the offscreen platform
# (the status is 0 only when the PDF is written).
add_test(NAME FitProgram.WritesTheReportPageUnderWine
         COMMAND chicago-storm-fit ${PROJECT_SOURCE_DIR}/examples/fit/suzhou-2025-mm-per-min.csv --unit mm/min
                 --city Suzhou --authority "Suzhou Meteorological Bureau" --out fit-under-wine.toml --report fit-under-wine.pdf
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(FitProgram.WritesTheReportPageUnderWine PROPERTIES LABELS "windows;fit"
  PASS_REGULAR_EXPRESSION "overall: mean absolute error 0\\.0003 mm/min")

# The Görlitz record's whole run, from a .csv.gz made from its .csv.xz on
# the build machine (the Windows program reads no .xz).
if(EXISTS ${CHICAGO_GOERLITZ_RECORD})
  set(goerlitz_gz ${CMAKE_CURRENT_BINARY_DIR}/goerlitz-01684-5min-1991-2020.csv.gz)
  add_custom_command(OUTPUT ${goerlitz_gz}
    COMMAND sh -c "xz -dc \"$0\" | gzip -6 -n > \"$1\"" ${CHICAGO_GOERLITZ_RECORD} ${goerlitz_gz}
    DEPENDS ${CHICAGO_GOERLITZ_RECORD} COMMENT "Packing the Görlitz record with gzip for the Windows tests" VERBATIM)
  add_custom_target(goerlitz_gz ALL DEPENDS ${goerlitz_gz})
  add_test(NAME FitProgram.FitsTheGoerlitzRecordUnderWine
           COMMAND chicago-storm-fit --records ${goerlitz_gz} --city Goerlitz --authority "Deutscher Wetterdienst"
                   --out goerlitz-under-wine.toml
                   --samples goerlitz-under-wine.csv --report goerlitz-under-wine.pdf --bootstrap 200
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(FitProgram.FitsTheGoerlitzRecordUnderWine PROPERTIES LABELS "windows;fit"
    PASS_REGULAR_EXPRESSION "28 of 30 years used.*r = [^\n]* = 0\.4552.*single: mean absolute error 0\.0063 mm/min")
endif()

# Every test program that links Qt gets its offscreen platform, none of the
# windows platform: the tests need no display.
foreach(test test_exports test_design_storm test_patterns test_cli_windows test_chart test_report_layout)
  if(TARGET chicago_plot AND TARGET ${test})
    chicago_windows_qt_plugins(${test} offscreen)
  endif()
endforeach()

# The window tests of the Linux build, on the offscreen platform.
if(TARGET chicago_ui)
  add_subdirectory(ui)
  chicago_windows_qt_plugins(test_ui offscreen)
endif()

# No path of the building machine (the Qt cache, the work tree) in the
# installed Qt or in either program.
if(TARGET chicago-storm-cli AND TARGET chicago-storm)
  get_filename_component(chicago_qt_prefix "${CMAKE_TOOLCHAIN_FILE}/../../../.." ABSOLUTE)
  add_test(NAME WindowsBuild.NoPathOfTheBuildingMachine
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/scripts/no_build_paths.sh ${chicago_qt_prefix} ${PROJECT_SOURCE_DIR}
                   $<TARGET_FILE:chicago-storm-cli> $<TARGET_FILE:chicago-storm>)
endif()
