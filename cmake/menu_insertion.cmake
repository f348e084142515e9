# A build whose menu resources have items more: ORVANE_MENU_INSERTION=Menu:N[,Menu:N...]
# copies the resources into the build folder with `item "Inserted Item" name
# InsertedItem` as item N of each menu that the resources name Menu, and the
# build takes its menus, item names and commands from the copy. The insertion
# test (cmake/menu_insertion_test.cmake) builds the program so and finds every
# other item's state unchanged.
set(copy ${CMAKE_BINARY_DIR}/inserted)
file(REMOVE_RECURSE ${copy})
file(COPY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${copy}/resources)
string(REPLACE "," ";" insertions "${ORVANE_MENU_INSERTION}")
foreach(insertion IN LISTS insertions)
  if(NOT insertion MATCHES "^([A-Za-z][A-Za-z0-9]*):([1-9][0-9]*)$")
    message(FATAL_ERROR "ORVANE_MENU_INSERTION is Menu:N[,Menu:N...] (a menu's name, an item number): ${insertion}")
  endif()
  set(menu ${CMAKE_MATCH_1})
  math(EXPR skip "${CMAKE_MATCH_2} - 1")
  set(lines "")
  if(skip GREATER 0)
    string(REPEAT "[^\n]*\n" ${skip} lines)
  endif()
  set(done FALSE)
  foreach(f IN ITEMS menus.r specialmenus.r colortables.r)
    file(READ ${copy}/resources/${f} text)
    # The resources write one item or separator a line after the title's line.
    string(REGEX REPLACE "(title \"[^\"\n]*\" name ${menu}([ \t][^\n]*)?\n${lines})"
           "\\1  item \"Inserted Item\" name InsertedItem\n" changed "${text}")
    if(NOT changed STREQUAL text)
      file(WRITE ${copy}/resources/${f} "${changed}")
      set(done TRUE)
    endif()
  endforeach()
  if(NOT done)
    message(FATAL_ERROR "ORVANE_MENU_INSERTION: no menu resource is named ${menu}")
  endif()
endforeach()
set(ORVANE_RESOURCE_ROOT ${copy}/resources)
