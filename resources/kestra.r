# The polarisation module's set-up dialogs (polarisation/setupdialogs.cpp).

# Prepare KVP Stack: the raw stack, the output folder and the sub-dialogs.
resource 'DLOG' 8500 { bounds 0 0 300 560  items 8500  title "Prepare KVP Stack"  position alertPositionMainScreen }
resource 'DITL' 8500 {
  button   266 470 286 540 "OK"
  button   266 380 286 450 "Cancel"
  static    10  20  26 540 "Stack of raw polarisation images:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button    32  20  52 140 "Select File"
  static    34 150  50 540 ""
  static     0   0   0   0 "" disabled
  static    70  20  86 540 "Folder for the prestack and the results:" disabled
  button    92  20 112 140 "Select Folder"
  button    92 150 112 310 "Raw Stack's Folder"
  static   118  20 134 540 ""
  static   150  20 166 540 "Settings:" disabled
  button   172  20 192 200 "Input Sequence…"
  button   172 210 192 390 "Camera Calibration…"
  button   202  20 222 200 "File Suffixes…"
}

# Analysis options. Pop-up 22 is menu 224 (item = processing + 1).
resource 'DLOG' 8510 { bounds 0 0 440 560  items 8510  title "Azimuth/Inclination Options"  position alertPositionMainScreen }
resource 'DITL' 8510 {
  button   406 470 426 540 "OK"
  button   406 380 426 450 "Cancel"
  static    10  20  26 270 "Optical activity:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  radio     30  40  46 270 "Positive (quartz)"
  radio     50  40  66 270 "Negative (calcite)"
  static    76  20  92 270 "Histogram levels:" disabled
  radio     96  40 112 150 "Manual"
  radio     96 150 112 270 "Automatic"
  radio    116  60 132 110 "1 %"
  radio    116 110 132 160 "2 %"
  radio    116 160 132 210 "5 %"
  static     0   0   0   0 "" disabled
  static    10 290  26 540 "Tilt interpretation:" disabled
  radio     30 310  46 400 "Soft"
  radio     30 400  46 500 "Hard"
  checkbox  56 290  72 540 "Set mean of tilt images"
  checkbox  76 290  92 540 "Smooth images for tilt"
  static   100 290 116 400 "Tilt index:" disabled
  control   98 400 118 540 8511
  static   150  20 166 540 "Sin-squared table:" disabled
  checkbox 170  20 186 140 "Use file"
  button   168 150 188 270 "Select File"
  checkbox 170 290 186 540 "Show in log"
  static   194  40 210 540 ""
  static   226  20 242 540 "Colour table:" disabled
  checkbox 246  20 262 140 "Use file"
  button   244 150 264 270 "Select File"
  checkbox 246 290 262 540 "Show in log"
  static   270  40 286 540 ""
  static     0   0   0   0 "" disabled
  button   406  20 426 160 "Save Settings"
}
resource 'CNTL' 8511 { bounds 0 0 20 140  proc 1008  min 224  max 0  title "" }

# Input sequence: pop-ups 13 to 18 are menus 261 to 266 (item = raw-image code).
resource 'DLOG' 8520 { bounds 0 0 420 520  items 8520  title "Input Sequence"  position alertPositionMainScreen }
resource 'DITL' 8520 {
  button   386 430 406 500 "OK"
  button   386 340 406 410 "Cancel"
  static    10  20  26 500 "Order of the images in the raw stack:" disabled
  static    36  20  52 100 "Image 1" disabled
  static    62  20  78 100 "Image 2" disabled
  static    88  20 104 100 "Image 3" disabled
  static   114  20 130 100 "Image 4" disabled
  static   140  20 156 100 "Image 5" disabled
  static   166  20 182 100 "Image 6" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  control   34 110  54 330 8521
  control   60 110  80 330 8522
  control   86 110 106 330 8523
  control  112 110 132 330 8524
  control  138 110 158 330 8525
  control  164 110 184 330 8526
  static     0   0   0   0 "" disabled
  static   200  20 216 200 "Rotation step (°):" disabled
  edit     200 210 216 260 ""
  static   200 270 216 500 "from 0° to 180°" disabled
  static   226  20 242 200 "Rotation images:" disabled
  edit     226 210 242 260 ""
  static     0   0   0   0 "" disabled
  checkbox 276  40 292 140 "North"
  checkbox 296  40 312 140 "East"
  checkbox 316  40 332 140 "South"
  checkbox 336  40 352 140 "West"
  static   256  20 272 300 "Tilt directions (two neighbours):" disabled
  static   296 200 312 330 "Images per tilt:" disabled
  edit     296 340 312 390 ""
}
resource 'CNTL' 8521 { bounds 0 0 20 220  proc 1008  min 261  max 0  title "" }
resource 'CNTL' 8522 { bounds 0 0 20 220  proc 1008  min 262  max 0  title "" }
resource 'CNTL' 8523 { bounds 0 0 20 220  proc 1008  min 263  max 0  title "" }
resource 'CNTL' 8524 { bounds 0 0 20 220  proc 1008  min 264  max 0  title "" }
resource 'CNTL' 8525 { bounds 0 0 20 220  proc 1008  min 265  max 0  title "" }
resource 'CNTL' 8526 { bounds 0 0 20 220  proc 1008  min 266  max 0  title "" }

