# Resources the resource manager's tests read back; ids 28000 and up are kept
# for tests, so the program's own resources never meet them.

resource 'MENU' 28000 "Sample menu" {
  title "Fichier"
  item "Open…" key "O"
  item "Close" key "W" disabled
  separator
  item "Recent" submenu 201
  item "Bold" mark "\x12" style bold italic icon 3
}

resource 'DLOG' 28000 "Settings" {
  bounds 40 60 240 420
  proc 5
  closebox
  refcon 0x01020304
  items 28000
  title "Réglages"
  position alertPositionParentWindow
}

resource 'ALRT' 28001 {
  bounds 50 50 150 350
  items 28001
  stages 0x7654
  position centerMainScreen
}

resource 'DITL' 28000 {
  button   160 300 180 360 "OK"
  checkbox 20 20 36 200 "Show grid"
  radio    40 20 56 200 "Pixels"
  static   60 20 76 200 "Name:" disabled
  edit     60 90 76 200 ""
  icon     90 20 122 52 128
  picture  90 60 140 160 28000
  user     10 10 12 12
  control  130 20 150 200 28000
}

resource 'CNTL' 28000 {
  bounds 10 20 26 220
  value 5 min 0 max 10
  proc 16
  invisible
  refcon -1
  title "Zoom"
}

resource 'STR#' 28000 {
  "first"
  "second — «quoted»"
  "tab\there\r"
}

resource 'STR ' 28000 "Greeting" { "Hello, world" }

resource 'CURS' 28000 {
  image { 0000 4000 6000 7000 7800 7C00 7E00 7F00 7F80 7C00 6C00 4600 0600 0300 0300 0000 }
  mask  { C000 E000 F000 F800 FC00 FE00 FF00 FF80 FFC0 FFE0 FE00 EF00 CF00 8780 0780 0380 }
  hotspot 1 1
}

resource 'clut' 28000 {
  entry 1 0 0 0
  entry 0 65535 65535 65535
  entry 2 0xFFFF 0 0x8000
}

resource 'snd ' 28000 "Beep" {
  tone 880 20 50
  rest 10
  tone 440 10
}

resource 'PICT' 28000 purgeable {
  data { 000A 0000 0000 0010 0010 00FF }
}

resource 'dctb' 28000 { data { 0000 0000 0000 FFFF } }
