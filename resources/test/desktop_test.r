# The small desktop of platform/desktop_test.cpp; ids 28600 to 28699.

resource 'MENU' 28600 {
  title "File"
  item "Rename…" key "R"
  item "Print" disabled
  separator
  item "Quit" key "Q"
}

resource 'MENU' 28601 {
  title "View"
  item "Zoom" submenu 236
  item "Grid" key "G"
}

resource 'MENU' 28602 {
  id 236
  title "Zoom"
  item "50%"
  item "100%"
  item "200%"
}

# Renames the front document window.
resource 'DLOG' 28600 {
  bounds 0 0 110 320
  proc 5
  items 28600
  title "Rename"
  position centerMainScreen
}

resource 'DITL' 28600 {
  button 76 226 96 304 "OK"
  button 76 134 96 212 "Cancel"
  static 20 16 36 70 "Title:" disabled
  edit   20 80 36 300 ""
}