# Camera calibration: the table file (items 6 to 9) and the image scale.
resource 'DLOG' 8530 { bounds 0 0 200 520  items 8530  title "Camera Calibration"  position alertPositionMainScreen }
resource 'DITL' 8530 {
  button   166 430 186 500 "OK"
  button   166 340 186 410 "Cancel"
  static    10  20  26 500 "Camera calibration table:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox  32  20  48 140 "Use file"
  button    30 150  50 270 "Select File"
  checkbox  32 290  48 500 "Show in log"
  static    56  40  72 500 ""
  static     0   0   0   0 "" disabled
  static    96  20 112 250 "Image scale (pixels per µm):" disabled
  edit      96 260 112 340 ""
}

# File-name suffixes of the module's outputs.
resource 'DLOG' 8540 { bounds 0 0 330 520  items 8540  title "File Suffixes"  position alertPositionMainScreen }
resource 'DITL' 8540 {
  button   296 430 316 500 "OK"
  button   296 340 316 410 "Cancel"
  static    10  20  26 500 "Suffixes of the files (after the stack's prefix):" disabled
  static    36  20  52 160 "Prestack:" disabled
  static    62  20  78 160 "KVP stack:" disabled
  static    88  20 104 160 "Log:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  edit      36 170  52 500 ""
  edit      62 170  78 500 ""
  edit      88 170 104 300 ""
  static   120  20 136 500 "Slices of the KVP stack:" disabled
  static   146  20 162 160 "Azimuth:" disabled
  static   172  20 188 160 "Inclination:" disabled
  static   198  20 214 160 "Fit error:" disabled
  static   224  20 240 160 "Defect mask:" disabled
  edit     146 170 162 300 ""
  edit     172 170 188 300 ""
  edit     198 170 214 300 ""
  edit     224 170 240 300 ""
  checkbox 256  20 272 500 "Add a comment to the saved stack"
}

# Mask options: pop-up 11 is the user-mask list (menu 222, item = user mask + 2).
resource 'DLOG' 8550 { bounds 0 0 220 460  items 8550  title "Mask Options"  position alertPositionMainScreen }
resource 'DITL' 8550 {
  button   186 370 206 440 "OK"
  button   186 280 206 350 "Cancel"
  static    10  20  26 440 "The active mask combines:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox  36  20  52 170 "Error mask"
  button    34 180  54 280 "Threshold…"
  checkbox  66  20  82 170 "Defect mask"
  button    64 180  84 280 "Threshold…"
  checkbox  96  20 112 170 "User mask"
  control   94 180 114 440 8551
  button   186  20 206 80 "Help"
  static    36 290  52 440 "" disabled
  static    66 290  82 440 "" disabled
}
resource 'CNTL' 8551 { bounds 0 0 20 260  proc 1008  min 222  max 0  title "" }

# The reference direction of a misorientation image.
resource 'DLOG' 8555 { bounds 0 0 160 360  items 8555  title "Reference Direction"  position alertPositionMainScreen }
resource 'DITL' 8555 {
  button   126 270 146 340 "OK"
  button   126 180 146 250 "Cancel"
  static    10  20  26 340 "Reference direction:" disabled
  static    40  20  56 160 "Azimuth (0-360°):" disabled
  static    70  20  86 160 "Inclination (0-180°):" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  edit      40 170  56 240 ""
  edit      70 170  86 240 ""
}
