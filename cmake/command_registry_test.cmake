cmake_minimum_required(VERSION 3.25)
# The build's checks of the command table, run on the small menus and
# registrations of cmake/testdata/commands: the item numbers the names get,
# and the registrations that stop the build; and those of the reader table,
# on the readers of cmake/testdata/readers. -DWORK=a scratch folder.
set(data ${CMAKE_CURRENT_LIST_DIR}/testdata/commands)
file(MAKE_DIRECTORY ${WORK})
set(failures "")

execute_process(COMMAND ${CMAKE_COMMAND} -DMENUS=${data}/menus.r -DROOT=${data} -DOUT=${WORK}/menuitems.h
                        -P ${CMAKE_CURRENT_LIST_DIR}/menu_items.cmake RESULT_VARIABLE rc ERROR_VARIABLE err)
file(READ ${WORK}/menuitems.h header)
foreach(want "namespace Tools {" "kId = 300;" "Measure = 1," "Gap = 2," "Count = 3\n" "kId = 301;" "A = 1," "C = 2\n")
  string(FIND "${header}" "${want}" at)
  if(NOT rc EQUAL 0 OR at EQUAL -1)
    string(APPEND failures "the item enum lacks '${want}' (${err})\n")
  endif()
endforeach()
if(header MATCHES "Bogus|Unnamed")
  string(APPEND failures "the item enum took a name from a comment or an unnamed item\n")
endif()

