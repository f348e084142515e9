cmake_minimum_required(VERSION 3.25)
# Writes the item enum from the names the menu resources give their menus and
# items: Menu::<menu>::kId is the menu's id, Menu::<menu>::<item> an item's number,
# Menu::<menu>::kItems how many items the resource gives the menu, and
# Menuof(item) the menu an item name belongs to (found by argument lookup).
include(${CMAKE_CURRENT_LIST_DIR}/menu_names.cmake)
orvane_read_menu_names(${MENUS})
set(content "// Generated at build time from the names in the menu resources.\n#pragma once\n#include \"platform/types.h\"\n\nnamespace Menu {\n")
foreach(menu IN LISTS ORVANE_MENU_NAMES)
  file(RELATIVE_PATH rel ${ROOT} ${ORVANE_MENU_${menu}_FILE})
  string(APPEND content "namespace ${menu} {  // ${rel}, menu ${ORVANE_MENU_${menu}_ID}\n")
  string(APPEND content "inline constexpr SInt16 kId = ${ORVANE_MENU_${menu}_ID};\nenum Item : SInt16 {")
  set(sep "")
  foreach(e IN LISTS ORVANE_MENU_${menu}_ITEMS)
    string(REPLACE "=" " = " e "${e}")
    string(APPEND content "${sep}\n  ${e}")
    set(sep ",")
  endforeach()
  string(APPEND content "\n};\ninline constexpr SInt16 kItems = ${ORVANE_MENU_${menu}_COUNT};\n")
  string(APPEND content "constexpr SInt16 Menuof(Item) { return kId; }\n}  // namespace ${menu}\n")
endforeach()
string(APPEND content "}  // namespace Menu\n")
file(WRITE ${OUT}.tmp "${content}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
