# The diffraction module's dialogs. Item numbers are fixed: the LEED
# commands (diffraction/commands.cpp, leeddialogs.cpp) read and set them by
# number; unused numbers are empty placeholders.

# Frame energies of a LEED stack: the energies of the first (8) and the
# last frame (9); 7 names the last frame (filled in with the frame count,
# so empty here: a label's width is fitted to its text when shown).
resource 'DLOG' 6600 { bounds 0 0 140 290  items 6600  title "LEED Energies"  position alertPositionMainScreen }
resource 'DITL' 6600 {
  button   110 200 130 270 "OK"
  button   110 110 130 180 "Cancel"
  static    10  20  26 270 "Electron energies of the LEED stack:" disabled
  static    40  20  56 100 "Frame 1" disabled
  static    40 170  56 200 "eV" disabled
  static    70 170  86 200 "eV" disabled
  static    70  20  86 100 "" disabled
  edit      40 110  56 160 ""
  edit      70 110  86 160 ""
}

# The LEED calibration: the low (8, 10) and high (12, 14) energies and their
# spot clicks, the reconstruction (15, matrix 22-25), the surface energy (27,
# 29) with the indices of the four surface spots (37-44) and their bulk
# numerators (49-60), the display gamma (68) and help (73).
resource 'DLOG' 6400 { bounds 0 0 380 420  items 6400  title "Identify LEED Spots"  position alertPositionMainScreen }
resource 'DITL' 6400 {
  button   350 330 370 400 "OK"
  button   350 240 370 310 "Cancel"
  static    10  20  26 400 "Click +A, +B, -A and -B at two energies." disabled
  static    36  20  52 120 "Low energy:" disabled
  static    60  20  76 120 "High energy:" disabled
  static    36 175  52 200 "eV" disabled
  static    60 175  76 200 "eV" disabled
  edit      36 125  52 170 ""
  static     0   0   0   0 "" disabled
  button   34 210  54 400 "Click Low-Energy Spots"
  static     0   0   0   0 "" disabled
  edit      60 125  76 170 ""
  static     0   0   0   0 "" disabled
  button   58 210  78 400 "Click High-Energy Spots"
  checkbox  90  20 106 400 "Surface reconstruction"
  static   114  20 130 100 "a' =" disabled
  static   138  20 154 100 "b' =" disabled
  static   114 150 130 170 "a +" disabled
  static   138 150 154 170 "a +" disabled
  static   114 220 130 240 "b" disabled
  static   138 220 154 240 "b" disabled
  edit     114 105 130 145 ""
  edit     114 175 130 215 ""
  edit     138 105 154 145 ""
  edit     138 175 154 215 ""
  static   166  20 182 120 "Surface energy:" disabled
  edit     166 125 182 170 ""
  static   166 175 182 200 "eV" disabled
  button  164 210 184 400 "Click Surface Spots"
  static   194  20 210 105 "Surface spot" disabled
  static   194 125 210 150 "h" disabled
  static   194 175 210 200 "k" disabled
  static   218  20 234 100 "1" disabled
  static   242  20 258 100 "2" disabled
  static   266  20 282 100 "3" disabled
  static   290  20 306 100 "4" disabled
  edit     218 110 234 150 ""
  edit     218 160 234 200 ""
  edit     242 110 258 150 ""
  edit     242 160 258 200 ""
  edit     266 110 282 150 ""
  edit     266 160 282 200 ""
  edit     290 110 306 150 ""
  edit     290 160 306 200 ""
  static   194 220 210 400 "Bulk index" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static   218 220 234 270 "" disabled
  static   242 220 258 270 "" disabled
  static   266 220 282 270 "" disabled
  static   290 220 306 270 "" disabled
  static   218 280 234 330 "" disabled
  static   242 280 258 330 "" disabled
  static   266 280 282 330 "" disabled
  static   290 280 306 330 "" disabled
  static   218 340 234 400 "" disabled
  static   242 340 258 400 "" disabled
  static   266 340 282 400 "" disabled
  static   290 340 306 400 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox 320  20 336 200 "Display gamma"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   350  20 370  60 "?"
}

