# The menus of the specialised modules and their submenus. Item numbers are
# fixed: the module dispatchers and the menu update know each item by number.
# Separators sit where a number carries no command.

resource 'MENU' 251 {
  title "Preset Scales"
  item "Scale 1"
  item "Scale 2"
  item "Scale 3"
  item "Scale 4"
  item "Scale 5"
  item "Scale 6"
  item "Scale 7"
  item "Scale 8"
}

resource 'MENU' 300 {
  title "LEED"
  item "Open LEED Images…"
  item "Set Energy and Average…"
  separator
  item "Identify Spots…"
  item "Extract I-V Curves..."
  separator
  item "Test Spot Finder"
}

resource 'MENU' 330 {
  title "Astro"
  item "Process Raw Images"
  separator
  item "Load Darks..."
  item "Load Flats..."
  item "Load Astro Raw Image…"
  separator
  item "Pinpricks"
  item "Transpose RGB Stacks"
  item "Align and Co-Add" submenu 181
  item "Bin Pixels"
  item "Reduce Blue Haloes"
  separator
  item "Show Astro History"
  item "List EXIF Info…"
  item "Overlap"
  separator
  item "Astro Options…"
  item "Spectroscope Camera" submenu 183
  item "Spectral Response Graph"
  separator
  item "Extract Stellar Spectrum"
}

resource 'MENU' 181 {
  title "Align and Co-Add"
  item "Sum"
  item "Square Root"
  item "Average"
}

resource 'MENU' 183 {
  title "Spectroscope Camera"
  item "Pentax K-10D + 200mm lens"
  separator
  item "Nikon D7100 + 135mm lens"
  item "Nikon D7100 + 500mm lens"
  item "Nikon D7100 + SW Eq 80ED"
  item "Nikon D7100 + Meade LX-200"
  separator
  item "User Defined"
}

resource 'MENU' 190 {
  title "Kestra"
  item "Prepare KVP Stack…"
  item "Create Azi/Inc Stack..."
  item "Recreate Azi/Inc Stack"
  separator
  item "Masks" submenu 191
  item "C-Axis Orientation Image"
  item "Orientation Statistics"
  separator
  item "Misorientation Images" submenu 192
  item "Orientation Gradient Image"
  separator
  item "Grains" submenu 193
}

resource 'MENU' 191 {
  title "Masks"
  item "Mask Options…"
  separator
  item "Add Mask"
  item "Load Mask…"
  item "Save Mask…"
}

resource 'MENU' 192 {
  title "Misorientation Images"
  item "Reference Direction:" disabled
  separator
  item "Az=0° Inc=90°"
  item "Az=90° Inc=90°"
  item "Az=0° Inc=0°"
  separator
  item "Mean Az=-° Inc=-°"
  item "Mode Az=-° Inc=-°"
  separator
  item "Specify Direction…"
}

resource 'MENU' 193 {
  title "Grains"
  item "Make Grain Map"
  separator
  item "Flatten Grains"
}

# Pop-ups of the module's dialogs: the user masks are added behind the first two.
resource 'MENU' 222 {
  title "User Masks"
  item "All User Masks"
  item "No User Mask"
}
resource 'MENU' 224 { title "Index" }

resource 'MENU' 185 {
  title "Brisca"
  item "Particulate Matter Analysis..."
  item "Parasite Counting Analysis..."
  item "Microcirculation Analysis..."
  item "Cornea Cell Count"
  item "Cell Morphology Analysis..."
  item "Lymphocyte Flow Analysis"
  item "Lipid Bodies"
  item "Microfibril Analysis..."
  item "Microneedle Analysis..."
  item "Bacterial MicroCompartments..."
  item "Bacterial Membrane Analysis..."
  item "Chromosome Analysis..."
  item "Fibre Texture Analysis"
  separator
  item "Blink Comparator"
}

