# Dialogs of particle analysis, measurement options, profiles and distributions.

# Analyze Particles. Items 6 and 7 are the size limits, 8 to 13 the options.
resource 'DLOG' 220 { bounds 0 0 262 340  items 220  title "Analyze Particles"  position alertPositionMainScreen }
resource 'DITL' 220 {
  button   226 250 246 320 "OK"
  button   226 160 246 230 "Cancel"
  static    16  20  32 320 "Particle size (pixels):" disabled
  static    44  20  60 130 "Minimum:" disabled
  static    72  20  88 130 "Maximum:" disabled
  edit      44 140  60 240 ""
  edit      72 140  88 240 ""
  checkbox 100  20 116 320 "Label particles"
  checkbox 120  20 136 320 "Outline particles"
  checkbox 140  20 156 320 "Ignore particles touching edge"
  checkbox 160  20 176 320 "Include interior holes"
  checkbox 180  20 196 320 "Reset measurement counter"
  checkbox 200  20 216 320 "Stop at maximum count"
}

# Profile plot options. Items 3-6 label the fields 8, 9, 11 and 12.
resource 'DLOG' 5000 { bounds 0 0 330 360  items 5000  title "Profile Plot Options"  position alertPositionMainScreen }
resource 'DITL' 5000 {
  button   294 270 314 340 "OK"
  button   294 180 314 250 "Cancel"
  static    44  40  60 130 "Minimum:" disabled
  static    68  40  84 130 "Maximum:" disabled
  static   120  40 136 130 "Width:" disabled
  static   144  40 160 130 "Height:" disabled
  checkbox  20  20  36 340 "Fixed y-axis scale"
  edit      44 140  60 220 ""
  edit      68 140  84 220 ""
  checkbox  96  20 112 340 "Fixed-size plot"
  edit     120 140 136 220 ""
  edit     144 140 160 220 ""
  edit     172 140 188 220 ""
  radio    200  20 216 160 "Line plot"
  radio    200 170 216 340 "Scatter plot"
  checkbox 222  20 238 170 "Invert y values"
  checkbox 222 180 238 340 "Draw labels"
  static   172  20 188 130 "Line width:" disabled
  checkbox 246  20 262 340 "Colour profile plots"
  checkbox 268  20 284 120 "RGB profiles"
  checkbox 268 120 284 230 "Grey border"
  checkbox 268 230 284 340 "Grid lines"
}
