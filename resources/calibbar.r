# The Calibration Bar dialog: style, corner, length and label of the bar.
# Item 19 and item 35 are notes the dialog hides by the system it runs on.
resource 'DLOG' 1400 { bounds 0 0 330 470  items 1400  title "Calibration Bar"  position alertPositionMainScreen }
resource 'DITL' 1400 {
  button   294 380 314 450 "OK"
  button   294 290 314 360 "Cancel"
  radio     36  20  52 150 "Ticks above and below"
  radio     56  20  72 150 "Short ticks"
  radio     76  20  92 150 "Bar only"
  radio     96  20 112 150 "Ticks only"
  radio    116  20 132 150 "Solid block"
  radio     36 170  52 300 "Top left"
  radio     56 170  72 300 "Top right"
  radio     76 170  92 300 "Bottom left"
  radio     96 170 112 300 "Bottom right"
  radio    170  20 186 300 ""
  radio    190  20 206 300 ""
  radio    210  20 226 300 ""
  static    14  20  30 150 "Style:" disabled
  static    14 170  30 300 "Position:" disabled
  static   148  20 164 300 "Length:" disabled
  static   148 320 164 450 "Label size:" disabled
  static   264  20 280 280 "Settings are kept with the preferences." disabled
  radio    170 320 186 460 ""
  radio    190 320 206 460 ""
  checkbox 236  20 252 200 "Draw label"
  static    14 320  30 450 "Units:" disabled
  static   236 320 252 450 "" disabled
  radio     36 320  52 450 "As image"
  radio     56 320  72 450 "\x81ngstr\x9Aoms"
  static   280  20 281 450 "" disabled
  static   280  20 281 450 "" disabled
  static   280  20 281 450 "" disabled
  static   280  20 281 450 "" disabled
  static   280  20 281 450 "" disabled
  static   280  20 281 450 "" disabled
  static   280  20 281 450 "" disabled
  static   280  20 281 450 "" disabled
  static   264  20 280 280 "Settings are kept with the preferences." disabled
  checkbox 236 200 252 320 "After preset"
  checkbox 294  20 314 120 "Help tags"
}
