# Menus the menu manager's tests read back.

resource 'MENU' 28500 {
  title "Image"
  item "Duplicate…" key "D"
  item "Crop" disabled
  separator
  item "Type" submenu 201
  item "Invert" mark "\x12" style bold
}
