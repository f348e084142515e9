# Dialogs of the view commands: rotating a selection, the LUT options and the
# conversion of RGB stacks.

resource 'DLOG' 120 { bounds 0 0 120 340  items 120  title "Rotate"  position alertPositionMainScreen }
resource 'DITL' 120 {
  button    86 250 106 320 "OK"
  button    86 160 106 230 "Cancel"
  checkbox  20  20  36 320 "Rotate into a new window"
  static    44  20  76 320 "Checked when the turned selection would not fit the image." disabled
}

resource 'DLOG' 210 { bounds 0 0 200 340  items 210  title "LUT Options"  position alertPositionMainScreen }
resource 'DITL' 210 {
  button   166 250 186 320 "OK"
  button   166 160 186 230 "Cancel"
  static    20  20  36 222 "Number of colours (1-256):" disabled
  static    50  20  66 222 "Extra colours shown (0-6):" disabled
  static   140  20 140  20 "" disabled
  static   140  20 140  20 "" disabled
  edit      20 230  36 310 ""
  edit      50 230  66 310 ""
  checkbox  80  20  96 320 "Invert the palette"
  static   140  20 140  20 "" disabled
  static   140  20 140  20 "" disabled
  checkbox 110  20 126 320 "Random LUT"
}

resource 'DLOG' 8800 { bounds 0 0 190 340  items 8800  title "RGB Conversion"  position alertPositionMainScreen }
resource 'DITL' 8800 {
  button   156 250 176 320 "OK"
  button   156 160 176 230 "Cancel"
  static    16  20  32 320 "Convert RGB stacks automatically to:" disabled
  static   130  20 146 320 "Shift asks for the other kind." disabled
  static   150  20 150  20 "" disabled
  static   150  20 150  20 "" disabled
  radio     44  40  60 320 "No conversion"
  radio     68  40  84 320 "8-bit indexed colour"
  radio     92  40 108 320 "24-bit colour"
}
