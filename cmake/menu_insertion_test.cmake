cmake_minimum_required(VERSION 3.25)
# The insertion test: the program built with one item inserted into a menu
# resource (ORVANE_MENU_INSERTION, cmake/menu_insertion.cmake) leaves every
# other item of every menu as the program does, in every state the dump goes
# through (app/menudump.cpp): enabled or not, mark, key and text; and every
# item of the menus' runs does what it does without it.
# -DSOURCE=the source folder  -DWORK=a scratch folder  -DDUMP=the program's dump tool
# -DINSERT=Menu:Where[,Menu:Where...] (an item number, or the name of the item to follow)  -DCXX=the compiler
# -DBUILD=the build folder with the items (WORK/build when not given)
# -DBUILD_TYPE, -DSANITIZE, -DTSAN: the main build's, so that the compiler cache
# hands this build every object the inserted items leave unchanged.
file(MAKE_DIRECTORY ${WORK})
if(NOT BUILD)
  set(BUILD ${WORK}/build)
endif()
string(REPLACE "," ";" insertions "${INSERT}")
set(menus "")
foreach(insertion IN LISTS insertions)
  if(NOT insertion MATCHES "^([A-Za-z0-9]+):([A-Za-z0-9]+)$")
    message(FATAL_ERROR "INSERT is Menu:Where[,Menu:Where...]: ${INSERT}")
  endif()
  if(NOT DEFINED count_${CMAKE_MATCH_1})
    set(count_${CMAKE_MATCH_1} 0)
    list(APPEND menus ${CMAKE_MATCH_1})
  endif()
  math(EXPR count_${CMAKE_MATCH_1} "${count_${CMAKE_MATCH_1}} + 1")
endforeach()

# The build with the item, compiled as the main build is: the sources that
# the inserted items change (the menu names, the command table, the resources
# and what includes them) are compiled again, the others come from the cache.
if(NOT SANITIZE)
  set(SANITIZE OFF)
endif()
if(NOT TSAN)
  set(TSAN OFF)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
                        -DCMAKE_CXX_COMPILER=${CXX} -DORVANE_SANITIZE=${SANITIZE} -DORVANE_TSAN=${TSAN} -DORVANE_BENCH=OFF
                        -DORVANE_MENU_INSERTION=${INSERT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the build with the inserted item failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target orvane_menudump -j 4
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building with the inserted item failed:\n${out}\n${err}")
endif()

# Each menu's id, and the inserted items' numbers, from the names the build made.
file(STRINGS ${BUILD}/generated/menuitems.h names REGEX "^namespace [A-Za-z0-9]+ \\{|kId = |InsertedItem[0-9]* = ")
set(skips "")
foreach(menu IN LISTS menus)
  set(id "")
  set(numbers "")
  set(in FALSE)
  foreach(l IN LISTS names)
    if(l MATCHES "^namespace ([A-Za-z0-9]+) \\{")
      if(in)
        break()
      endif()
      if(CMAKE_MATCH_1 STREQUAL menu)
        set(in TRUE)
      endif()
    elseif(in AND l MATCHES "kId = (-?[0-9]+);")
      set(id ${CMAKE_MATCH_1})
    elseif(in AND l MATCHES "InsertedItem[0-9]* = ([0-9]+)")
      list(APPEND numbers ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(LENGTH numbers n)
  if(id STREQUAL "" OR NOT n EQUAL count_${menu})
    message(FATAL_ERROR "the build did not name the ${count_${menu}} items inserted into ${menu} (got '${numbers}')")
  endif()
  foreach(number IN LISTS numbers)
    list(APPEND skips --skip ${id} ${number})
  endforeach()
endforeach()

# Both dumps run in the scratch folder, not the build folder: what they dump
# does not depend on the folder they start in.
execute_process(COMMAND ${DUMP} ${WORK}/plain.txt WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the dump of the program failed: ${err}")
endif()
execute_process(COMMAND ${BUILD}/orvane_menudump ${WORK}/inserted.txt ${skips} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE skipped ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the dump of the program with the inserted items failed: ${err}")
endif()
list(LENGTH insertions n)
string(REPEAT "Inserted Item\n" ${n} want)
if(NOT skipped STREQUAL want)
  message(FATAL_ERROR "the items left out of the dump (${skips}) are '${skipped}', not the inserted items")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/plain.txt ${WORK}/inserted.txt RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  # The first differences, for the message, each under the state or run it
  # belongs to (the hunk's heading).
  execute_process(COMMAND diff -U0 "-F^\\(state\\|run\\) " ${WORK}/plain.txt ${WORK}/inserted.txt
                  OUTPUT_VARIABLE delta ERROR_QUIET)
  string(SUBSTRING "${delta}" 0 6000 report)
  message(FATAL_ERROR "with the items inserted (${INSERT}), other items changed:\n${report}")
endif()
message(STATUS "every other item kept its state with the items inserted (${INSERT})")
