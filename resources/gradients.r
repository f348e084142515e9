# Gradient Values: 9-12 direction measured from, 14/15 how 0 degrees shows,
# 17 pixels to average over on each side, 22 help. Items 8 and 21 are the
# two looks of one caption; one of them is hidden.
resource 'DLOG' 1785 { bounds 0 0 250 400  items 1785  title "Gradient Values"  position alertPositionMainScreen }
resource 'DITL' 1785 {
  button   214 310 234 380 "OK"
  button   214 220 234 290 "Cancel"
  static    10  20  26 380 "Slope and direction of a height map" disabled
  static    36  20  52 190 "Direction measured from:" disabled
  static    36 210  52 380 "Display 0\xA1 as:" disabled
  static   150  20 166 200 "Average slopes over" disabled
  static   150 250 166 380 "pixels each side" disabled
  static   180  20 196 380 "Directions run clockwise, 0 to 360\xA1." disabled
  radio     58  30  74 190 "North (up)"
  radio     78  30  94 190 "East (right)"
  radio     98  30 114 190 "South (down)"
  radio    118  30 134 190 "West (left)"
  static     0   0   1   1 "" disabled
  radio     58 220  74 380 "Black"
  radio     78 220  94 380 "White"
  static     0   0   1   1 "" disabled
  edit     150 200 166 240 ""
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static   180  20 196 380 "Directions run clockwise from 0 to 360\xA1." disabled
  button   214  20 234  44 "?"
}

# Gradient Histogram: 10 half range in degrees, 11 degrees per pixel,
# 12 pixels on each side (each follows the others), 15 axes, 16 inverted
# display, 19 pixels to average over on each side, 23 help.
resource 'DLOG' 1790 { bounds 0 0 280 400  items 1790  title "Gradient Histogram"  position alertPositionMainScreen }
resource 'DITL' 1790 {
  button   244 310 264 380 "OK"
  button   244 220 264 290 "Cancel"
  static    10  20  26 380 "Histogram of the slope angles along x and y" disabled
  static    40  20  56 220 "Angle range (\xB1 degrees):" disabled
  static    66  20  82 220 "Resolution (degrees per pixel):" disabled
  static    92  20 108 220 "Histogram size (pixels):" disabled
  static    40 300  56 380 "" disabled
  static    66 300  82 380 "" disabled
  static    92 300 108 380 "" disabled
  edit      40 230  56 290 ""
  edit      66 230  82 290 ""
  edit      92 230 108 290 ""
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  checkbox 122  20 138 380 "Draw the zero-slope axes"
  checkbox 142  20 158 380 "Display 0 counts as black"
  static     0   0   1   1 "" disabled
  static   176  20 192 220 "Average slopes over (pixels):" disabled
  edit     176 230 192 290 ""
  static   176 300 192 380 "each side" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  button   244  20 264  44 "?"
}
