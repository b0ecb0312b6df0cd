# The include rule on one-line files: each case is an include line, the folders allowed, and
# whether the check must pass.
cmake_minimum_required(VERSION 3.25)

set(cases
  "#include \"Kovidesk/flash/HostMessages.h\"|Kovidesk/flash/|pass"
  "#include \"Kovidesk/flash/host/X.h\"|Kovidesk/flash/|fail"          # a folder inside an allowed one
  "#include \"Kovidesk/media/X.h\"|Kovidesk/flash/,platform/|fail"     # another part
  "#include \"Kovidesk/X.h\"|Kovidesk/flash/|fail"                     # the folder around an allowed one
  "#include \"formats/X.h\"|format/|fail"                               # a longer name
  "#include \"format/X.h\"|formats/|fail"                               # a shorter name
  "#include \"../moviehost/X.h\"|moviehost/|fail"                       # a way around
  "  #  include \"platform/X.h\" // note|platform/|pass"
  "  #  include \"skin/X.h\"|platform/|fail"
  "#include \"platform/X.h\"|Kovirun/,platform/|pass"
  "#include <wx/frame.h>|platform/|pass"                                # outside the suite
  "#include \"Local.h\"|platform/|pass"                                 # no folder named
  "// #include \"skin/X.h\"|platform/|pass"                             # not an include
)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 line)
  list(GET fields 1 allowed)
  list(GET fields 2 expected)
  string(REPLACE "," ";" allowed "${allowed}")
  set(file ${WORK}/case${index}.cpp)
  file(WRITE ${file} "// fixture\n${line}\nint x;\n")
  file(REMOVE ${WORK}/case${index}.stamp)
  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DFILES=${file}" "-DALLOWED=${allowed}" -DPART=Fixture
            -DSTAMP=${WORK}/case${index}.stamp -P ${CHECK}
    RESULT_VARIABLE result ERROR_VARIABLE output)
  if(expected STREQUAL "pass")
    if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/case${index}.stamp)
      list(APPEND failures "refused: ${line} (allowed ${allowed})\n${output}")
    endif()
  else()
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    if(result EQUAL 0 OR EXISTS ${WORK}/case${index}.stamp)
      list(APPEND failures "passed: ${line} (allowed ${allowed})")
    elseif(NOT output MATCHES "case${index}\\.cpp: ${header}")
      list(APPEND failures "refused without naming the file and header: ${line}\n${output}")
    endif()
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
