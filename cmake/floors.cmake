cmake_minimum_required(VERSION 3.25)
# The floors of the system (docs/architecture.md), lowest first, and the
# #include lines that reach from a folder up to a higher floor.
#
#   cmake -DROOT=<source folder> -P cmake/floors.cmake
#     prints each upward pair (folder -> folder above it) with its lines, then
#     the totals; -DDETAIL=ON also lists every such line (file:line header).
#   cmake -DROOT=<source folder> -DCHECK=ON [-DSTAMP=file] -P cmake/floors.cmake
#     stops, naming the file and line, at an include of a closed pair: a pair
#     of floors brought to no upward line, which the build keeps at none.
#
# Test files (*_test.cpp and the testing/ folders) drive the program from the
# top and are not counted. The specialised modules share one floor.
set(ORVANE_FLOORS
    platform
    state
    base
    display
    text
    fileio
    importers
    measure
    process
    plots
    spm
    stacks
    macro
    "polarisation|diffraction|astro|cells|microcirculation|morphology|diagnostics|helptags"
    shell
    "app|bench|fuzz")

# Pairs brought to no upward include: "lower>higher". Nothing below stacks/
# includes it (what the image windows and the others call of it is declared
# in display/stackservices.h), and base/ includes nothing of text/. A test
# may give its own list with -DCLOSED="a>b;c>d".
set(ORVANE_CLOSED_FLOORS base>text)
foreach(lower platform state base display text fileio importers measure process plots spm)
  list(APPEND ORVANE_CLOSED_FLOORS ${lower}>stacks)
endforeach()
if(DEFINED CLOSED)
  set(ORVANE_CLOSED_FLOORS ${CLOSED})
endif()

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "floors.cmake: -DROOT=the source folder")
endif()
# A relative ROOT (-DROOT=.) is taken from the folder the script runs in.
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(level 0)
set(folders "")
foreach(floor IN LISTS ORVANE_FLOORS)
  string(REPLACE "|" ";" members "${floor}")
  foreach(m IN LISTS members)
    set(floor_${m} ${level})
    list(APPEND folders ${m})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

set(pairs "")
set(detail "")
set(closedhits "")
foreach(dir IN LISTS folders)
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
  list(FILTER files EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER files EXCLUDE REGEX "/testing/")
  list(SORT files)
  foreach(f IN LISTS files)
    file(RELATIVE_PATH rel ${ROOT} ${f})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "\"([a-z_]+)/([^\"]*)\"" header "${line}")
      set(to ${CMAKE_MATCH_1})
      set(header "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
      if(NOT DEFINED floor_${to} OR NOT floor_${to} GREATER floor_${dir})
        continue()
      endif()
      set(pair "${dir}>${to}")
      if(NOT DEFINED count_${pair})
        set(count_${pair} 0)
        list(APPEND pairs ${pair})
      endif()
      math(EXPR count_${pair} "${count_${pair}} + 1")
      string(APPEND detail "  ${rel} ${header}\n")
      if(pair IN_LIST ORVANE_CLOSED_FLOORS)
        # The line's number, for the message.
        file(READ ${f} text)
        string(FIND "${text}" "${line}" at)
        string(SUBSTRING "${text}" 0 ${at} before)
        string(REGEX MATCHALL "\n" breaks "${before}")
        list(LENGTH breaks n)
        math(EXPR n "${n} + 1")
        string(APPEND closedhits "${rel}:${n}: ${dir}/ includes ${header}, a floor above it "
                                 "(docs/architecture.md); declare what it needs on its own floor or below\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(CHECK)
  if(NOT closedhits STREQUAL "")
    message(FATAL_ERROR "${closedhits}")
  endif()
  if(DEFINED STAMP)
    file(TOUCH ${STAMP})
  endif()
  return()
endif()

# The pairs by their count, largest first.
set(rows "")
set(total 0)
foreach(pair IN LISTS pairs)
  set(c ${count_${pair}})
  math(EXPR total "${total} + ${c}")
  string(LENGTH "${c}" width)
  set(padded "00000${c}")
  string(SUBSTRING "${padded}" ${width} 5 padded)
  string(REPLACE ">" " -> " shown "${pair}")
  list(APPEND rows "${padded}|${shown}")
endforeach()
list(SORT rows ORDER DESCENDING)
set(out "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^0*([0-9]+)\\|(.*)$" row "${row}")
  string(APPEND out "${CMAKE_MATCH_1}\t${CMAKE_MATCH_2}\n")
endforeach()
list(LENGTH pairs npairs)
string(APPEND out "${npairs} upward pairs, ${total} lines\n")
if(DETAIL)
  string(APPEND out "${detail}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${out}")
