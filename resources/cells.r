# The cell analyses' options, veto rules and colours (cells/celldialogs.cpp).
resource 'DLOG' 8900 { bounds 0 0 530 650  items 8900  title "Particulate Matter Analysis"  position alertPositionMainScreen }
resource 'DITL' 8900 {
  button   496 560 516 630 "OK"
  button   496 470 516 540 "Cancel"
  static    10  20  26 400 "Particulate Matter Analysis" disabled
  static    40  20  56 120 "Cells" disabled
  static    40 130  56 230 "Nuclei" disabled
  static    40 240  56 340 "Particles" disabled
  static    62 360  78 470 "Min size (pixels)" disabled
  static    86 360 102 470 "Max size (x1000)" disabled
  static   110 360 126 470 "Threshold (%)" disabled
  static     0   0   0   0 "" disabled
  checkbox  30 480  46 640 "Exclude nuclei"
  static     0   0   0   0 "" disabled
  edit      62  20  78 100 ""
  edit      62 130  78 210 ""
  edit      62 240  78 320 ""
  edit      86  20 102 100 ""
  edit      86 130 102 210 ""
  edit      86 240 102 320 ""
  edit     110  20 126 100 ""
  edit     110 130 126 210 ""
  edit     110 240 126 320 ""
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox 134  20 150 120 "User adjust"
  checkbox 134 130 150 230 "User adjust"
  checkbox 134 240 150 340 "User adjust"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static   166  20 182 200 "Load images from:" disabled
  button   186  20 206  90 "Choose"
  button   186 100 206 150 "Prev"
  button   186 160 206 210 "Next"
  static   186 220 220 640 ""
  static   166 220 182 400 "" disabled
  static   216  20 232 200 "Save output to:" disabled
  button   236  20 256  90 "Choose"
  button   236 100 256 150 "Prev"
  button   236 160 256 210 "Next"
  static   236 220 270 640 ""
  static   270  20 286 200 "Result images:" disabled
  checkbox 270 200 286 300 "PICT"
  checkbox 270 310 286 410 "TIFF"
  button   296  20 316 140 "Colours..."
  static   330  20 346 100 "Stain:" disabled
  radio    330 100 346 200 "Stain 1"
  radio    330 210 346 310 "Stain 2"
  radio    330 320 346 420 "Stain 3"
  static     0   0   0   0 "" disabled
  checkbox 360  20 376 250 "Greyscale images"
  checkbox 380  20 396 250 "Pre-processed images"
  checkbox 400  20 416 250 "Include objects at the edges"
  static     0   0   0   0 "" disabled
  checkbox 360 300 376 560 "Sound at the end of a run"
  checkbox 380 300 396 560 "Blink comparator"
  button   496  20 516 160 "Save Settings"
  button   296 160 316 280 "Veto Rules..."
  static   500 180 516 240 "" disabled
}
resource 'DLOG' 8902 { bounds 0 0 530 650  items 8902  title "Parasite Counting Analysis"  position alertPositionMainScreen }
resource 'DITL' 8902 {
  button   496 560 516 630 "OK"
  button   496 470 516 540 "Cancel"
  static    10  20  26 400 "Parasite Counting Analysis" disabled
  static    40  20  56 120 "Cells" disabled
  static    40 130  56 230 "Nuclei" disabled
  static    40 240  56 340 "Particles" disabled
  static    62 360  78 470 "Min size (pixels)" disabled
  static    86 360 102 470 "Max size" disabled
  static   110 360 126 470 "Threshold (%)" disabled
  static     0   0   0   0 "" disabled
  checkbox  30 480  46 640 "Exclude nuclei"
  static     0   0   0   0 "" disabled
  edit      62  20  78 100 ""
  edit      62 130  78 210 ""
  edit      62 240  78 320 ""
  edit      86  20 102 100 ""
  edit      86 130 102 210 ""
  edit      86 240 102 320 ""
  edit     110  20 126 100 ""
  edit     110 130 126 210 ""
  edit     110 240 126 320 ""
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox 134  20 150 120 "User adjust"
  checkbox 134 130 150 230 "User adjust"
  checkbox 134 240 150 340 "User adjust"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static   166  20 182 200 "Load images from:" disabled
  button   186  20 206  90 "Choose"
  button   186 100 206 150 "Prev"
  button   186 160 206 210 "Next"
  static   186 220 220 640 ""
  static   166 220 182 400 "" disabled
  static   216  20 232 200 "Save output to:" disabled
  button   236  20 256  90 "Choose"
  button   236 100 256 150 "Prev"
  button   236 160 256 210 "Next"
  static   236 220 270 640 ""
  static   270  20 286 200 "Result images:" disabled
  checkbox 270 200 286 300 "PICT"
  checkbox 270 310 286 410 "TIFF"
  button   296  20 316 140 "Colours..."
  static   330  20 346 100 "Stain:" disabled
  radio    330 100 346 200 "Stain 1"
  radio    330 210 346 310 "Stain 2"
  radio    330 320 346 420 "Stain 3"
  static     0   0   0   0 "" disabled
  checkbox 360  20 376 250 "Greyscale images"
  checkbox 380  20 396 250 "Pre-processed images"
  checkbox 400  20 416 250 "Include objects at the edges"
  static     0   0   0   0 "" disabled
  checkbox 360 300 376 560 "Sound at the end of a run"
  checkbox 380 300 396 560 "Blink comparator"
  button   496  20 516 160 "Save Settings"
  button   296 160 316 280 "Veto Rules..."
  static   500 180 516 240 "" disabled
}
resource 'DLOG' 8905 { bounds 0 0 280 400  items 8905  title "Veto Rules"  position alertPositionMainScreen }
resource 'DITL' 8905 {
  button   246 300 266 370 "OK"
  button   246 210 266 280 "Cancel"
  static    10  20  26 370 "Images are vetoed when:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox  36  20  52 300 "no cytoplasm is found (zero area)"
  checkbox  58  20  74 300 "the cells touch the edges"
  checkbox  80  20  96 300 "too few nuclei"
  checkbox 102  20 118 300 "too many nuclei"
  checkbox 124  20 140 300 "nuclei and particles are ambiguous"
  checkbox 146  20 162 300 "the particle threshold fails"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static    80 310  96 340 "Min" disabled
  edit      80 340  96 380 ""
  static     0   0   0   0 "" disabled
  static   102 310 118 340 "Max" disabled
  edit     102 340 118 380 ""
  static     0   0   0   0 "" disabled
  static   124 310 140 340 "%" disabled
  edit     124 340 140 380 ""
}
resource 'DLOG' 8915 { bounds 0 0 270 390  items 8915  title "Colours"  position alertPositionMainScreen }
resource 'DITL' 8915 {
  button   236 300 256 370 "OK"
  button   236 210 256 280 "Cancel"
  static    10  20  26 370 "Colours of the result maps" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  user      40  20 200 180
  button    40 200  64 230 ""
  button    70 200  94 230 ""
  button   100 200 124 230 ""
  button   130 200 154 230 ""
  static    44 240  60 370 "Cells" disabled
  static    74 240  90 370 "Nuclei" disabled
  static   104 240 120 370 "Particles" disabled
  static   134 240 150 370 "Nucl/Ptcl" disabled
  static   206  20 222 370 "Click on a colour in the LUT" disabled
  button   236  20 256 110 "Defaults"
}
resource 'DLOG' 8910 { bounds 0 0 250 460  items 8910  title "Blink Comparator"  position alertPositionMainScreen }
resource 'DITL' 8910 {
  button   216 370 236 440 "Start"
  button   216 280 236 350 "Cancel"
  static    10  20  26 440 "Compare the images of two folders pair by pair" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button    40  20  60 110 "Folder 1..."
  static    42 120  74 440 "" 
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   110  20 130 110 "Folder 2..."
  static   112 120 144 440 ""
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button    76 120  96 180 "Prev"
  button    76 190  96 250 "Next"
  button   146 120 166 180 "Prev"
  button   146 190 166 250 "Next"
  static    78 300  94 440 "" disabled
  static   148 300 164 440 "" disabled
}
