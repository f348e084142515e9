# Dialogs of the Process menu.

resource 'DLOG' 260 { bounds 0 0 250 440  items 260  title "Rank Filters"  position alertPositionMainScreen }
resource 'DITL' 260 {
  button   214 350 234 420 "OK"
  button   214 260 234 330 "Cancel"
  static    12  20  28 220 "3x3 filters:" disabled
  static    12 250  28 420 "5x5 filters:" disabled
  radio     34  20  50 230 "Median"
  radio     54  20  70 230 "Minimum"
  radio     74  20  90 230 "Maximum"
  radio     94  20 110 230 "Minimum, then Maximum"
  radio    114  20 130 230 "Maximum, then Minimum"
  static   170  20 186 110 "Iterations:" disabled
  edit     170 116 186 170 ""
  radio     34 250  50 420 "Hybrid Median"
  radio     54 250  70 420 "Find Edges"
  radio     74 250  90 420 "Minimum"
  radio     94 250 110 420 "Maximum"
}

resource 'DLOG' 270 { bounds 0 0 170 340  items 270  title "Shadows"  position alertPositionMainScreen }
resource 'DITL' 270 {
  button    14 125  34 215 "North"
  button    14 225  34 325 "Northeast"
  button    54 225  74 325 "East"
  button    94 225 114 325 "Southeast"
  button    94 125 114 215 "South"
  button    94  15 114 115 "Southwest"
  button    54  15  74 115 "West"
  button    14  15  34 115 "Northwest"
  button   134 125 154 215 "Cancel"
}

resource 'DLOG' 290 { bounds 0 0 130 340  items 290  title "Arithmetic"  position alertPositionMainScreen }
resource 'DITL' 290 {
  button    96 250 116 320 "OK"
  button    96 166 116 236 "Cancel"
  edit      18 226  34 320 ""
  static    16  20  48 210 "^0" disabled
  checkbox  60  20  76 320 "Real result (calibrated values)"
}
