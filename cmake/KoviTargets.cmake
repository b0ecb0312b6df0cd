# Small helpers so every library and test target is declared the same way.

set(KOVI_WARNINGS -Wall -Wextra)

function(kovi_apply_common target)
  target_compile_options(${target} PRIVATE ${KOVI_WARNINGS})
  if(KOVI_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# kovi_library(NAME STATIC|SHARED SOURCES ... [LIBS ...] [PUBLIC_LIBS ...])
function(kovi_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} PUBLIC ${ARG_PUBLIC_LIBS})
  kovi_apply_common(${name})
endfunction()

# kovi_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [RESOURCE_LOCK name] [ENVIRONMENT VAR=value...])
# One GoogleTest program; its cases are registered with CTest one by one. Cases of programs that
# share a RESOURCE_LOCK never run at the same time.
function(kovi_test name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  kovi_apply_common(${name})
  include(GoogleTest)
  # Where the runnable tree and the sources are, for tests that run the built programs.
  target_compile_definitions(${name} PRIVATE KOVI_TEST_STAGE_DIR="${KOVI_STAGE_DIR}"
                                             KOVI_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(properties)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# kovi_fuzzer(NAME SOURCES ... [LIBS ...]): a libFuzzer target, clang only.
function(kovi_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