resource 'MENU' 400 {
  title "SEM"
  item "Browse Images..."
  separator
  item "Calibration Bar…"
  item "Comments for Results…"
  separator
  item "Phase Percentage"
  item "Black/White"
  separator
  item "Mean Particle Size"
  separator
  item "SAM Options…"
  item "SEM Options…"
}

resource 'MENU' 500 {
  title "SPM"
  item "3D Plot…"
  separator
  item "Files" submenu 161
  item "Compensation" submenu 162
  item "Units" submenu 163
  item "Image" submenu 164
  item "Calculations" submenu 165
  item "Calibration" submenu 166
  item "Spectroscopy" submenu 167
  item "Parameters" submenu 168
  separator
  item "SPM Options…"
  item "Orvane Options…"
}

resource 'MENU' 161 {
  title "Files"
  item "Rename Files…"
  item "Change File Types…"
  separator
  item "Browse Images..."
  item "Browse Omicron Files…"
  separator
  item "Batch Conversion…"
  item "Split Multi-Image File…"
  separator
  item "Get Finder Comment"
  item "Set Finder Comment..."
}

resource 'MENU' 162 {
  title "Compensation"
  item "Tilt Plane"
  item "Quadratic Background"
  item "Three-Point Plane"
  separator
  item "Line by Line, Offset"
  item "Line by Line, Linear"
  item "Line by Line, Quadratic"
  separator
  item "No Compensation"
}

resource 'MENU' 163 {
  title "Units"
  item "XY and Z:" disabled
  separator
  item "—> pm"
  item "—>  Å"
  item "—> nm"
  item "—> µm"
  separator
  item "XY only:" disabled
  item "—> pm"
  item "—>  Å"
  item "—> nm"
  item "—> µm"
  separator
  item "Z only:" disabled
  item "—> pm"
  item "—>  Å"
  item "—> nm"
  item "—> µm"
}

resource 'MENU' 164 {
  title "Image"
  item "Recompensate"
  item "Rotate to Horizontal"
  item "Match LUTs"
  item "Tip Locus Effect..."
  separator
  item "Overlay Grid"
  item "Display Unit Cell..."
  separator
  item "Trim Image"
  item "Add Border"
  item "Display Axes"
}

resource 'MENU' 165 {
  title "Calculations"
  item "Step Height"
  item "Surface Area"
  item "Surface Roughness"
  item "Poisson Z Value"
  separator
  item "Facet Calculator…"
}

resource 'MENU' 166 {
  title "Calibration"
  item "Recalibrate XY…"
  item "Apply XY Calibration"
  separator
  item "Recalibrate Z…"
  item "Apply Z Calibration"
  separator
  item "Set Z Scale…"
  separator
  item "Calibrate Distortion"
  item "Apply Distortion Correction"
  item "Aspect Ratio…"
  item "Load Calibration File…"
  item "Save Calibration File..."
  separator
  item "Distort to Fit"
}

resource 'MENU' 167 {
  title "Spectroscopy"
  item "Show STS Plot"
  item "Show SPS Region"
  item "I/V —> dI/dV"
  separator
  item "Save as Reference"
  item "Subtract Reference"
  separator
  item "Make STS Map"
  item "Make STS Stack"
  separator
  item "STS Options…"
}

resource 'MENU' 168 {
  title "Parameters"
  item "Display Parameters"
  item "Print Parameters"
  item "Print SPM Parameters"
  separator
  item "Create Image Caption…"
  item "Add Caption to Image"
  separator
  item "Comments for Results…"
  separator
  item "Unix —> Mac"
  item "Mac —> Unix"
  separator
  item "PC —> Mac"
  item "Mac —> PC"
}

