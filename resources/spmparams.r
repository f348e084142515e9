# The scanning-probe parameters of an image (1900). Items 3, 5, 6 and 14 to
# 24, 31 to 36, 44 to 46 and 53 to 58 show the image's values; 11, 12, 13
# and 47 to 50, 59, 61 and 62 are labels and units set by the image's kind
# and format; 7 is the comment, which the dialog edits. A click on the
# signature (73) plays sound 1901; item 72, its older twin, stays hidden.
# The labels and units the code rewrites are 21 pixels tall, so that the
# fitting of labels to their text leaves them their width.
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
  static   100  20 116 110 "" disabled
  static   124  20 145 110 "X" disabled
  static   148  20 169 110 "Y" disabled
  static   172  20 193 110 "Z" disabled
  static   124 114 140 184 "" disabled
  static   148 114 164 184 "" disabled
  static   172 114 188 184 "" disabled
  static   124 188 140 258 "" disabled
  static   148 188 164 258 "" disabled
  static   172 188 188 258 "" disabled
  static   124 262 140 322 "" disabled
  static   148 262 164 322 "" disabled
  static   172 262 188 322 "" disabled
  static   124 326 145 386 "" disabled
  static   148 326 169 386 "" disabled
  static   100 114 116 184 "Scan size" disabled
  static   100 188 116 258 "Pixel size" disabled
  static   100 262 116 322 "Pixels" disabled
  static   100 390 116 560 "Instrument (x 100)" disabled
  static   196 114 212 184 "range" disabled
  static   196 188 212 258 "per count" disabled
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
  static   196 262 212 322 "raw" disabled
  static   284 390 300 470 "" disabled
  static   308 390 324 470 "" disabled
  static   332 390 348 470 "" disabled
  static   236  20 257 100 "Bias" disabled
  static   260  20 281 100 "Current" disabled
  static   284  20 305 100 "Time/point" disabled
  static   308  20 329 100 "Scan time" disabled
  static   332  20 348 100 "Rotation" disabled
  static   356  20 372 100 "Aux value" disabled
  static   236 104 252 184 "" disabled
  static   260 104 276 184 "" disabled
  static   284 104 300 184 "" disabled
  static   308 104 324 184 "" disabled
  static   332 104 348 184 "" disabled
  static   356 104 372 184 "" disabled
  static   236 188 257 240 "V" disabled
  static   260 188 281 240 "nA" disabled
  static   284 188 305 240 "µs" disabled
  static   308 188 329 240 "s" disabled
  static   332 188 353 240 "°" disabled
  static   356 188 377 240 "" disabled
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
