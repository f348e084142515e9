# The image analyses of the Specialist menu: the size distribution's options
# (1200), its recount at a new threshold (1210) and the two slices to correlate (171).

resource 'DLOG' 1200 { bounds 0 0 410 470  items 1200  title "Size Distribution"  position alertPositionMainScreen }
resource 'DITL' 1200 {
  button   372 380 392 450 "OK"
  button   372 290 392 360 "Cancel"
  static    14  20  30 120 "Shape:" disabled
  static    98  20 114 120 "Features:" disabled
  static   124  20 140 200 "Radius:" disabled
  static     0   0   0   0 "" disabled
  radio     14 120  30 200 "Lines"
  radio     14 200  30 280 "Circles"
  radio     14 280  30 360 "Ellipses"
  radio    36 120  52 260 "User-defined"
  radio    36 260  52 400 "From clipboard"
  static     0   0   0   0 "" disabled
  radio    98 120 114 240 "Bright"
  radio    98 240 114 360 "Dark"
  static   148  40 164 120 "Minimum:" disabled
  static   172  40 188 120 "Maximum:" disabled
  static   196  40 212 120 "Increment:" disabled
  static     0   0   0   0 "" disabled
  edit     148 130 164 190 ""
  edit     172 130 188 190 ""
  edit     196 130 212 190 ""
  static   148 200 164 450 "" disabled
  static   172 200 188 450 "" disabled
  static   196 200 212 450 "" disabled
  static    62  20  78 120 "Line width:" disabled
  edit      62 130  78 170 ""
  static    62 180  78 260 "pixels" disabled
  static   226  20 242 120 "Threshold:" disabled
  edit     226 130 242 170 ""
  static   226 180 242 450 "" disabled
  checkbox 256  20 272 230 "Mask shapes found"
  static     0   0   0   0 "" disabled
  checkbox 256 240 272 450 "Plot size distribution"
  checkbox 278  20 294 230 "Keep transforms as a stack"
  checkbox 278 240 294 450 "Show shapes found"
  checkbox 306  20 322 230 "List results"
  radio    328  40 344 230 "One row per circle"
  radio    328 240 344 450 "One row per radius"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   372  20 392  44 "?"
}

resource 'DLOG' 1210 { bounds 0 0 170 380  items 1210  title "ReCalc Size Dist"  position alertPositionMainScreen }
resource 'DITL' 1210 {
  button   132 290 152 360 "OK"
  button   132 200 152 270 "Cancel"
  static    12  20  28 360 "Count the Hough stack again at:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  edit      40 230  56 290 ""
  static    40  20  56 220 "Threshold level (1-254):" disabled
  edit      66 230  82 290 ""
  static   66  20  82 220 "Percent of perimeter (1-99):" disabled
  button   96  20 116 220 "Use Map Threshold"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   132  20 152  44 "?"
}

resource 'DLOG' 171 { bounds 0 0 110 380  items 171  title "Image Correlation"  position alertPositionMainScreen }
resource 'DITL' 171 {
  button    72 290  92 360 "OK"
  button    72 200  92 270 "Cancel"
  edit      40  20  56 360 ""
  static    14  20  30 360 "Images To Be Correlated:" disabled
}
