# The research analyses: the strand-length options (3100), the quasicrystal
# options (1250) and the facet calculator (1260).

resource 'DLOG' 3100 { bounds 0 0 260 400  items 3100  title "DNA Strand Lengths"  position alertPositionMainScreen }
resource 'DITL' 3100 {
  button   222 310 242 380 "OK"
  button   222 220 242 290 "Cancel"
  static    14  20  30 380 "Find the lengths of strands in the image" disabled
  static    44  20  60 230 "Background threshold (1-99%):" disabled
  static    68  20  84 230 "Analysis threshold (1-99%):" disabled
  static    92  20 108 230 "Minimum aspect ratio (1-99):" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  edit      44 240  60 290 ""
  edit      68 240  84 290 ""
  edit      92 240 108 290 ""
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox 124  20 140 200 "Show units"
  checkbox 124 210 140 380 "Show title"
  checkbox 148  20 164 200 "Reset counter"
  checkbox 148 210 164 380 "Show results"
  button   222  20 242  44 "?"
}

resource 'DLOG' 1250 { bounds 0 0 330 420  items 1250  title "Quasicrystal Symmetry"  position alertPositionMainScreen }
resource 'DITL' 1250 {
  button   292 330 312 400 "OK"
  button   292 240 312 310 "Cancel"
  static    14  20  30 120 "Symmetry:" disabled
  static    40  20  56 120 "Draw:" disabled
  static    70  20  86 120 "Ring radius:" disabled
  static     0   0   0   0 "" disabled
  radio     14 120  30 200 "5-fold"
  radio     14 200  30 280 "10-fold"
  static     0   0   0   0 "" disabled
  checkbox  40 120  56 220 "Rings"
  checkbox  40 220  56 320 "Atoms"
  static    94  40 110 120 "Minimum:" disabled
  static   118  40 134 120 "Maximum:" disabled
  static     0   0   0   0 "" disabled
  edit      94 130 110 180 ""
  edit     118 130 134 180 ""
  static    94 190 110 400 "" disabled
  static   118 190 134 400 "" disabled
  static   148  20 164 250 "Pixels averaged around samples (0-9):" disabled
  edit     148 260 164 300 ""
  static     0   0   0   0 "" disabled
  static   176  20 192 250 "Contrast threshold (1-99%):" disabled
  edit     176 260 192 300 ""
  static   206  20 222 120 "Atoms at:" disabled
  radio    206 120 222 250 "Ideal positions"
  radio    206 250 222 400 "Positions found"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   292  20 312  44 "?"
}

resource 'DLOG' 1260 { bounds 0 0 330 440  items 1260  title "Facet Calculator"  position alertPositionMainScreen }
resource 'DITL' 1260 {
  button   292 350 312 420 "OK"
  button   292 260 312 330 "Cancel"
  static    14  20  30 420 "Miller indices are typed as three numbers: h k l" disabled
  static    44  20  60 200 "Nominal surface:" disabled
  static    68  20  84 200 "Actual surface:" disabled
  static    98  20 114 200 "Miscut angle (degrees):" disabled
  static   122  20 138 200 "Miscut azimuth:" disabled
  static     0   0   0   0 "" disabled
  edit      44 210  60 320 ""
  edit      68 210  84 320 ""
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  edit      98 210 114 320 ""
  edit     122 210 138 320 ""
  static   152  20 168 200 "Unit cells of facet 1:" disabled
  static   176  20 192 200 "Unit cells of facet 2:" disabled
  edit     152 210 168 320 ""
  edit     176 210 192 320 ""
  static   206  20 222 200 "Facet 1:" disabled
  static   230  20 246 200 "Facet 2:" disabled
  edit     206 210 222 320 ""
  edit     230 210 246 320 ""
  static   260  20 276 200 "Step direction:" disabled
  static     0   0   0   0 "" disabled
  edit     260 210 276 320 ""
}
