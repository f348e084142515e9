# Find in a text window (170), the comment above the results (1800) and the
# layout of the comment written to an image file (2750).

# Find: item 3 holds the text to look for; the prompt comes as ^0.
resource 'DLOG' 170 { bounds 0 0 110 360  items 170  title "Find"  position alertPositionMainScreen }
resource 'DITL' 170 {
  button    76 270  96 340 "OK"
  button    76 180  96 250 "Cancel"
  edit      42  20  58 340 ""
  static    14  20  32 340 "^0" disabled
}

# Comments for the results: items 5 and 6 are the two lines; item 3 fills
# them from the current image.
resource 'DLOG' 1800 { bounds 0 0 168 440  items 1800  title "Comments for Results"  position alertPositionMainScreen }
resource 'DITL' 1800 {
  button   132 350 152 420 "OK"
  button   132 260 152 330 "Cancel"
  button   132  20 152 240 "Use Image Title and Comment"
  static    14  20  30 420 "Comment shown above the results:" disabled
  edit      42  20  58 420 ""
  edit      76  20  92 420 ""
  static   100  20 116 420 "Each line is kept to 100 characters when both pass 200." disabled
}

# The comment layout. Items 7-11 are the five pop-ups of the parts (their
# menu is 275: item n is part code n); 15 the separator; 18 and 19 the two
# fixed texts with their labels 16 and 17; 21 the comment as it will be set;
# 27 and 28 the file's name and folder (taller than a label, so that they
# keep their width while empty).
resource 'DLOG' 2750 { bounds 0 0 330 520  items 2750  title "Finder Comment"  position alertPositionMainScreen }
resource 'DITL' 2750 {
  button   294 430 314 500 "OK"
  button   294 340 314 410 "Cancel"
  static   120  20 136 110 "Part 1:" disabled
  static   146  20 162 110 "Part 2:" disabled
  static   172  20 188 110 "Part 3:" disabled
  static   198  20 214 110 "Part 4:" disabled
  control  118 110 138 300 2751
  control  144 110 164 300 2752
  control  170 110 190 300 2753
  control  196 110 216 300 2754
  control  222 110 242 300 2755
  static   224  20 240 110 "Part 5:" disabled
  static   120 320 136 500 "Separator:" disabled
  static     0   0   0   0 "" disabled
  edit     142 320 158 500 ""
  static   170 320 186 500 "Fixed text 1:" disabled
  static   220 320 236 500 "Fixed text 2:" disabled
  edit     192 320 208 500 ""
  edit     242 320 258 500 ""
  static    14  20  30 500 "Finder Comment" disabled
  static    78  20 110 500 "" disabled
  static     0   0   0   0 "" disabled
  button   294  20 314 110 "Reset"
  button   294 130 314 250 "Do All Files"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static    34  20  55 500 "" disabled
  static    55  20  76 500 "" disabled
  button   294 270 314 320 "?"
}
resource 'CNTL' 2751 { bounds 0 0 20 190  proc 1008  min 275  max 80  title "" }
resource 'CNTL' 2752 { bounds 0 0 20 190  proc 1008  min 275  max 80  title "" }
resource 'CNTL' 2753 { bounds 0 0 20 190  proc 1008  min 275  max 80  title "" }
resource 'CNTL' 2754 { bounds 0 0 20 190  proc 1008  min 275  max 80  title "" }
resource 'CNTL' 2755 { bounds 0 0 20 190  proc 1008  min 275  max 80  title "" }
resource 'MENU' 275 {
  title "Comment Parts"
  item "Nothing"
  separator
  item "Image comment"
  separator
  item "X scan size"
  item "Y scan size"
  item "Z range"
  separator
  item "Scan number"
  item "Date and time"
  separator
  separator
  item "Bias voltage"
  item "Tunnelling current"
  separator
  separator
  item "Operating mode"
  item "AFM mode"
  item "Data type"
  item "Image data"
  item "Scan rate"
  separator
  item "Fixed text 1"
  item "Fixed text 2"
  separator
  item "Nothing"
}