# The extraction of all spots: which spots (7, 9, 11), the energies (13,
# 15), the plots (17-23), the files (25-30), the spot radius (32-34), help (39).
resource 'DLOG' 6500 { bounds 0 0 360 420  items 6500  title "Extract I-V Curves"  position alertPositionMainScreen }
resource 'DITL' 6500 {
  button   330 330 350 400 "OK"
  button   330 240 350 310 "Cancel"
  static    10  20  26 400 "Extract I-V curves of the calibrated spots." disabled
  static    36  20  52 160 "Spots:" disabled
  static    80  20  96 160 "Energy range:" disabled
  static    0   0   0   0 "" disabled
  checkbox  36 100  52 400 "Extract all visible spots"
  static    58  20  74 150 "Max integer order:" disabled
  edit      58 155  74 190 ""
  static   58 200  74 330 "Max fractional order:" disabled
  edit     58 335  74 380 ""
  static   80 120  96 160 "from" disabled
  edit     80 165  96 210 ""
  static   80 220  96 250 "to" disabled
  edit     80 255  96 300 ""
  static   80 305  96 330 "eV" disabled
  checkbox 104  20 120 200 "Display I-V curves"
  radio    124  40 140 160 "All spots"
  radio    124 170 140 330 "Principal spots"
  static   146  40 162 120 "Plot width:" disabled
  static   146 200 162 280 "Plot height:" disabled
  edit     146 125 162 175 ""
  edit     146 285 162 335 ""
  static   172  20 188 100 "Spot data:" disabled
  radio    172 100 188 230 "Separate files"
  radio    172 240 188 380 "One file"
  radio    194 100 210 230 "Full output"
  radio    194 240 210 380 "I-V only"
  static     0   0   0   0 "" disabled
  control  218  20 238 380 6501
  static   248  20 264 100 "Spot radius:" disabled
  radio    248 100 264 330 " Mean Value"
  radio    270 100 286 200 "Fixed:"
  edit     270 205 286 245 ""
  static   270 250 286 300 "Pixels" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   330  20 350  60 "?"
}
resource 'CNTL' 6501 { bounds 0 0 20 360  proc 1008  min 650  max 120  title "File creator:" }
resource 'MENU' 650 {
  title "File Creator"
  item "AppleWorks"
  item "Excel"
  item "Igor"
  item "Orvane"
  item "Tex-Edit"
}

# The unit cell: true shape (7) or square (8), a patch of several cells (9)
# of 10 x 11 cells, help (16).
resource 'DLOG' 6200 { bounds 0 0 160 320  items 6200  title "Display Unit Cell"  position alertPositionMainScreen }
resource 'DITL' 6200 {
  button   130 230 150 300 "OK"
  button   130 140 150 210 "Cancel"
  static    10  20  26 300 "Display the averaged unit cell:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  radio     36  20  52 300 "In its true shape"
  radio     56  20  72 300 "As a square"
  checkbox  76  40  92 300 "Several cells:"
  edit     98  60 114 100 ""
  edit     98 130 114 170 ""
  static   98 105 114 125 "x" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   130  20 150  60 "?"
}

# One spot's I-V curve: the spot clicked at a low (8, 10) and a high energy
# (12, 14), the energies (17, 19), the radius (22-24), the plot (26-30), the
# file (32, 33, 35), the gamma (36), the spot's name (38), help (43).
resource 'DLOG' 6550 { bounds 0 0 360 420  items 6550  title "Extract One I-V Curve"  position alertPositionMainScreen }
resource 'DITL' 6550 {
  button   330 330 350 400 "OK"
  button   330 240 350 310 "Cancel"
  static    10  20  26 400 "Click the spot at two energies; then follow it." disabled
  static    36  20  52 120 "Low energy:" disabled
  static    60  20  76 120 "High energy:" disabled
  static    36 175  52 200 "eV" disabled
  static    60 175  76 200 "eV" disabled
  edit      36 125  52 170 ""
  static     0   0   0   0 "" disabled
  button   34 210  54 400 "Click Spot at Low Energy"
  static     0   0   0   0 "" disabled
  edit      60 125  76 170 ""
  static     0   0   0   0 "" disabled
  button   58 210  78 400 "Click Spot at High Energy"
  static     0   0   0   0 "" disabled
  static   88  20 104 120 "Extract from" disabled
  edit     88 125 104 170 ""
  static   88 175 104 200 "to" disabled
  edit     88 205 104 250 ""
  static   88 255 104 280 "eV" disabled
  static  112  20 128 100 "Spot radius:" disabled
  radio   112 100 128 330 " Mean Value"
  radio   134 100 150 200 "Fixed:"
  edit    134 205 150 245 ""
  static     0   0   0   0 "" disabled
  checkbox 160  20 176 200 "Display I-V curve"
  static  180  40 196 120 "Plot width:" disabled
  edit    180 125 196 175 ""
  static  180 200 196 280 "Plot height:" disabled
  edit    180 285 196 335 ""
  static  204  20 220 100 "Spot data:" disabled
  radio   204 100 220 230 "Full output"
  radio   204 240 220 380 "I-V only"
  static     0   0   0   0 "" disabled
  control 228  20 248 380 6501
  checkbox 256  20 272 200 "Display gamma"
  static  280  20 296 100 "Spot name:" disabled
  edit    280 105 296 400 ""
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button  330  20 350  60 "?"
}
