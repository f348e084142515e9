# The 3-D plot's options (of SPM > 3D Plot…): 1 Draw, 2 Cancel,
# 7-9 colouring, 10/11 image and light percentages, 17 view angle,
# 20 view azimuth, 24 light angle, 27 light azimuth, 30 z scale, 33 axes,
# 34 sketch, 36/37 fast or high quality, 39-41 2-D, 3-D, 4-D, 43 preview,
# 49 the preview area, 50 defaults, 51 revert, 52 help, 54-56 key hints.
resource 'DLOG' 360 { bounds 0 0 430 560  items 360  title "3D Plot Options"  position alertPositionMainScreen }
resource 'DITL' 360 {
  button   394 470 414 540 "Draw"
  button   394 380 414 450 "Cancel"
  static    10  20  26 200 "Colouring:" disabled
  static   150  20 166 200 "View:" disabled
  static   232  20 248 200 "Light:" disabled
  static   300  20 316 200 "Plot:" disabled
  radio     28  30  44 200 "Image colours"
  radio     46  30  62 200 "Illumination"
  radio     64  30  80 200 "Mixed"
  edit      86  40 102  80 ""
  edit     108  40 124  80 ""
  static    86  86 102 200 "% image" disabled
  static   108  86 124 200 "% illumination" disabled
  static   128  20 144 200 "" disabled
  static   170  30 186 110 "Angle:" disabled
  static   170 170 186 200 "0-90" disabled
  edit     170 115 186 165 ""
  static   192  30 208 110 "Azimuth:" disabled
  static   192 170 208 215 "-90-270" disabled
  edit     192 115 208 165 ""
  static   210  30 226 200 "" disabled
  static   252  30 268 110 "Angle:" disabled
  static   252 170 268 200 "0-90" disabled
  edit     252 115 268 165 ""
  static   274  30 290 110 "Azimuth:" disabled
  static   274 170 290 215 "0-360" disabled
  edit     274 115 290 165 ""
  static   292  30 296 100 "" disabled
  static   232 330 248 395 "Z scale:" disabled
  edit     232 400 248 440 ""
  static   232 445 248 480 "0-50" disabled
  static   236 225 252 300 "" disabled
  checkbox 318  30 334 140 "Axes"
  checkbox 336  30 352 140 "Sketch"
  static   356  30 360 100 "" disabled
  radio    318 150 334 260 "Fast"
  radio    336 150 352 260 "High quality"
  static   356 150 360 200 "" disabled
  radio    318 270 334 330 "2-D"
  radio    336 270 352 330 "3-D"
  radio    354 270 370 330 "4-D"
  static   300 380 301 381 "" disabled
  checkbox 372  30 388 140 "Preview"
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  user      10 320 225 540
  button   394  20 414 100 "Defaults"
  button   394 110 414 190 "Revert"
  button   394 200 414 240 "?"
  static     0   0   1   1 "" disabled
  static   258 330 274 550 "Option + arrows: turn the view" disabled
  static   276 330 292 550 "Control + arrows: move the light" disabled
  static   294 330 310 550 "Shift + up, down: z scale" disabled
}

# Analyze > Surface Plot: 5 width, 6 height, 8 title, 11 wire frames,
# 12 grey-scale sections.
resource 'DLOG' 190 { bounds 0 0 200 320  items 190  title "Surface Plot"  position alertPositionMainScreen }
resource 'DITL' 190 {
  button   164 230 184 300 "OK"
  button   164 140 184 210 "Cancel"
  static    14  20  30 120 "Width:" disabled
  static    40  20  56 120 "Height:" disabled
  edit      14 130  30 190 ""
  edit      40 130  56 190 ""
  static    66  20  82 120 "Title:" disabled
  edit      66 130  82 300 ""
  static    14 196  30 240 "pixels" disabled
  static    40 196  56 240 "pixels" disabled
  checkbox  96  20 112 250 "Wire frames"
  checkbox 116  20 132 250 "Grey-scale sections"
}
