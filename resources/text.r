# Session-log options (7100): what a log does once it passes 32,000
# characters. Items 7 and 8 are the pair of radio buttons.

resource 'DLOG' 7100 {
  bounds 0 0 170 400  proc 1  visible  noclosebox
  items 7100  title "Session Log Options"  position alertPositionMainScreen
}
resource 'DITL' 7100 {
  button  134 310 154 380 "OK"
  button  134 222 154 292 "Cancel"
  static   14  20  30 380 "Session Log Options" disabled
  static   40  20  56 380 "When the session log passes 32,000 characters:" disabled
  user     60  20  61 380
  user    124  20 125 380
  radio    68  36  84 380 "Delete the earliest entries"
  radio    92  36 108 380 "Save the log and start a new one"
}
