# Set Z Scale: the values of black and white (items 9, 10) and their unit
# (11); 12 and 13 move the zero to black or to white; 15 is the help button.
resource 'DLOG' 2900 { bounds 0 0 196 360  items 2900  title "Set Z Scale"  position alertPositionMainScreen }
resource 'DITL' 2900 {
  button   160 270 180 340 "OK"
  button   160 180 180 250 "Cancel"
  static    16  20  32 340 "Values of the darkest and lightest pixels:" disabled
  static    48  20  64 130 "Black:" disabled
  static    76  20  92 130 "White:" disabled
  static   104  20 120 130 "Unit:" disabled
  static   132  20 148 160 "" disabled
  static   132 160 148 170 "" disabled
  edit      48 140  64 230 ""
  edit      76 140  92 230 ""
  edit     104 140 120 230 ""
  button    46 245  66 340 "Black = 0"
  button    74 245  94 340 "White = 0"
  static   132 180 148 250 "" disabled
  button   160  20 180  44 "?"
}
