# Dialogs of the file utilities: Rename Files and Batch Conversion.

# Rename Files. Items 4-7 are the labels in the names now, 8-11 the new ones.
resource 'DLOG' 2060 { bounds 0 0 270 400  items 2060  title "Rename Files"  position alertPositionMainScreen }
resource 'DITL' 2060 {
  button   230 300 250 380 "Rename"
  button   230 210 250 290 "Cancel"
  button   230  20 250 170 "Choose Folder…"
  edit      62 120  78 230 ""
  edit      90 120 106 230 ""
  edit     118 120 134 230 ""
  edit     146 120 162 230 ""
  edit      62 260  78 370 ""
  edit      90 260 106 370 ""
  edit     118 260 134 370 ""
  edit     146 260 162 370 ""
  checkbox 180  20 196 380 "Make the new labels the current ones"
  static    12  20  28 380 "Replace the file identifier labels in the names:" disabled
  static    40 120  56 230 "Now" disabled
  static    40 260  56 370 "New" disabled
  static    62  20  78 110 "Images:" disabled
  static    90  20 106 110 "Parameters:" disabled
  static   118  20 134 110 "Spectra:" disabled
  static   146  20 162 110 "Friction:" disabled
}

# Batch Conversion options.
resource 'DLOG' 1810 { bounds 0 0 330 460  items 1810  title "Batch Conversion"  position alertPositionMainScreen }
resource 'DITL' 1810 {
  button   290 370 310 440 "Convert"
  button   290 280 310 350 "Cancel"
  static    12  20  28 200 "Folder:" disabled
  static    96  20 112 200 "Load:" disabled
  static   176  20 192 200 "Save as:" disabled
  static   226  20 242 200 "Save in:" disabled
  checkbox 116  40 132 200 "PICT files"
  checkbox 136  40 152 200 "TIFF files"
  checkbox 156  40 172 200 "Instrument files"
  static    96 240 112 440 "" disabled
  radio    196  40 212 240 "PICT (PICS for stacks)"
  radio    196 250 212 440 "TIFF"
  static   176 240 192 440 "" disabled
  radio    246  40 262 200 "The same folder"
  radio    246 210 262 330 "A new folder:"
  edit     246 335 262 440 ""
  static    12 240  28 440 "" disabled
  static    34  40  66 440 ""
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  button    68  40  88 170 "Select Folder"
  button   290  20 310  60 "?"
}
