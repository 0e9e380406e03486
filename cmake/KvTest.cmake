# The test and benchmark programs, each declared in one call.
#
#   kv_add_test(NAME SOURCES file... [LIBS target...] [INCLUDES dir...] [DEFINES def...]
#               [DEPENDS target...] [WORKING_DIRECTORY dir] [DISCOVERY_TIMEOUT seconds]
#               [PROPERTIES name value...])
#
# builds the GoogleTest program NAME from SOURCES with GoogleTest's main and LIBS, and registers
# each of its tests with CTest under the test's own name (Suite.Test). INCLUDES and DEFINES are
# the program's own; DEPENDS names programs that the tests run, built first; the other options
# go to gtest_discover_tests. Call it only where KV_BUILD_TESTS is on.
function(kv_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;DISCOVERY_TIMEOUT"
                        "SOURCES;LIBS;INCLUDES;DEFINES;DEPENDS;PROPERTIES")
  if(NOT arg_SOURCES OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kv_add_test(${name}): SOURCES missing or unknown ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${arg_SOURCES})
  # GoogleTest's main comes first, so that it is the main() linked even beside a library that
  # brings its own (the PC's, kv_pc).
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${arg_LIBS})
  if(arg_INCLUDES)
    target_include_directories(${name} PRIVATE ${arg_INCLUDES})
  endif()
  if(arg_DEFINES)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINES})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  set(discover)
  if(arg_WORKING_DIRECTORY)
    list(APPEND discover WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  endif()
  if(arg_DISCOVERY_TIMEOUT)
    list(APPEND discover DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT})
  endif()
  if(arg_PROPERTIES)
    list(APPEND discover PROPERTIES ${arg_PROPERTIES})
  endif()
  gtest_discover_tests(${name} ${discover})
endfunction()

#   kv_add_bench(NAME SOURCES file... [LIBS target...])
#
# builds the benchmark program NAME from SOURCES with LIBS. The benchmarks are run by hand or
# by their scripts, never by CTest.
function(kv_add_bench name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  if(NOT arg_SOURCES OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kv_add_bench(${name}): SOURCES missing or unknown ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${arg_SOURCES})
  if(arg_LIBS)
    target_link_libraries(${name} PRIVATE ${arg_LIBS})
  endif()
endfunction()
