# The Undo options dialog and the Add Border dialog.


resource 'DLOG' 6100 { bounds 0 0 230 360  items 6100  title "Undo Options"  position alertPositionMainScreen }
resource 'DITL' 6100 {
  button   196 270 216 340 "OK"
  button   196 180 216 250 "Cancel"
  static    14  20  30 340 "Undo buffers take effect at the next start." disabled
  static    44  20  60 150 "Buffer size:" disabled
  static    44 210  60 240 "Mb" disabled
  static    70  20  86 150 "Undo levels:" disabled
  edit      44 150  60 200 ""
  static    96  20 112 150 "Memory needed:" disabled
  static    96 150 112 160 "" disabled
  edit      70 150  86 200 ""
  static    70 210  86 340 "(1 to 999)" disabled
  static    96 160 112 260 "" disabled
  static   120  20 136 150 "Memory available:" disabled
  static   120 160 136 260 "" disabled
  static   120 150 136 160 "" disabled
  static   144  20 160 340 "" disabled
  checkbox 164  20 180 340 "Warn only once about large images"
  button   196  20 216  90 "Help"
}

resource 'DLOG' 2050 { bounds 0 0 200 300  items 2050  title "Add Border"  position alertPositionMainScreen }
resource 'DITL' 2050 {
  button   166 210 186 280 "OK"
  button   166 120 186 190 "Cancel"
  radio     20  20  36 280 "Square of the diagonal"
  radio     44  20  60 280 "Twice the size"
  radio     68  20  84 280 "Three times the size"
  radio     92  20 108 180 "Border in pixels:"
  edit      92 190 108 260 "50"
}
