# Alerts of the base library: messages (300), cautions (305), files that are
# not recognised (330), file-system errors (400) and questions with OK and
# Cancel (800). ^0 is the text; alert 400 shows the error number as ^1.

resource 'ALRT' 300 { bounds 0 0 150 420  items 300  stages 0x4444  position alertPositionMainScreen }
resource 'DITL' 300 {
  button 116 334 136 404 "OK"
  static  16  20 104 404 "^0" disabled
}

# A caution's text may be as long as a text can be (255 characters): its
# item holds eight lines of the system font.
resource 'ALRT' 305 { bounds 0 0 182 420  items 305  stages 0x4444  position alertPositionMainScreen }
resource 'DITL' 305 {
  button 148 334 168 404 "OK"
  static  16  20 136 404 "^0" disabled
}

# The message (^0, the last item) ends "... produced by:", and the makers
# whose files the program identifies follow it.
resource 'ALRT' 330 { bounds 0 0 320 460  items 330  stages 0x4444  position alertPositionMainScreen }
resource 'DITL' 330 {
  button 286 374 306 444 "OK"
  static 108  20 176 444 "Agilent, Asylum Research, Bio-Rad, Burleigh, Digital Instruments, DME, Gatan, Hamamatsu, Hysitron, JEOL, JPK, Klocke, LEO, Leica, Molecular Imaging," disabled
  static 180  20 276 444 "NanoMagnetics, Nanonics, Nanonis, Nanosurf, Nanotec, Noran, NT-MDT, Omicron, Oxford Instruments, Park Scientific, Philips, Quesant, RHK, Seiko, SPECS, TopoMetrix, UBM, Unisoku, Vacuum Generators, WA Technology, Wyko, Zeiss." disabled
  static  16  20 104 444 "This file is not in a format Orvane recognises.\r\r^0" disabled
}

resource 'ALRT' 400 { bounds 0 0 130 380  items 400  stages 0x4444  position alertPositionMainScreen }
resource 'DITL' 400 {
  button 96 294 116 364 "OK"
  static 16  20  84 364 "File system error: ^0\r\rError number ^1" disabled
}

resource 'ALRT' 800 { bounds 0 0 150 420  items 800  stages 0x4444  position alertPositionMainScreen }
resource 'DITL' 800 {
  button 116 334 136 404 "OK"
  button 116 248 136 318 "Cancel"
  static  16  20 104 404 "^0" disabled
}

# The watch cursor and the eight frames of the animated watch, its hand
# stepping round by an eighth of a turn per frame.
resource 'CURS' 4 "Watch" {
  image { 03C0 03C0 07E0 1E78 381C 300C 7806 6E06 4382 4002 6006 6006 300C 381C 1E78 07E0 }
  mask  { 03C0 03C0 07E0 1FF8 3FFC 3FFC 7FFE 7FFE 7FFE 7FFE 7FFE 7FFE 3FFC 3FFC 1FF8 07E0 }
  hotspot 8 7
}
resource 'CURS' 901 {
  image { 03C0 03C0 07E0 1E78 389C 308C 6086 6086 4182 4002 6006 6006 300C 381C 1E78 07E0 }
  mask  { 03C0 03C0 07E0 1FF8 3FFC 3FFC 7FFE 7FFE 7FFE 7FFE 7FFE 7FFE 3FFC 3FFC 1FF8 07E0 }
  hotspot 8 7
}
resource 'CURS' 130 {
  image { 03C0 03C0 07E0 1E78 381C 301C 6026 6046 4182 4002 6006 6006 300C 381C 1E78 07E0 }
  mask  { 03C0 03C0 07E0 1FF8 3FFC 3FFC 7FFE 7FFE 7FFE 7FFE 7FFE 7FFE 3FFC 3FFC 1FF8 07E0 }
  hotspot 8 7
}
resource 'CURS' 131 {
  image { 03C0 03C0 07E0 1E78 381C 300C 6006 6006 41FA 4002 6006 6006 300C 381C 1E78 07E0 }
  mask  { 03C0 03C0 07E0 1FF8 3FFC 3FFC 7FFE 7FFE 7FFE 7FFE 7FFE 7FFE 3FFC 3FFC 1FF8 07E0 }
  hotspot 8 7
}
resource 'CURS' 132 {
  image { 03C0 03C0 07E0 1E78 381C 300C 6006 6006 4182 4082 6046 6026 301C 381C 1E78 07E0 }
  mask  { 03C0 03C0 07E0 1FF8 3FFC 3FFC 7FFE 7FFE 7FFE 7FFE 7FFE 7FFE 3FFC 3FFC 1FF8 07E0 }
  hotspot 8 7
}
resource 'CURS' 133 {
  image { 03C0 03C0 07E0 1E78 381C 300C 6006 6006 4182 4082 6086 6086 308C 389C 1E78 07E0 }
  mask  { 03C0 03C0 07E0 1FF8 3FFC 3FFC 7FFE 7FFE 7FFE 7FFE 7FFE 7FFE 3FFC 3FFC 1FF8 07E0 }
  hotspot 8 7
}
resource 'CURS' 134 {
  image { 03C0 03C0 07E0 1E78 381C 300C 6006 6006 4182 4102 6206 6406 380C 381C 1E78 07E0 }
  mask  { 03C0 03C0 07E0 1FF8 3FFC 3FFC 7FFE 7FFE 7FFE 7FFE 7FFE 7FFE 3FFC 3FFC 1FF8 07E0 }
  hotspot 8 7
}
resource 'CURS' 135 {
  image { 03C0 03C0 07E0 1E78 381C 300C 6006 6006 5F82 5002 6006 6006 300C 381C 1E78 07E0 }
  mask  { 03C0 03C0 07E0 1FF8 3FFC 3FFC 7FFE 7FFE 7FFE 7FFE 7FFE 7FFE 3FFC 3FFC 1FF8 07E0 }
  hotspot 8 7
}
resource 'CURS' 136 {
  image { 03C0 03C0 07E0 1E78 381C 380C 6406 6206 4182 4002 6006 6006 300C 381C 1E78 07E0 }
  mask  { 03C0 03C0 07E0 1FF8 3FFC 3FFC 7FFE 7FFE 7FFE 7FFE 7FFE 7FFE 3FFC 3FFC 1FF8 07E0 }
  hotspot 8 7
}
