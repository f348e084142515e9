# A build whose menu resources have items more: ORVANE_MENU_INSERTION=Menu:Where[,Menu:Where...]
# copies the resources into the build folder with `item "Inserted Item" name
# InsertedItem` inserted into the menu that the resources name Menu, and the
# build takes its menus, item names and commands from the copy. Where is a
# number N (the item becomes item N) or an item's name (the item follows
# it, inside the run of items it belongs to). A menu's second insertion is
# named InsertedItem2, its third InsertedItem3 and so on. The insertion test
# (cmake/menu_insertion_test.cmake) builds the program so and finds every
# other item's state, and what every item of a run does, unchanged.
set(copy ${CMAKE_BINARY_DIR}/inserted)
file(REMOVE_RECURSE ${copy})
file(COPY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${copy}/resources)
string(REPLACE "," ";" insertions "${ORVANE_MENU_INSERTION}")
foreach(insertion IN LISTS insertions)
  if(NOT insertion MATCHES "^([A-Za-z][A-Za-z0-9]*):([1-9][0-9]*|[A-Za-z][A-Za-z0-9]*)$")
    message(FATAL_ERROR "ORVANE_MENU_INSERTION is Menu:Where[,Menu:Where...] (a menu's name, then an item "
                        "number or the name of the item to follow): ${insertion}")
  endif()
  set(menu ${CMAKE_MATCH_1})
  set(where ${CMAKE_MATCH_2})
  if(NOT DEFINED inserted_${menu})
    set(inserted_${menu} 0)
  endif()
  math(EXPR inserted_${menu} "${inserted_${menu}} + 1")
  set(name InsertedItem)
  if(inserted_${menu} GREATER 1)
    set(name InsertedItem${inserted_${menu}})
  endif()
  set(done FALSE)
  foreach(f IN ITEMS menus.r specialmenus.r colortables.r)
    file(READ ${copy}/resources/${f} text)
    # The resources write one item or separator a line after the title's line.
    if(where MATCHES "^[0-9]+$")
      math(EXPR skip "${where} - 1")
      set(lines "")
      if(skip GREATER 0)
        string(REPEAT "[^\n]*\n" ${skip} lines)
      endif()
      string(REGEX REPLACE "(title \"[^\"\n]*\" name ${menu}([ \t][^\n]*)?\n${lines})"
             "\\1  item \"Inserted Item\" name ${name}\n" changed "${text}")
    else()
      # After the line of the item named so, within the menu's braces.
      string(REGEX REPLACE "(title \"[^\"\n]*\" name ${menu}([ \t][^\n]*)?\n([^}]*\n)?[^\n]* name ${where}([ \t][^\n]*)?\n)"
             "\\1  item \"Inserted Item\" name ${name}\n" changed "${text}")
    endif()
    if(NOT changed STREQUAL text)
      file(WRITE ${copy}/resources/${f} "${changed}")
      set(done TRUE)
    endif()
  endforeach()
  if(NOT done)
    message(FATAL_ERROR "ORVANE_MENU_INSERTION: no menu resource is named ${menu}, or it names no item ${where} "
                        "on a line of its own")
  endif()
endforeach()
set(ORVANE_RESOURCE_ROOT ${copy}/resources)
