# The Calibration Bar dialog: style, corner, length and label of the bar.
# Item 19 and item 35 are notes the dialog hides by the system it runs on;
# items 27 to 34 are rules between its groups.
resource 'DLOG' 1400 { bounds 0 0 330 580  items 1400  title "Calibration Bar"  position alertPositionMainScreen }
resource 'DITL' 1400 {
  button   294 490 314 560 "OK"
  button   294 400 314 470 "Cancel"
  radio     36  20  52 200 "Ticks above and below"
  radio     56  20  72 200 "Short ticks"
  radio     76  20  92 200 "Bar only"
  radio     96  20 112 200 "Ticks only"
  radio    116  20 132 200 "Solid block"
  radio     36 220  52 380 "Top left"
  radio     56 220  72 380 "Top right"
  radio     76 220  92 380 "Bottom left"
  radio     96 220 112 380 "Bottom right"
  radio    170  20 186 360 ""
  radio    190  20 206 360 ""
  radio    210  20 226 360 ""
  static    14  20  30 200 "Style:" disabled
  static    14 220  30 380 "Position:" disabled
  static   148  20 164 360 "Length:" disabled
  static   148 380 164 560 "Label size:" disabled
  static   262  20 278 380 "Settings are kept with the preferences." disabled
  radio    170 380 186 570 ""
  radio    190 380 206 570 ""
  checkbox 236  20 252 200 "Draw label"
  static    14 400  30 560 "Units:" disabled
  static   236 380 252 560 "" disabled
  radio     36 400  52 560 "nm"
  radio     56 400  72 560 "\x81ngstr\x9Aoms"
  static   140  20 141 560 "" disabled
  static   140  20 141 560 "" disabled
  static   140  20 141 560 "" disabled
  static   140  20 141 560 "" disabled
  static   284  20 285 560 "" disabled
  static   284  20 285 560 "" disabled
  static   284  20 285 560 "" disabled
  static   284  20 285 560 "" disabled
  static   262  20 278 380 "Settings are kept with the preferences." disabled
  checkbox 236 200 252 380 "Draw after preset scale"
  checkbox 294  20 314 140 "Help tags"
}