# name: the registering files (headers among them go to the headers' list);
# the message the build stops with, or "" for none
function(registry name files expect)
  set(list "")
  set(headers "")
  foreach(f IN LISTS files)
    if(f MATCHES "\\.h$")
      string(APPEND headers "${data}/${f}\n")
    else()
      string(APPEND list "${data}/${f}\n")
    endif()
  endforeach()
  file(WRITE ${WORK}/${name}.txt "${list}")
  file(WRITE ${WORK}/${name}_headers.txt "${headers}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMENUS=${data}/menus.r -DROOT=${data} -DSOURCES=${WORK}/${name}.txt
                          -DHEADERS=${WORK}/${name}_headers.txt
                          -DOUT=${WORK}/${name}.cpp -DMACROWORDS=${data}/macrowords.h -DMACROS_H=${WORK}/${name}.h
                          -P ${CMAKE_CURRENT_LIST_DIR}/command_registry.cmake
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")  # CMake wraps its messages
  if(expect STREQUAL "")
    if(NOT rc EQUAL 0)
      set(failures "${failures}${name}: the build stopped: ${err}\n" PARENT_SCOPE)
    endif()
  elseif(rc EQUAL 0 OR NOT err MATCHES "${expect}")
    set(failures "${failures}${name}: expected the build to stop with '${expect}', got ${rc}: ${err}\n" PARENT_SCOPE)
  endif()
endfunction()

registry(ok "first.cpp" "")
file(READ ${WORK}/ok.cpp table)
foreach(want "Registeredcommand<Menu::Tools::kId, Menu::Tools::Count>" "Registeredcommand<Menu::One::kId, 5>" "nullptr};"
             "void Updatetools();" "    Updatetools,\n")
  string(FIND "${table}" "${want}" at)
  if(at EQUAL -1)
    string(APPEND failures "the table lacks '${want}'\n")
  endif()
endforeach()
registry(duplicate "first.cpp;duplicate.cpp" "duplicate.cpp: Menu::Tools item Count \\(3\\) already has a command \\(item Count \\(3\\), in first.cpp\\)")
registry(overlap "first.cpp;overlap.cpp" "overlap.cpp: Menu::Tools items 2 to 32767 already has a command \\(item Count")
registry(unknown "unknown.cpp" "unknown.cpp: menu Tools has no item named Counts")
registry(malformed "malformed.cpp" "malformed.cpp: a registration is one line")
registry(update "first.cpp;update.cpp" "update.cpp: the menu update Updatetools is registered twice")
# An item after the resource's own, counted from the resource (Tools has 4).
registry(runtime "first.cpp;runtime.cpp" "")
file(READ ${WORK}/runtime.cpp table)
string(FIND "${table}" "Registeredcommand<Menu::Tools::kId, 6>" at)
if(at EQUAL -1)
  string(APPEND failures "the table lacks the item after the resource's own (Tools 6)\n")
endif()
# A range from a named separator, and a name the menu does not give.
registry(named "first.cpp;named.cpp" "")
file(READ ${WORK}/named.cpp table)
string(FIND "${table}" "Registeredcommand<Menu::Tools::kId, 2>" at)
if(at EQUAL -1)
  string(APPEND failures "the table lacks the named separator's range (Tools 2)\n")
endif()
registry(namedunknown "named_unknown.cpp" "named_unknown.cpp: menu Tools has no item named Gaps")
registry(runtimeother "runtime_other.cpp" "runtime_other.cpp: Menu::One::kItems \\+ 1 counts the items of another menu than Tools")
# Macro procedures: the table and the count, a word twice, a listed word, a long word.
registry(macro "first.cpp;macro.cpp" "")
file(READ ${WORK}/macro.cpp table)
file(READ ${WORK}/macro.h count)
foreach(want "void Cellcountmacro();" "{\"cellcount\", Cellcountmacro}," "{nullptr, nullptr}};")
  string(FIND "${table}" "${want}" at)
  if(at EQUAL -1)
    string(APPEND failures "the macro table lacks '${want}'\n")
  endif()
endforeach()
if(NOT count MATCHES "kRegisteredmacrowords = 1;")
  string(APPEND failures "the count of registered macro words is not 1: ${count}\n")
endif()
registry(macroduplicate "macro.cpp;macro_duplicate.cpp"
         "macro_duplicate.cpp: the macro word cellcount is registered already, in macro.cpp")
registry(macrolisted "macro_listed.cpp" "macro_listed.cpp: the macro word measure is predefined already")
# A listed word in the middle of a list, not its first.
registry(macrolistedlater "macro_listed_later.cpp" "macro_listed_later.cpp: the macro word sharpen is predefined already")
registry(macrolong "macro_long.cpp" "macro_long.cpp: the macro word cellcountinglong is longer than the 12 characters")
registry(indented "indented.cpp" "indented.cpp:4: ORVANE_COMMAND\\( is indented: a registration begins its line")
# Registrations the table would take and the program would not have, or whose
# range counts from an item's place.
registry(bare "bare.cpp" "bare.cpp: a range names its ends .*never a bare number")
registry(conditional "conditional.cpp" "conditional.cpp:4: ORVANE_COMMAND\\(Menu::Tools, Item::Count, countRoutine\\) lies inside #if")
registry(conditionalafter "conditional_after.cpp" "")
registry(header "first.cpp;comment.h;header.h" "header.h: ORVANE_COMMAND\\(Menu::Tools, Item::Count, countRoutine\\); is in a header")
registry(headercomment "first.cpp;comment.h" "")
registry(readeroutside "reader.cpp" "reader.cpp: ORVANE_READER\\(kFormatNanoscope3, Opendignano3image\\); lies outside importers/ and astro/")
registry(readerinside "importers/reader.cpp" "")

# The reader table: readers name their formats by the descriptor table's code names.
set(readers ${CMAKE_CURRENT_LIST_DIR}/testdata/readers)
# name: the reader files; the message the build stops with, or "" for none
function(readertable name files expect)
  set(list "")
  foreach(f IN LISTS files)
    list(APPEND list "${readers}/${f}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} "-DFILES=${list}" -DFORMATS=${readers}/formats.h -DROOT=${readers}
                          -DOUT=${WORK}/readers_${name}.cpp -P ${CMAKE_CURRENT_LIST_DIR}/reader_registry.cmake
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(expect STREQUAL "")
    if(NOT rc EQUAL 0)
      set(failures "${failures}readers ${name}: the build stopped: ${err}\n" PARENT_SCOPE)
    endif()
  elseif(rc EQUAL 0 OR NOT err MATCHES "${expect}")
    set(failures "${failures}readers ${name}: expected the build to stop with '${expect}', got ${rc}: ${err}\n" PARENT_SCOPE)
  endif()
endfunction()
readertable(ok "nanoscope.cpp;two.cpp" "")
file(READ ${WORK}/readers_ok.cpp table)
foreach(want "bool Opendignano3image();  // nanoscope.cpp" "{kFormatNanoscope3, Opendignano3image}," "{kFormatAgilent, Openagilent},"
             "{0, nullptr}};")
  string(FIND "${table}" "${want}" at)
  if(at EQUAL -1)
    string(APPEND failures "the reader table lacks '${want}'\n")
  endif()
endforeach()
readertable(number "number.cpp" "number.cpp: a reader names its format \\(kFormatName of .*\\), never its number")
readertable(unknown "unknown.cpp" "unknown.cpp: no format of the descriptor table is named kFormatNanoscop3")
readertable(none "none.cpp" "none.cpp: kFormatNone \\(0\\) is no format a reader opens")
readertable(duplicate "nanoscope.cpp;duplicate.cpp" "duplicate.cpp: format kFormatNanoscope3 already has a reader, in nanoscope.cpp")
readertable(indented "indented.cpp" "indented.cpp: a reader registers at the start of a line")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "command table checks passed")