# Channel choices of multi-channel files (open, browse, batch); item 16 takes
# the user's own name for a channel.
resource 'MENU' 230 {
  title "Open Channels"
  item "All"
  separator
  item "Amplitude"
  item "Current"
  item "Deflection"
  item "Frequency"
  item "Friction"
  item "Height"
  item "Phase"
  separator
  item "Channel 1 Only"
  item "Channel 2 Only"
  item "Channel 3 Only"
  item "Channel 4 Only"
  separator
  item "Custom..."
}
resource 'MENU' 232 {
  title "Browse Channels"
  item "All"
  separator
  item "Amplitude"
  item "Current"
  item "Deflection"
  item "Frequency"
  item "Friction"
  item "Height"
  item "Phase"
  separator
  item "Channel 1 Only"
  item "Channel 2 Only"
  item "Channel 3 Only"
  item "Channel 4 Only"
  separator
  item "Custom..."
}
resource 'MENU' 234 {
  title "Batch Channels"
  item "All"
  separator
  item "Amplitude"
  item "Current"
  item "Deflection"
  item "Frequency"
  item "Friction"
  item "Height"
  item "Phase"
  separator
  item "Channel 1 Only"
  item "Channel 2 Only"
  item "Channel 3 Only"
  item "Channel 4 Only"
  separator
  item "Custom..."
}

# The input sequences of a polarisation stack; item 7 is drawn as a dashed line.
resource 'MENU' 261 { title "Sequence 1" item "Image 1" item "Image 2" item "Image 3" item "Image 4" item "Image 5" item "Image 6" item " " disabled }
resource 'MENU' 262 { title "Sequence 2" item "Image 1" item "Image 2" item "Image 3" item "Image 4" item "Image 5" item "Image 6" item " " disabled }
resource 'MENU' 263 { title "Sequence 3" item "Image 1" item "Image 2" item "Image 3" item "Image 4" item "Image 5" item "Image 6" item " " disabled }
resource 'MENU' 264 { title "Sequence 4" item "Image 1" item "Image 2" item "Image 3" item "Image 4" item "Image 5" item "Image 6" item " " disabled }
resource 'MENU' 265 { title "Sequence 5" item "Image 1" item "Image 2" item "Image 3" item "Image 4" item "Image 5" item "Image 6" item " " disabled }
resource 'MENU' 266 { title "Sequence 6" item "Image 1" item "Image 2" item "Image 3" item "Image 4" item "Image 5" item "Image 6" item " " disabled }

# Recalibrate Z: up to ten measured steps (check boxes 5 to 14) and their
# mean (15); the known height (16) or ratio (17), chosen by radios 19 and 20.
resource 'DLOG' 2800 { bounds 0 0 330 380  items 2800  title "Recalibrate Z"  position alertPositionMainScreen }
resource 'DITL' 2800 {
  button   294 290 314 360 "OK"
  button   294 200 314 270 "Cancel"
  static    12  20  28 360 "Steps measured (most recent first):" disabled
  static   196  20 212 140 "Mean of steps:" disabled
  checkbox  36  20  54 180 ""
  checkbox  58  20  76 180 ""
  checkbox  80  20  98 180 ""
  checkbox 102  20 120 180 ""
  checkbox 124  20 142 180 ""
  checkbox  36 200  54 360 ""
  checkbox  58 200  76 360 ""
  checkbox  80 200  98 360 ""
  checkbox 102 200 120 360 ""
  checkbox 124 200 142 360 ""
  static   196 150 212 250 "" disabled
  edit     228 200 244 280 ""
  edit     256 200 272 280 ""
  static   160  20 176 360 "Recalibrate from:" disabled
  radio    228  20 246 190 "Known step height"
  radio    256  20 274 190 "Known ratio"
  static   196 260 212 360 "" disabled
  button   294  20 314  44 "?"
}

