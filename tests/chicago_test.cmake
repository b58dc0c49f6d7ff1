# chicago_test(name SOURCES ... LIBS ...): one test executable, linked with
# the libraries it tests and the test support, its GoogleTest cases found
# and run by ctest. The tests run side by side (ctest -j): none may hold
# anything machine-wide. Set before including:
#   CHICAGO_TEST_DISCOVERY_TIMEOUT  seconds to list an executable's cases
#   CHICAGO_TEST_LABELS             ctest labels of every case (may be empty)
function(chicago_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} chicago_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  set(properties TIMEOUT 600)
  if(CHICAGO_TEST_LABELS)
    list(APPEND properties LABELS "${CHICAGO_TEST_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${CHICAGO_TEST_DISCOVERY_TIMEOUT} PROPERTIES ${properties})
endfunction()
