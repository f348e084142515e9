# The Scale and Rotate dialog of the Edit menu.

resource 'DLOG' 50 { bounds 0 0 230 360  items 50  title "Scale and Rotate"  position alertPositionMainScreen }
resource 'DITL' 50 {
  button   194 270 214 340 "OK"
  button   194 180 214 250 "Cancel"
  static    16  20  32 170 "Horizontal scale:" disabled
  static    44  20  60 170 "Vertical scale:" disabled
  static    72  20  88 170 "Rotation angle (°):" disabled
  static   104  20 120 170 "Interpolation:" disabled
  edit      16 180  32 260 ""
  edit      44 180  60 260 ""
  edit      72 180  88 260 ""
  radio    104 180 120 340 "Nearest Neighbor"
  radio    124 180 140 340 "Bilinear"
  radio    144 180 160 340 "Bicubic"
  checkbox 168  20 184 340 "Create New Window"
}
