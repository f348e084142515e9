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

# Measurement options: items 5-22 the measurement kinds 0-17, 23-27 the options,
# 29, 31 and 33 the numbers, 34 precision that follows each image.
resource 'DLOG' 4000 { bounds 0 0 400 420  items 4000  title "Measurement Options"  position alertPositionMainScreen }
resource 'DITL' 4000 {
  button   364 330 384 400 "OK"
  button   364 240 384 310 "Cancel"
  static    10  20  26 200 "Measure:" disabled
  static    10 220  26 400 "Options:" disabled
  checkbox  30  20  46 200 "Area"
  checkbox  48  20  64 200 "Mean"
  checkbox  66  20  82 200 "Standard deviation"
  checkbox  84  20 100 200 "X-Y center"
  checkbox 102  20 118 200 "Modal value"
  checkbox 120  20 136 200 "Perimeter/length"
  checkbox 138  20 154 200 "Major axis"
  checkbox 156  20 172 200 "Minor axis"
  checkbox 174  20 190 200 "Angle"
  checkbox 192  20 208 200 "Integrated density"
  checkbox 210  20 226 200 "Min/Max"
  checkbox 228  20 244 200 "Bounding rectangle"
  checkbox 246  20 262 200 "User 1"
  checkbox 264  20 280 200 "User 2"
  checkbox 282  20 298 200 "User 3"
  checkbox 300  20 316 200 "User 4"
  checkbox 318  20 334 200 "User 5"
  checkbox 336  20 352 200 "Label"
  checkbox  30 220  46 400 "Redirect sampling"
  checkbox  48 220  64 400 "Include interior holes"
  checkbox  66 220  82 400 "Wand auto-measure"
  checkbox  84 220 100 400 "Adjust areas"
  checkbox 102 220 118 400 "Headings and row numbers"
  static   130 220 146 330 "Max measurements:" disabled
  edit     130 335 146 400 ""
  static   156 220 172 330 "Field width:" disabled
  edit     156 335 172 400 ""
  static   182 220 198 330 "Decimal places:" disabled
  edit     182 335 198 400 ""
  checkbox 208 220 224 400 "Precision from the image"
}
