# Helpers shared by every folder's CMakeLists.

# Adds each listed subfolder that has a CMakeLists.txt; folders that are not
# written yet are skipped, so the tree builds at every step.
function(project_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# project_add_test(NAME <target> SOURCES <files...> LIBS <libs...> [SANITIZE | PLAIN] [TIMEOUT <s>])
# One GoogleTest binary registered with ctest. SANITIZE marks tests that parse
# files or buffers (label "sanitize"). PLAIN marks a binary whose tests can
# fail only in a build without the sanitizers (label "plain"): an address-space
# ceiling, which AddressSanitizer's reserved heap never meets, the C library's
# own heaps and blocks, or a program run under valgrind. A sanitizer tree does
# not build or run it; scripts/test builds the target plain-tests in a tree
# without sanitizers and runs the tests labelled plain there. A test takes one
# label at most: the discovered tests' property list cannot carry a list
# value. TIMEOUT (seconds) bounds each test of the binary; a test that runs
# past it fails. The test files are compiled over a precompiled header of
# GoogleTest, GoogleMock and the standard library, which every test file would
# otherwise parse again.
function(project_add_test)
  cmake_parse_arguments(T "SANITIZE;PLAIN" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(T_PLAIN AND SANITIZE)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  project_test_precompiled_headers(${T_NAME})
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_TIMEOUT)
    list(APPEND properties TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_SANITIZE)
    list(APPEND properties LABELS sanitize)
    set_property(GLOBAL APPEND PROPERTY PROJECT_SANITIZE_TESTS ${T_NAME})
  elseif(T_PLAIN)
    list(APPEND properties LABELS plain)
    set_property(GLOBAL APPEND PROPERTY PROJECT_PLAIN_TESTS ${T_NAME})
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()

# project_defer_sane_cancellation(<target>): for programs that scan. Links the
# stand-in that keeps SANE backends from cancelling their reader threads
# asynchronously (plugins/mvtwain/deferred_cancellation.c) and exports it, so
# that the backends, loaded at run time, bind to it.
function(project_defer_sane_cancellation target)
  if(NOT TARGET sane_deferred_cancellation)
    add_library(sane_deferred_cancellation OBJECT ${PROJECT_SOURCE_DIR}/plugins/mvtwain/deferred_cancellation.c)
  endif()
  target_link_libraries(${target} PRIVATE sane_deferred_cancellation ${CMAKE_DL_LIBS})
  target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=pthread_setcanceltype)
endfunction()

# The precompiled header of the test binaries: one for all of them, made by a
# program of its own (it returns 0), so that it is compiled once per tree.
# clang takes a header only where the position-independence of the code is
# the same, and the binaries that link Qt are compiled as -fPIC: every test
# binary is.
function(project_test_precompiled_headers target)
  if(NOT TARGET project_test_headers)
    add_executable(project_test_headers ${PROJECT_SOURCE_DIR}/cmake/project_test_headers.cpp)
    target_link_libraries(project_test_headers PRIVATE GTest::gtest GTest::gmock)
    target_compile_options(project_test_headers PRIVATE -fPIC)
    target_precompile_headers(project_test_headers PRIVATE <gtest/gtest.h> <gmock/gmock.h>
      <algorithm> <array> <cstdint> <cstring> <filesystem> <fstream> <functional>
      <map> <memory> <optional> <sstream> <string> <string_view> <vector>)
  endif()
  target_compile_options(${target} PRIVATE -fPIC)
  target_precompile_headers(${target} REUSE_FROM project_test_headers)
endfunction()

# project_add_benchmark(NAME <target> SOURCES <files...> LIBS <libs...>)
function(project_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  # bench/support/benchmark_main.cpp: Google Benchmark's main, except that a
  # program started again as a driver runs its pass first.
  add_executable(${B_NAME} ${B_SOURCES} ${PROJECT_SOURCE_DIR}/bench/support/benchmark_main.cpp)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# project_add_fuzzer(NAME <target> SOURCES <files...> SEEDS <files...> LIBS <libs...> [SECONDS <n>] [RSS_MB <n>]
#                    [REPLAYS <n>])
# A libFuzzer target and the program that writes its seed corpus with our own
# code, built only in a fuzzing tree (-DFUZZ=ON, clang; see scripts/fuzz).
# The seed program takes the corpus folder as its argument. SECONDS is the
# target's share of an exploration (scripts/fuzz --explore) when none is
# asked for (default 20); RSS_MB its memory limit (default 2560): an input
# that makes it allocate beyond that fails the run. REPLAYS is how many
# times the gate runs each committed input of a mended fault in one process
# (default 100), enough for a library built without the sanitizer to show a
# write past its block that one run leaves unseen.
function(project_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SECONDS;RSS_MB;REPLAYS" "SOURCES;SEEDS;LIBS" ${ARGN})
  if(NOT FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  if(NOT F_RSS_MB)
    set(F_RSS_MB 2560)
  endif()
  if(NOT F_REPLAYS)
    set(F_REPLAYS 100)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  add_executable(${F_NAME}_seeds ${F_SEEDS})
  target_link_libraries(${F_NAME}_seeds PRIVATE ${F_LIBS})
  set_property(GLOBAL APPEND PROPERTY PROJECT_FUZZERS
    "${F_NAME} ${F_SECONDS} ${F_RSS_MB} $<TARGET_FILE:${F_NAME}> $<TARGET_FILE:${F_NAME}_seeds> ${F_REPLAYS}")
  set_property(GLOBAL APPEND PROPERTY PROJECT_FUZZER_TARGETS ${F_NAME} ${F_NAME}_seeds)
endfunction()

# The fuzzing tree's list of targets (fuzzers.txt: name, seconds, memory limit
# in MB, program, seed program, replays per line) and the target "fuzzers" that builds them all.
function(project_finish_fuzzers)
  if(NOT FUZZ)
    return()
  endif()
  get_property(lines GLOBAL PROPERTY PROJECT_FUZZERS)
  get_property(targets GLOBAL PROPERTY PROJECT_FUZZER_TARGETS)
  list(JOIN lines "\n" text)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzzers.txt CONTENT "${text}\n")
  add_custom_target(fuzzers)
  if(targets)
    add_dependencies(fuzzers ${targets})
  endif()
endfunction()

# The targets sanitize-tests and plain-tests, which build the binaries of
# those labels.
function(project_finish_test_targets)
  foreach(label sanitize plain)
    string(TOUPPER ${label} property)
    get_property(tests GLOBAL PROPERTY PROJECT_${property}_TESTS)
    add_custom_target(${label}-tests)
    if(tests)
      add_dependencies(${label}-tests ${tests})
    endif()
  endforeach()
endfunction()
