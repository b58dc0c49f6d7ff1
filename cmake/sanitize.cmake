# CHICAGO_SANITIZE: build everything with the compiler's run-time checkers,
# as scripts/sanitize.sh does into a folder of its own:
#   -DCHICAGO_SANITIZE="address;undefined"   memory errors, leaks, undefined behaviour
#   -DCHICAGO_SANITIZE=thread                data races
# Undefined behaviour stops the program (no recovery), so a test that meets
# it fails instead of printing a line nobody reads. The leak checker reads
# its suppressions of other libraries' leaks from scripts/lsan.supp (the
# script sets LSAN_OPTIONS).
set(CHICAGO_SANITIZE "" CACHE STRING
    "Sanitizers to build with: a list of address, undefined, thread (thread alone)")

if(CHICAGO_SANITIZE)
  foreach(sanitizer IN LISTS CHICAGO_SANITIZE)
    if(NOT sanitizer MATCHES "^(address|undefined|thread)$")
      message(FATAL_ERROR "CHICAGO_SANITIZE: unknown sanitizer '${sanitizer}' (address, undefined, thread)")
    endif()
  endforeach()
  if("thread" IN_LIST CHICAGO_SANITIZE AND "address" IN_LIST CHICAGO_SANITIZE)
    message(FATAL_ERROR "CHICAGO_SANITIZE: thread and address cannot be combined")
  endif()
  if(WIN32)
    message(FATAL_ERROR "CHICAGO_SANITIZE: the Windows build has no sanitizers")
  endif()
  list(JOIN CHICAGO_SANITIZE "," chicago_sanitizers)
  add_compile_options(-fsanitize=${chicago_sanitizers} -fno-omit-frame-pointer)
  if("undefined" IN_LIST CHICAGO_SANITIZE)
    # GCC leaves out a conversion of a floating value that does not fit its
    # integer type, undefined all the same.
    add_compile_options(-fsanitize=float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=float-cast-overflow)
  endif()
  add_link_options(-fsanitize=${chicago_sanitizers})
  message(STATUS "Sanitizers: ${chicago_sanitizers}")
endif()
