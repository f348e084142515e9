# Dialogs of calibration and measurement.

# Set Scale. Items 3-8 are the fields the command reads; labels follow them.
resource 'DLOG' 10 { bounds 0 0 232 420  items 10  title "Set Scale"  position alertPositionMainScreen }
resource 'DITL' 10 {
  button   196 330 216 400 "OK"
  button   196 240 216 310 "Cancel"
  edit      16 260  32 400 ""
  edit      44 260  60 400 ""
  edit      72 260  88 400 ""
  control  100  20 120 400 230
  edit     132 260 148 400 ""
  edit     160 260 176 400 ""
  static    16  20  32 252 "Measured distance (pixels):" disabled
  static    44  20  60 252 "Known distance:" disabled
  static    72  20  88 252 "Aspect ratio:" disabled
  static   132  20 148 252 "Pixels per unit:" disabled
  static   160  20 176 252 "Unit name:" disabled
}
# The pop-up's minimum names its menu: item n is the unit of code n - 1.
resource 'CNTL' 230 { bounds 0 0 20 340  proc 1008  min 236  max 80  title "Unit:" }
# (Menu 230 is the channel choice of multi-channel files.)
resource 'MENU' 236 {
  title "Scale Units"
  item "nm"
  item "µm"
  item "mm"
  item "cm"
  item "meter"
  item "km"
  item "inch"
  item "ft"
  item "mile"
  item "pixel"
  item "other unit"
  item "Å"
  item "pm"
}

# The label of a measurement (Measure with Option held).
resource 'DLOG' 2700 { bounds 0 0 110 360  items 2700  title "Comment"  position alertPositionMainScreen }
resource 'DITL' 2700 {
  button    76 270  96 340 "OK"
  button    76 180  96 250 "Cancel"
  static    16  20  32 340 "Label for this measurement:" disabled
  edit      42  20  58 340 ""
}

# The progress box: a line of text and a bar.
resource 'DLOG' 2200 { bounds 0 0 70 320  items 2200  title "Progress"  position alertPositionMainScreen  proc 5 }
resource 'DITL' 2200 {
  static    12  16  28 304 "" disabled
  user      38  16  50 304 disabled
}

# The memory box (only before Mac OS X): its bar; the title gives the memory in use.
resource 'DLOG' 350 { bounds 0 0 24 190  items 350  title "Memory"  proc 5  invisible }
resource 'DITL' 350 {
  user       6   8  18 182 disabled
}

# The file dump: how many bytes from which offset, and how to read them.
resource 'DLOG' 115 { bounds 0 0 270 380  items 115  title "File Dump"  position alertPositionMainScreen }
resource 'DITL' 115 {
  button   232 290 252 360 "OK"
  button   232 200 252 270 "Cancel"
  static    12  20  28 360 "Dump the bytes of the file" disabled
  static    40  20  56 185 "Bytes (at most 1400):" disabled
  static    64  20  80 185 "Offset:" disabled
  static    96  20 112 185 "Integers:" disabled
  static   164  20 180 185 "Reals:" disabled
  edit      40 195  56 285 ""
  edit      64 195  80 285 ""
  radio     96 195 112 360 "Signed"
  radio    116 195 132 360 "Unsigned"
  checkbox 140 195 156 360 "Big-endian"
  radio    164 195 180 360 "4-byte reals"
  radio    184 195 200 360 "6-byte reals"
  radio    204 195 220 360 "8-byte reals"
}
