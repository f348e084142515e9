# The astronomy module's options (astro/astrooptions.cpp).
resource 'DLOG' 8600 { bounds 0 0 420 560  items 8600  title "Astro Options"  position alertPositionMainScreen }
resource 'DITL' 8600 {
  button   386 470 406 540 "OK"
  button   386 380 406 450 "Cancel"
  static    10  20  26 250 "Raw frames:" disabled
  static    10 270  26 500 "Alignment:" disabled
  static     0   0   0   0 "" disabled
  checkbox  30  20  46 250 "Subtract dark frame"
  checkbox  50  40  66 250 "Fix hot pixels"
  checkbox  70  20  86 250 "Divide by flat frame"
  checkbox 110  20 126 250 "Subtract sky glow"
  checkbox  90  40 106 250 "Grey flat"
  checkbox  30 270  46 500 "Align on stars"
  checkbox 130 270 146 500 "Align by cross-correlation"
  checkbox 130  20 146 250 "Remove sky gradient"
  checkbox 150  20 166 250 "Scale to 8 bits"
  radio    170  40 186 108 "Linear"
  radio    170 108 186 152 "g2"
  radio    170 152 186 196 "g4"
  radio    170 196 186 240 "g8"
  checkbox 190  20 206 250 "One set of levels for a batch"
  checkbox 210  20 226 250 "Open at half size"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox  50 290  66 500 "Select stars automatically"
  checkbox  90 290 106 500 "De-trail"
  checkbox 160 270 176 500 "Co-add aligned frames"
  radio    180 290 196 345 "Sum"
  radio    180 345 196 455 "Square root"
  radio    180 455 196 545 "Average"
  checkbox  70 290  86 500 "Pick stars on the first frame"
  static     0   0   0   0 "" disabled
  checkbox 250  20 266 250 "Save processed frames as TIFF"
  radio    270  40 286 250 "Where the frames are"
  radio    290  40 306 250 "In a chosen folder:"
  button   288 260 308 340 "Folder..."
  static   314  40 330 500 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static   346  20 362 500 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  edit     222 380 238 440 ""
  edit     242 380 258 440 ""
  static   222 270 238 375 "Red factor:" disabled
  static   242 270 258 375 "Blue factor:" disabled
}
