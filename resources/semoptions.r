# The options of electron- and acoustic-microscope images.
resource 'DLOG' 1600 { bounds 0 0 230 380  items 1600  title "SEM Options"  position alertPositionMainScreen }
resource 'DITL' 1600 {
  button   196 290 216 360 "OK"
  button   196 200 216 270 "Cancel"
  static    12  20  28 360 "JEOL Windows SEM frame store:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  radio     34  40  50 300 "PAL (1,024 lines)"
  radio     54  40  70 300 "NTSC (912 lines)"
  static    80  20  96 360 "After loading:" disabled
  checkbox 102  20 118 360 "Fit wide windows to the screen"
  static   126  40 142 150 "Reduce to:" disabled
  radio    126 150 142 200 "20%"
  radio    126 200 142 250 "25%"
  radio    126 250 142 300 "33%"
  radio    126 300 142 350 "50%"
  static   150  20 166 360 "U.S.S. Enterprise" disabled
  static   150  20 166 360 "U.S.S. Enterprise" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   196  20 216  44 "?"
}

resource 'DLOG' 1760 { bounds 0 0 240 400  items 1760  title "SAM Options"  position alertPositionMainScreen }
resource 'DITL' 1760 {
  button   206 310 226 380 "OK"
  button   206 220 226 290 "Cancel"
  static    12  20  28 380 "Opening an acoustic-microscope file shows:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  radio     34  40  50 380 "The chosen file only"
  radio     54  40  70 380 "PEAK, BGND and Peak-Bgnd images"
  radio     74  40  90 380 "The Peak-Bgnd image only"
  checkbox 102  20 118 380 "Enhance the contrast"
  checkbox 122  20 138 380 "SAM colour table"
  checkbox 142  40 158 380 "Stack the three images"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   206  20 226  44 "?"
}
