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
# A library of the suite. What it may include follows from its folder and its link line, and the
# build checks it (kovi_check_includes below).
function(kovi_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} PUBLIC ${ARG_PUBLIC_LIBS})
  kovi_apply_common(${name})
  kovi_check_includes(${name} USES ${ARG_PUBLIC_LIBS} ${ARG_LIBS} SHOWS ${ARG_PUBLIC_LIBS})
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

# kovi_part(NAME FOLDER SOURCES ... [USES targets...] [LIBS ...])
# One part of the maker: a static library whose link line names the parts and libraries it may
# use, so a dependency upward fails the include check instead of growing quietly into a cycle.
# FOLDER is the part's own folder as its includes name it ("Kovidesk/media/").
function(kovi_part name folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES;LIBS" ${ARGN})
  string(REPLACE "${PROJECT_SOURCE_DIR}/" "" here "${CMAKE_CURRENT_SOURCE_DIR}/")
  if(NOT folder STREQUAL here)
    message(FATAL_ERROR "${name} lives in ${here}, not in ${folder}")
  endif()
  kovi_library(${name} STATIC SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} PUBLIC_LIBS ${ARG_USES})
endfunction()

# The include rule, checked for every library and program of the suite (tests, fuzzers and
# benchmarks may include anything). A quoted include that names a folder ("moviehost/SchemeUrl.h")
# passes only when the header's own folder is exactly one the target may include; a folder never
# covers the folders inside it, so allowing "Kovidesk/" does not allow "Kovidesk/flash/".
# A target may include its own folder and what each suite library on its link line shows: that
# library's own folder and what its public link line shows in turn. Checked are the target's
# sources, the headers of the same name beside them, and the folder's headers that have no
# source (every target of the folder must be able to include those).
#
# kovi_check_includes(TARGET [USES targets...] [SHOWS targets...] [FOLDERS folders...]): USES
# are the libraries the target links, SHOWS the ones whose headers its own headers pass on to its
# users; FOLDERS are more folders it may include without linking them (code the build leaves out).
function(kovi_check_includes name)
  cmake_parse_arguments(ARG "" "" "USES;SHOWS;FOLDERS" ${ARGN})
  string(REPLACE "${PROJECT_SOURCE_DIR}/" "" own "${CMAKE_CURRENT_SOURCE_DIR}/")
  set(allowed ${own} ${ARG_FOLDERS})
  foreach(used IN LISTS ARG_USES)
    if(TARGET ${used})
      get_property(shown TARGET ${used} PROPERTY KOVI_SHOWN_FOLDERS)
      list(APPEND allowed ${shown})
    endif()
  endforeach()
  set(shown ${own})
  foreach(used IN LISTS ARG_SHOWS)
    if(TARGET ${used})
      get_property(more TARGET ${used} PROPERTY KOVI_SHOWN_FOLDERS)
      list(APPEND shown ${more})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  list(REMOVE_DUPLICATES shown)
  set_property(TARGET ${name} PROPERTY KOVI_SHOWN_FOLDERS ${shown})

  get_target_property(target_sources ${name} SOURCES)
  set(files)
  foreach(source IN LISTS target_sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT source MATCHES "^${PROJECT_SOURCE_DIR}/" OR NOT EXISTS ${source})
      continue()  # generated
    endif()
    list(APPEND files ${source})
    get_filename_component(stem ${source} NAME_WLE)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${stem}.h)
      list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${stem}.h)
    endif()
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(stem ${header} NAME_WLE)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${stem}.cpp)
      list(APPEND files ${header})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.includes)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" "-DALLOWED=${allowed}"
            -DPART=${name} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking what ${name} includes"
    VERBATIM)
  add_custom_target(${name}Includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}Includes)
endfunction()
