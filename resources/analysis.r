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

# Calibrate: items 3-22 the measured means, 23-42 the known values, 43-62 their
# numbers, 63-74 the function kinds 0-11, 75 the unit, 77 and 78 the standards file,
# 81 known values taken as optical densities.
resource 'DLOG' 20 { bounds 0 0 440 520  items 20  title "Calibrate"  position alertPositionMainScreen }
resource 'DITL' 20 {
  button   404 430 424 500 "OK"
  button   404 340 424 410 "Cancel"
  edit      30  50  46 130 ""
  edit      48  50  64 130 ""
  edit      66  50  82 130 ""
  edit      84  50 100 130 ""
  edit     102  50 118 130 ""
  edit     120  50 136 130 ""
  edit     138  50 154 130 ""
  edit     156  50 172 130 ""
  edit     174  50 190 130 ""
  edit     192  50 208 130 ""
  edit     210  50 226 130 ""
  edit     228  50 244 130 ""
  edit     246  50 262 130 ""
  edit     264  50 280 130 ""
  edit     282  50 298 130 ""
  edit     300  50 316 130 ""
  edit     318  50 334 130 ""
  edit     336  50 352 130 ""
  edit     354  50 370 130 ""
  edit     372  50 388 130 ""
  edit      30 140  46 220 ""
  edit      48 140  64 220 ""
  edit      66 140  82 220 ""
  edit      84 140 100 220 ""
  edit     102 140 118 220 ""
  edit     120 140 136 220 ""
  edit     138 140 154 220 ""
  edit     156 140 172 220 ""
  edit     174 140 190 220 ""
  edit     192 140 208 220 ""
  edit     210 140 226 220 ""
  edit     228 140 244 220 ""
  edit     246 140 262 220 ""
  edit     264 140 280 220 ""
  edit     282 140 298 220 ""
  edit     300 140 316 220 ""
  edit     318 140 334 220 ""
  edit     336 140 352 220 ""
  edit     354 140 370 220 ""
  edit     372 140 388 220 ""
  static    30  16  46  44 "1." disabled
  static    48  16  64  44 "2." disabled
  static    66  16  82  44 "3." disabled
  static    84  16 100  44 "4." disabled
  static   102  16 118  44 "5." disabled
  static   120  16 136  44 "6." disabled
  static   138  16 154  44 "7." disabled
  static   156  16 172  44 "8." disabled
  static   174  16 190  44 "9." disabled
  static   192  16 208  44 "10." disabled
  static   210  16 226  44 "11." disabled
  static   228  16 244  44 "12." disabled
  static   246  16 262  44 "13." disabled
  static   264  16 280  44 "14." disabled
  static   282  16 298  44 "15." disabled
  static   300  16 316  44 "16." disabled
  static   318  16 334  44 "17." disabled
  static   336  16 352  44 "18." disabled
  static   354  16 370  44 "19." disabled
  static   372  16 388  44 "20." disabled
  radio     30 250  46 500 "Straight line"
  radio     50 250  66 500 "2nd degree polynomial"
  radio     70 250  86 500 "3rd degree polynomial"
  radio     90 250 106 500 "4th degree polynomial"
  radio    110 250 126 500 "5th degree polynomial"
  radio    130 250 146 500 "Exponential"
  radio    150 250 166 500 "Power"
  radio    170 250 186 500 "Log"
  radio    190 250 206 500 "Rodbard"
  radio    210 250 226 500 "Identity" disabled
  radio    230 250 246 500 "None"
  radio    250 250 266 500 "Uncalibrated OD"
  edit     280 330 296 500 ""
  static   280 250 296 325 "Unit:" disabled
  button   320 250 340 370 "Open…"
  button   320 380 340 500 "Save…"
  static    10  50  26 130 "Measured" disabled
  static    10 140  26 220 "Known" disabled
  button   350 250 370 370 "OD"
}

# Distribution Histogram Options: items 9-16 are the fixed bins (hidden while
# binning is automatic), 18-21 the second range (hidden while its setting is on).
resource 'DLOG' 225 { bounds 0 0 300 400  items 225  title "Distribution Histogram"  position alertPositionMainScreen }
resource 'DITL' 225 {
  button   264 310 284 380 "OK"
  button   264 220 284 290 "Cancel"
  static    12  20  28 380 "" disabled
  static    36  20  52  96 "Bins:" disabled
  static   148  20 164 146 "Second range:" disabled
  static   226  20 242  96 "Show:" disabled
  static   252  20 268 200 "" disabled
  checkbox  36 100  52 300 "Automatic"
  static    62  40  78 150 "Minimum:" disabled
  static    86  40 102 150 "Maximum:" disabled
  static   110  40 126 150 "Bin width:" disabled
  static   110 230 126 300 "Bins:" disabled
  edit      62 160  78 220 ""
  edit      86 160 102 220 ""
  edit     110 160 126 220 ""
  edit     110 310 126 370 ""
  checkbox 148 150 164 300 "Automatic"
  static   174  40 190 150 "Low:" disabled
  static   198  40 214 150 "High:" disabled
  edit     174 160 190 220 ""
  edit     198 160 214 220 ""
  static   226 300 242 380 "" disabled
  radio    226 100 242 200 "Counts"
  radio    226 200 242 300 "Percent"
}
