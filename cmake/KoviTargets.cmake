# Small helpers so every library and test target is declared the same way.

set(KOVI_WARNINGS -Wall -Wextra)

function(kovi_apply_common target)
  target_compile_options(${target} PRIVATE ${KOVI_WARNINGS})
  if(KOVI_SANITIZE)
    # No vptr check: the toolkit, the web engine and their C++ libraries are not instrumented, so
    # their objects (seen through wxDynamicCast, or through shared_ptr code the engine shares with
    # us) carry type information the check cannot trust.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize=vptr
                                             -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize=vptr)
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
  add_dependencies(KoviFuzzers ${name})
endfunction()

# kovi_part(NAME FOLDER_PREFIX SOURCES ... [USES targets...] [LIBS ...])
# One part of the maker: a static library whose link line names the libraries it may use. Every
# library that another part may use records the include prefix of its headers; the build checks
# that the part's sources and headers include only its own headers and those of the libraries it
# uses (directly or through them), so a dependency upward fails the build instead of growing
# quietly into a cycle.
function(kovi_part name prefix)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES;LIBS" ${ARGN})
  kovi_library(${name} STATIC SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} PUBLIC_LIBS ${ARG_USES})
  set(allowed ${prefix})
  foreach(used IN LISTS ARG_USES)
    get_property(used_allowed TARGET ${used} PROPERTY KOVI_ALLOWED_PREFIXES)
    list(APPEND allowed ${used_allowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(TARGET ${name} PROPERTY KOVI_ALLOWED_PREFIXES ${allowed})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.layering)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${sources};${headers}" "-DALLOWED=${allowed}"
            -DPART=${name} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${sources} ${headers} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking what ${name} includes"
    VERBATIM)
  add_custom_target(${name}Layering DEPENDS ${stamp})
  add_dependencies(${name} ${name}Layering)
endfunction()

# Marks a library outside the maker's parts (platform layers, worker, records, XML) as usable by
# parts, with the include prefix of its headers.
function(kovi_usable_by_parts name)
  set_property(TARGET ${name} PROPERTY KOVI_ALLOWED_PREFIXES ${ARGN})
endfunction()
