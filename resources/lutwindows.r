# Saving the current palette as a palette resource: its id (item 7) and name (item 8).
resource 'DLOG' 1300 { bounds 0 0 150 340  items 1300  title "Save Color Table"  position alertPositionMainScreen }
resource 'DITL' 1300 {
  button   116 250 136 320 "OK"
  button   116 160 136 230 "Cancel"
  static    14  20  30 320 "Save the current palette as a color table." disabled
  static    34  20  50 320 "Ids 1400 to 1425 are the dictionary tables." disabled
  static    62  20  78 110 "Resource id:" disabled
  static    88  20 104 110 "Name:" disabled
  edit      62 120  78 200 ""
  edit      88 120 104 320 ""
}

# The colour picker: the prompt (item 3) and the red, green and blue components, 0 to 255.
resource 'DLOG' 1310 { bounds 0 0 160 300  items 1310  title "Color"  position alertPositionMainScreen }
resource 'DITL' 1310 {
  button   126 210 146 280 "OK"
  button   126 120 146 190 "Cancel"
  static    12  20  28 280 "" disabled
  static    40  20  56  80 "Red:" disabled
  edit      40  90  56 140 ""
  static    66  20  82  80 "Green:" disabled
  edit      66  90  82 140 ""
  static    92  20 108  80 "Blue:" disabled
  edit      92  90 108 140 ""
}
