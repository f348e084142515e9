# Dialogs of the Process menu.

resource 'DLOG' 260 { bounds 0 0 250 380  items 260  title "Rank Filters"  position alertPositionMainScreen }
resource 'DITL' 260 {
  button   214 290 234 360 "OK"
  button   214 200 234 270 "Cancel"
  static    12  20  28 180 "3x3 filters:" disabled
  static    12 200  28 360 "5x5 filters:" disabled
  radio     34  20  50 180 "Median"
  radio     54  20  70 180 "Minimum"
  radio     74  20  90 180 "Maximum"
  radio     94  20 110 180 "Minimum, then Maximum"
  radio    114  20 130 180 "Maximum, then Minimum"
  static   170  20 186 110 "Iterations:" disabled
  edit     170 116 186 170 ""
  radio     34 200  50 360 "Hybrid Median"
  radio     54 200  70 360 "Find Edges"
  radio     74 200  90 360 "Minimum"
  radio     94 200 110 360 "Maximum"
}

resource 'DLOG' 270 { bounds 0 0 170 250  items 270  title "Shadows"  position alertPositionMainScreen }
resource 'DITL' 270 {
  button    14  90  34 160 "North"
  button    14 170  34 240 "Northeast"
  button    54 170  74 240 "East"
  button    94 170 114 240 "Southeast"
  button    94  90 114 160 "South"
  button    94  10 114  80 "Southwest"
  button    54  10  74  80 "West"
  button    14  10  34  80 "Northwest"
  button   134  90 154 160 "Cancel"
}

resource 'DLOG' 290 { bounds 0 0 130 340  items 290  title "Arithmetic"  position alertPositionMainScreen }
resource 'DITL' 290 {
  button    96 250 116 320 "OK"
  button    96 166 116 236 "Cancel"
  edit      18 226  34 320 ""
  static    16  20  48 210 "^0" disabled
  checkbox  60  20  76 320 "Real result (calibrated values)"
}
