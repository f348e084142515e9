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
resource 'DLOG' 8000 { bounds 0 0 440 430  items 8000  title "Window Options"  position alertPositionMainScreen }
resource 'DITL' 8000 {
  button   406 350 426 420 "OK"
  button   406 270 426 340 "Cancel"
  static    10  14  26 420 "Image windows" disabled
  static    34  14  50 200 "After a file is loaded:" disabled
  static   180 230 196 420 "Margins kept free (pixels):" disabled
  static   160  14 176 200 "Screen preview:" disabled
  checkbox  54  14  70 300 "Resize windows automatically"
  static    78  30  94 200 "Reduce when wider than" disabled
  edit      78 200  94 250 ""
  static   102  30 118 200 "Enlarge when narrower than" disabled
  edit     102 200 118 250 ""
  static   126  30 142  90 "Reduce:" disabled
  radio    126  90 142 135 "1/5"
  radio    126 135 142 180 "1/4"
  radio    126 180 142 225 "1/3"
  radio    126 225 142 270 "1/2"
  radio    126 270 142 315 "1/1" disabled
  radio    146  90 162 135 "2x"
  radio    146 135 162 180 "3x" disabled
  radio    146 180 162 225 "4x"
  static   146  30 162  90 "Enlarge:" disabled
  static    78 260  94 300 "pixels" disabled
  user     180  14 270 200
  user     180  14 270 200
  edit     204 330 220 380 ""
  static   204 230 220 330 "Right:" disabled
  edit     228 330 244 380 ""
  static   228 230 244 330 "Bottom:" disabled
  static   102 260 118 300 "pixels" disabled
  static   252 230 268 420 "" disabled
  static    10 300  26 420 "" disabled
  static    34 300  50 420 "" disabled
  button   406 150 426 240 "Defaults"
  button   406  14 426  84 "Help"
}