# SPM options: compensation on loading (7, 8), title suffix (9), stacking (10),
# preferred units (13-16 XY, 18-21 Z; 22, 23 fix them), the images shown of
# multi-image files (pop-ups 29-31), what happens when none qualifies (33, 34),
# and the options of the instrument maker chosen in pop-up 36 (items 43-107,
# each maker's group shown below the common part).
resource 'DLOG' 1700 { bounds 0 0 334 520  items 1700  title "SPM Options"  position alertPositionMainScreen }
resource 'DITL' 1700 {
  button   300 430 320 500 "OK"
  button   300 340 320 410 "Cancel"
  static    12  20  28 250 "On loading:" disabled
  static    12 270  28 500 "Preferred units:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox  34  20  50 250 "Remove the tilt plane"
  checkbox  54  20  70 250 "Fit each scan line"
  checkbox  74  20  90 250 "Compensation suffix in titles"
  checkbox  94  20 110 250 "Multi-channel files as stacks"
  static    34 270  50 305 "XY:" disabled
  static     0   0   0   0 "" disabled
  radio     34 305 50 350 "pm"
  radio     34 350 50 395 "Å"
  radio     34 395 50 440 "nm"
  radio     34 440 50 485 "µm"
  static    58 270  74 305 "Z:" disabled
  radio     58 305 74 350 "pm"
  radio     58 350 74 395 "Å"
  radio     58 395 74 440 "nm"
  radio     58 440 74 485 "µm"
  checkbox  82 270  98 500 "Same XY unit for every image"
  checkbox 102 270 118 500 "Same Z unit for every image"
  static   130  20 146 500 "Images of multi-image files shown when:" disabled
  static   152  20 168 125 "Loading" disabled
  static   176  20 192 125 "Browsing" disabled
  static   200  20 216 125 "Batch converting" disabled
  static     0   0   0   0 "" disabled
  control  150 130 170 330 1701
  control  174 130 194 330 1702
  control  198 130 218 330 1703
  static   228  20 244 200 "When no image qualifies:" disabled
  radio    228 200 244 290 "Alert"
  radio    228 290 244 420 "Continue"
  static   262  20 278 125 "Instrument:" disabled
  control  260 130 280 400 1700
  button   300  20 320  44 "?"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "Digital Instruments (NanoScope):" disabled
  checkbox 367  20 383 250 "Use the LUT range of the file"
  checkbox 367 260 383 500 "Use the colour table of the file"
  static   389  20 405 250 "Force plots:" disabled
  checkbox 411  20 427 250 "Show the extending curve"
  checkbox 411 260 427 500 "Show the retracting curve"
  static   433  20 449  90 "Width:" disabled
  static   433 200 449 260 "Height:" disabled
  edit     433  95 449 160 ""
  edit     433 265 449 330 ""
  static   433 340 449 420 "pixels" disabled
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "Omicron: identifiers in file names" disabled
  static   367  20 383 120 "Image:" disabled
  static   389  20 405 120 "Parameters:" disabled
  static   411  20 427 120 "Spectra:" disabled
  static   433  20 449 120 "Friction:" disabled
  edit     367 125 383 250 ""
  edit     389 125 405 250 ""
  edit     411 125 427 250 ""
  edit     433 125 449 250 ""
  button   367 300 387 420 "Defaults"
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "I-V spectrum window:" disabled
  static   367  20 383  90 "Width:" disabled
  static   367 200 383 260 "Height:" disabled
  edit     367  95 383 160 ""
  edit     367 265 383 330 ""
  static   367 340 383 420 "pixels" disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "NT-MDT force curves:" disabled
  checkbox 367  20 383 250 "Show the extending curve"
  checkbox 367 260 383 500 "Show the retracting curve"
  static   389  20 405  90 "Width:" disabled
  static   389 200 405 260 "Height:" disabled
  edit     389  95 405 160 ""
  edit     389 265 405 330 ""
  static   389 340 405 420 "pixels" disabled
  checkbox 345  20 361 500 "Skip the thumbnail image"
  checkbox 367  20 383 500 "Lowest height shown as zero"
  checkbox 345  20 361 500 "Heights in volts"
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  checkbox 345  20 361 500 "Open the backward scan"
  checkbox 367  20 383 500 "Lowest height shown as zero"
  static   345  20 361 500 "No further options for this instrument." disabled
  checkbox 345  20 361 500 "Lowest height shown as zero"
  checkbox 367  20 383 500 "Browse only topography images"
  checkbox 389  20 405 500 "Browse only forward scans"
  checkbox 411  20 427 500 "A forward scan also opens the backward one"
  checkbox 433  20 449 500 "A backward scan also opens the forward one"
}
resource 'CNTL' 1700 { bounds 0 0 20 270  proc 1008  min 1700  max 0  title "" }
resource 'CNTL' 1701 { bounds 0 0 20 200  proc 1008  min 230  max 0  title "" }
resource 'CNTL' 1702 { bounds 0 0 20 200  proc 1008  min 232  max 0  title "" }
resource 'CNTL' 1703 { bounds 0 0 20 200  proc 1008  min 234  max 0  title "" }
resource 'MENU' 1700 {
  title "Instrument"
  item "None"
  separator
  item "Asylum Research"
  item "Burleigh"
  item "Digital Instruments"
  item "DME"
  item "JEOL"
  item "JPK"
  item "Klocke"
  item "Molecular Imaging"
  item "NanoMagnetics"
  item "Nanonics"
  item "Nanonis"
  item "Nanotec"
  item "NT-MDT"
  item "Omicron"
  item "Omicron SCALA"
  item "Omicron Matrix"
  item "Oxford Instruments"
  item "Park Scientific"
  item "Quesant"
  item "RHK"
  item "Seiko"
  item "SPECS"
  item "TopoMetrix"
  item "Unisoku"
  item "WA Technology"
}

