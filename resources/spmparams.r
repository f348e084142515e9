# The scanning-probe parameters of an image (1900). Items 3, 5, 6 and 14 to
# 24, 31 to 36, 44 to 46 and 53 to 58 show the image's values; 11, 12, 13
# and 47 to 50, 59, 61 and 62 are labels and units set by the image's kind
# and format; 7 is the comment, which the dialog edits. A click on the
# signature (73) plays sound 1901; item 72, its older twin, stays hidden.
resource 'DLOG' 1900 { bounds 0 0 400 580  items 1900  title "SPM Parameters"  position alertPositionMainScreen }
resource 'DITL' 1900 {
  button   364 490 384 560 "OK"
  static    14  20  30  70 "File:" disabled
  static    14  74  30 400 "" disabled
  static    14 410  30 460 "Image:" disabled
  static    14 464  30 560 "" disabled
  static    38  74  54 400 "" disabled
  edit      64  74  80 560 ""
  static    38  20  54  70 "Date:" disabled
  static    64  20  80  70 "Note:" disabled
  static   100  20 116  80 "" disabled
  static   124  20 140  80 "X" disabled
  static   148  20 164  80 "Y" disabled
  static   172  20 188  80 "Z" disabled
  static   124  84 140 164 "" disabled
  static   148  84 164 164 "" disabled
  static   172  84 188 164 "" disabled
  static   124 170 140 250 "" disabled
  static   148 170 164 250 "" disabled
  static   172 170 188 250 "" disabled
  static   124 256 140 316 "" disabled
  static   148 256 164 316 "" disabled
  static   172 256 188 316 "" disabled
  static   124 320 140 370 "" disabled
  static   148 320 164 370 "" disabled
  static   100  84 116 164 "Scan size" disabled
  static   100 170 116 250 "Pixel size" disabled
  static   100 256 116 316 "Pixels" disabled
  static   100 390 116 560 "Instrument (x 100)" disabled
  static   196  84 212 164 "range" disabled
  static   196 170 212 250 "per count" disabled
  static   124 480 140 560 "" disabled
  static   148 480 164 560 "" disabled
  static   172 480 188 560 "" disabled
  static   196 480 212 560 "" disabled
  static   220 480 236 560 "" disabled
  static   244 480 260 560 "" disabled
  static   124 390 140 476 "Value 1" disabled
  static   148 390 164 476 "Value 2" disabled
  static   172 390 188 476 "Value 3" disabled
  static   196 390 212 476 "Value 4" disabled
  static   220 390 236 476 "Value 5" disabled
  static   244 390 260 476 "Z scale" disabled
  static   196 256 212 316 "raw" disabled
  static   284 390 300 470 "" disabled
  static   308 390 324 470 "" disabled
  static   332 390 348 470 "" disabled
  static   236  20 252 100 "Bias" disabled
  static   260  20 276 100 "Current" disabled
  static   284  20 300 100 "Time/point" disabled
  static   308  20 324 100 "Scan time" disabled
  static   332  20 348 100 "Rotation" disabled
  static   356  20 372 100 "Aux value" disabled
  static   236 104 252 184 "" disabled
  static   260 104 276 184 "" disabled
  static   284 104 300 184 "" disabled
  static   308 104 324 184 "" disabled
  static   332 104 348 184 "" disabled
  static   356 104 372 184 "" disabled
  static   236 188 252 240 "V" disabled
  static   260 188 276 240 "nA" disabled
  static   284 188 300 240 "µs" disabled
  static   308 188 324 240 "s" disabled
  static   332 188 348 240 "°" disabled
  static   356 188 372 240 "" disabled
  static   268 390 284 560 "Spectra" disabled
  static   284 330 300 386 "Start" disabled
  static   308 330 324 386 "End" disabled
  static   332 330 348 386 "Step" disabled
  static   284 474 300 500 "V" disabled
  static   308 474 324 500 "V" disabled
  static   332 474 348 500 "V" disabled
  user     366 260 382 340
  static   366 260 382 340 "Orvane"
}

resource 'snd ' 1901 "Parameters" { tone 660 70 50  tone 880 70 45  tone 1320 110 40 }
