# chicago_test(name SOURCES ... LIBS ... [LABEL label]): one test executable,
# linked with the libraries it tests and the test support, its GoogleTest
# cases found and run by ctest. The tests run side by side (ctest -j): none
# may hold anything machine-wide. Set before including:
#   CHICAGO_TEST_DISCOVERY_TIMEOUT  seconds to list an executable's cases
#   CHICAGO_TEST_LABELS             ctest labels of every case (may be empty)
#   CHICAGO_RESOURCE_LIMIT_TESTS    cases that run under a resource limit, as
#                                   regular expressions for their full names
#
# Each case is labelled with its folder (ctest -L '^storm$'), with the
# executable's LABEL, and with resource-limit where it runs under a limit
# that no sanitizer can run under: under an address-space limit (RLIMIT_AS,
# as `ulimit -v` or `prlimit --as` sets it) a sanitizer cannot even reserve
# its shadow memory; under a descriptor limit (`ulimit -n`) its own checks
# fail for want of a descriptor and report errors that are not there.
# scripts/sanitize.sh leaves them out (ctest -LE resource-limit). The cases
# are known only once ctest has run the executable's discovery, so a file
# that ctest reads after the discovered list (${name}_TESTS) labels them.
function(chicago_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} chicago_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${CHICAGO_TEST_DISCOVERY_TIMEOUT} PROPERTIES TIMEOUT 600)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  list(JOIN CHICAGO_RESOURCE_LIMIT_TESTS "|" limited)
  if(limited STREQUAL "")
    set(limited "-none-")
  endif()
  set(labeller ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labeller}
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set(labels ${CHICAGO_TEST_LABELS} ${folder} ${T_LABEL})\n"
    "  if(test MATCHES [[(^|/)(${limited})(/|$)]])\n"
    "    list(APPEND labels resource-limit)\n"
    "  endif()\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"\${labels}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labeller})
endfunction()
