# Depth Of Focus: 9 near and 10 far sampling spacing (1 to 50, near never
# above far), 14 weighted mean of all slices, 15 median noise removal of
# each slice first, 18 help.
resource 'DLOG' 3200 { bounds 0 0 250 400  items 3200  title "Depth Of Focus"  position alertPositionMainScreen }
resource 'DITL' 3200 {
  button   214 310 234 380 "OK"
  button   214 220 234 290 "Cancel"
  static    10  20  26 380 "Combine a focus series into one sharp image" disabled
  static    40  20  56 220 "Near spacing (pixels):" disabled
  static    66  20  82 220 "Far spacing (pixels):" disabled
  static    40 300  56 380 "(1 to 50)" disabled
  static    66 300  82 380 "(to 50)" disabled
  static     0   0   1   1 "" disabled
  edit      40 230  56 290 ""
  edit      66 230  82 290 ""
  static    94  20 110 380 "Near: the smallest detail of a sharp slice;" disabled
  static   112  20 128 380 "far: about half the size of the features." disabled
  static     0   0   1   1 "" disabled
  checkbox 140  20 156 380 "Weighted mean of all slices"
  checkbox 160  20 176 380 "Remove noise first (3 x 3 median)"
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  button   214  20 234  44 "?"
}
