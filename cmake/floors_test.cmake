cmake_minimum_required(VERSION 3.25)
# The floors' script on a small tree written into -DWORK=a scratch folder: the
# includes it counts as reaching up, and the ones at which the check stops.
set(script ${CMAKE_CURRENT_LIST_DIR}/floors.cmake)
set(failures "")

# name; the tree's files as "path|line|line..." entries; the closed pairs;
# what the listing must hold (";"-free text, "" for no listing check); the
# text the check must stop with ("" where it must pass)
function(floors name files closed listing stop)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  foreach(entry IN LISTS files)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} path)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${entry}" ${bar} -1 text)
    string(REPLACE "|" "\n" text "${text}")
    file(WRITE ${root}/${path} "${text}\n")
  endforeach()
  # From inside the tree, as the architecture page says it is run.
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=. -P ${script} WORKING_DIRECTORY ${root}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(APPEND failures "${name}: the listing failed: ${err}\n")
  elseif(NOT listing STREQUAL "")
    string(FIND "${out}" "${listing}" at)
    if(at EQUAL -1)
      string(APPEND failures "${name}: the listing lacks '${listing}':\n${out}\n")
    endif()
  endif()
  file(REMOVE ${WORK}/${name}.stamp)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DCHECK=ON "-DCLOSED=${closed}" -DSTAMP=${WORK}/${name}.stamp
                          -P ${script}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(stop STREQUAL "")
    if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/${name}.stamp)
      string(APPEND failures "${name}: the check stopped where nothing crosses a closed pair: ${err}\n")
    endif()
  else()
    string(FIND "${err}" "${stop}" at)
    if(rc EQUAL 0 OR at EQUAL -1 OR EXISTS ${WORK}/${name}.stamp)
      string(APPEND failures "${name}: the check did not stop with '${stop}' (status ${rc}): ${err}\n")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(header "stacks/services.h|#pragma once|void Makestack()")
floors(closed_pair "${header};display/paste.cpp|// Paste|#include \"platform/types.h\"|#include \"stacks/services.h\""
       "display>stacks" "1\tdisplay -> stacks\n1 upward pairs, 1 lines"
       "display/paste.cpp:3: display/ includes stacks/services.h")
# The line is found by its text, not by the first include of the file.
floors(second_line "${header};display/a.h|#include \"stacks/services.h\";display/b.cpp|#include \"display/a.h\"|#include \"stacks/services.h\""
       "display>stacks" "2\tdisplay -> stacks" "display/b.cpp:2:")
floors(open_pair "${header};display/paste.cpp|#include \"stacks/services.h\"" "measure>stacks"
       "1\tdisplay -> stacks" "")
# Tests drive the program from the top; a downward include, and one within a
# floor (the specialised modules share one), do not count.
floors(not_counted "${header};display/paste_test.cpp|#include \"stacks/services.h\";display/testing/fixture.h|#include \"stacks/services.h\";stacks/a.cpp|#include \"display/paste.h\";astro/b.cpp|#include \"cells/c.h\""
       "display>stacks" "0 upward pairs, 0 lines" "")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
