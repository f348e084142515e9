# Dialogs of the base library's prompts, and their dialog extensions.

# The one-field number prompt: the question comes in as ^0; item 5 tells the
# user why an entry was refused.
resource 'DLOG' 3000 "Number" {
  bounds 0 0 118 320
  proc 1
  items 3000
  position alertPositionMainScreen
}
resource 'DITL' 3000 {
  button   84 230 104 300 "OK"
  button   84 146 104 216 "Cancel"
  edit     18 206  34 300 ""
  static   16  20  48 196 "^0" disabled
  static   54  20  72 300 "" disabled
}

# Dialog extensions: kept at the ids of their dialogs.
resource 'dlgx' 3000 { data { 0000 0000 0001 } }

# Window Options: automatic resizing after a load and the screen margins kept
# free. Items 23 and 24 draw the screen at a fifth of its size and the part of
# it image windows may use.
resource 'DLOG' 8000 { bounds 0 0 455 460  items 8000  title "Window Options"  position alertPositionMainScreen }
resource 'DITL' 8000 {
  button   420 380 440 450 "OK"
  button   420 300 440 370 "Cancel"
  static    10  14  26 440 "Image windows" disabled
  static    34  14  50 300 "After a file is loaded:" disabled
  static   200 290 216 450 "Margins kept free:" disabled
  static   176  14 192 200 "Screen preview:" disabled
  checkbox  54  14  70 300 "Resize windows automatically"
  static    78  30  94 210 "Reduce when wider:" disabled
  edit      78 215  94 265 ""
  static   102  30 118 210 "Enlarge when narrower:" disabled
  edit     102 215 118 265 ""
  static   126  30 142  90 "Reduce:" disabled
  radio    126  90 142 135 "1/5"
  radio    126 135 142 180 "1/4"
  radio    126 180 142 225 "1/3"
  radio    126 225 142 270 "1/2"
  radio    126 270 142 315 "1/1" disabled
  radio    150  90 166 135 "2x"
  radio    150 135 166 180 "3x" disabled
  radio    150 180 166 225 "4x"
  static   150  30 166  90 "Enlarge:" disabled
  static    78 272  94 340 "px" disabled
  user     200  14 405 270
  user     200  14 405 270
  edit     224 355 240 405 ""
  static   224 290 240 350 "Right:" disabled
  edit     248 355 264 405 ""
  static   248 290 264 350 "Bottom:" disabled
  static   102 272 118 340 "px" disabled
  static   224 410 240 458 "px" disabled
  static   248 410 264 458 "px" disabled
  static   272 290 288 450 "" disabled
  button   420 150 440 240 "Defaults"
  button   420  14 440  84 "Help"
}
