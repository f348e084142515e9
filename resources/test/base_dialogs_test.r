# The dialog toolkit's tests: a dialog with typed values, radio buttons, a
# check box, labels to fit and a help button; ids 28400 to 28409.

resource 'DLOG' 28400 "Toolkit" {
  bounds 0 0 220 360
  items 28400
  position centerMainScreen
}
resource 'DITL' 28400 {
  button   184 270 204 340 "OK"
  button   184 180 204 250 "Cancel"
  edit      20 110  36 200 ""
  edit      50 110  66 200 ""
  radio     80  20  96 160 "Pixels"
  radio    100  20 116 160 "Microns"
  checkbox 120  20 140 300 "Show grid"
  static    20  20  36 100 "Scale:" disabled
  static    50  20  71 100 "Count:" disabled
  static   150  20 166 300 "All processes :" disabled
  button   184  20 204  40 "?"
  user      80 200 120 340
  static   170 200 186 300 "" disabled
}

# Item 1 is no button; item 3 lies centred on item 2 and item 4 on item 1.
resource 'DLOG' 28401 { bounds 0 0 120 300  items 28401  position centerMainScreen }
resource 'DITL' 28401 {
  static   20  20  36 200 "Not a button" disabled
  button   84 146 104 216 "Cancel"
  button   84 146 104 216 "Stop"
  static   20  20  36 200 "Over item 1" disabled
  button   84  20 104 40 "?"
}
