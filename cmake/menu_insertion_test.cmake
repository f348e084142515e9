cmake_minimum_required(VERSION 3.25)
# The insertion test: the program built with one item inserted into a menu
# resource (ORVANE_MENU_INSERTION, cmake/menu_insertion.cmake) leaves every
# other item of every menu as the program does, in every state the dump goes
# through (app/menudump.cpp): enabled or not, mark, key and text.
# -DSOURCE=the source folder  -DWORK=a scratch folder  -DDUMP=the program's dump tool
# -DINSERT=Menu:N  -DCXX=the compiler
file(MAKE_DIRECTORY ${WORK})
if(NOT INSERT MATCHES "^([A-Za-z0-9]+):([0-9]+)$")
  message(FATAL_ERROR "INSERT is Menu:N: ${INSERT}")
endif()
set(menu ${CMAKE_MATCH_1})
set(position ${CMAKE_MATCH_2})

# The build with the item, without debug information or optimisation: it
# only has to run the menu update.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G Ninja -DCMAKE_BUILD_TYPE=
                        -DCMAKE_CXX_COMPILER=${CXX} -DORVANE_SANITIZE=OFF -DORVANE_BENCH=OFF
                        -DORVANE_MENU_INSERTION=${INSERT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the build with the inserted item failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target orvane_menudump -j 4
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building with the inserted item failed:\n${out}\n${err}")
endif()

# The menu's id, from the names the build made.
file(STRINGS ${WORK}/build/generated/menuitems.h ids REGEX "^namespace ${menu} \\{|kId = |InsertedItem = ")
set(id "")
set(inserted "")
set(in FALSE)
foreach(l IN LISTS ids)
  if(l MATCHES "^namespace ${menu} \\{")
    set(in TRUE)
  elseif(in AND id STREQUAL "" AND l MATCHES "kId = (-?[0-9]+);")
    set(id ${CMAKE_MATCH_1})
  elseif(in AND l MATCHES "InsertedItem = ([0-9]+)")
    set(inserted ${CMAKE_MATCH_1})
    break()
  endif()
endforeach()
if(NOT inserted STREQUAL position)
  message(FATAL_ERROR "the build did not name the inserted item ${menu} ${position} (got '${inserted}')")
endif()

execute_process(COMMAND ${DUMP} ${WORK}/plain.txt RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the dump of the program failed: ${err}")
endif()
execute_process(COMMAND ${WORK}/build/orvane_menudump ${WORK}/inserted.txt --skip ${id} ${position}
                RESULT_VARIABLE rc OUTPUT_VARIABLE skipped ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the dump of the program with the inserted item failed: ${err}")
endif()
if(NOT skipped STREQUAL "Inserted Item\n")
  message(FATAL_ERROR "item ${position} of menu ${id} is '${skipped}', not the inserted item")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/plain.txt ${WORK}/inserted.txt RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  # The first differences, for the message.
  file(STRINGS ${WORK}/plain.txt a)
  file(STRINGS ${WORK}/inserted.txt b)
  list(LENGTH a na)
  set(state "")
  set(shown 0)
  set(report "")
  math(EXPR last "${na} - 1")
  foreach(i RANGE ${last})
    list(GET a ${i} la)
    if(la MATCHES "^state ")
      set(state "${la}")
    endif()
    list(LENGTH b nb)
    if(i LESS nb)
      list(GET b ${i} lb)
    else()
      set(lb "(nothing)")
    endif()
    if(NOT la STREQUAL lb)
      string(APPEND report "${state}:\n  without: ${la}\n  with:    ${lb}\n")
      math(EXPR shown "${shown} + 1")
      if(shown GREATER 9)
        break()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "with an item inserted as item ${position} of ${menu}, other items changed:\n${report}")
endif()
message(STATUS "every other item kept its state with an item inserted as item ${position} of ${menu}")