# Recalibrate XY: the measured vectors (3, 4) and angle (5); the true
# lengths (6, 7), angle (8) and the unit cells each spans (9, 10); 18 saves
# the calibration to the maker's file; 21 is the help button.
resource 'DLOG' 2070 { bounds 0 0 276 400  items 2070  title "Recalibrate XY"  position alertPositionMainScreen }
resource 'DITL' 2070 {
  button   240 310 260 380 "OK"
  button   240 220 260 290 "Cancel"
  static    34  20  50 190 "" disabled
  static    58  20  74 190 "" disabled
  static    82  20  98 190 "" disabled
  edit      34 230  50 300 ""
  edit      58 230  74 300 ""
  edit      82 230  98 300 ""
  edit     122 230 138 300 ""
  edit     146 230 162 300 ""
  static    12  20  28 190 "Measured:" disabled
  static    12 200  28 380 "True values:" disabled
  static    34 200  50 225 "a:" disabled
  static    58 200  74 225 "b:" disabled
  static    82 178  98 226 "Angle:" disabled
  static   122  20 138 225 "Unit cells along a:" disabled
  static   146  20 162 225 "Unit cells along b:" disabled
  checkbox 186  20 202 380 "Save to the instrument's calibration file"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   240  20 260  44 "?"
}

# Change LUTs: the range the open images span (11, 12, reset to it by 3)
# and the low and high value every image is to show (13, 14), in the unit
# of 15 and 16.
resource 'DLOG' 2950 { bounds 0 0 180 360  items 2950  title "Change LUTs"  position alertPositionMainScreen }
resource 'DITL' 2950 {
  button   144 270 164 340 "OK"
  button   144 180 164 250 "Cancel"
  button   144  20 164 110 "Reset"
  static    12  20  28 340 "Height range shown by every image:" disabled
  static    40 120  56 210 "Images" disabled
  static    40 220  56 340 "New" disabled
  static    64  20  80 110 "Low:" disabled
  static    92  20 108 110 "High:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static    64 120  80 210 "" disabled
  static    92 120 108 210 "" disabled
  edit      64 220  80 290 ""
  edit      92 220 108 290 ""
  static    64 300  80 340 "" disabled
  static    92 300 108 340 "" disabled
}
