# The splash dialogs (2000; 2005 with the polarisation module; 2010 and 2015
# the same for screens wider than 1,200 pixels) and the question about
# unsaved results at quit (alert 500: item 3 cancels the quit).

resource 'DLOG' 2000 { bounds 0 0 160 360  proc 2  visible  items 2000  position centerMainScreen }
resource 'DITL' 2000 {
  static  30  20  60 340 "Orvane" disabled
  static  70  20 130 340 "Display, processing and measurement of scientific images" disabled
}

resource 'DLOG' 2005 { bounds 0 0 160 360  proc 2  visible  items 2005  position centerMainScreen }
resource 'DITL' 2005 {
  static  30  20  60 340 "Orvane" disabled
  static  70  20 130 340 "Display, processing and measurement of scientific images, with polarisation microscopy" disabled
}

resource 'DLOG' 2010 { bounds 0 0 220 480  proc 2  visible  items 2010  position centerMainScreen }
resource 'DITL' 2010 {
  static  40  30  80 450 "Orvane" disabled
  static  96  30 180 450 "Display, processing and measurement of scientific images" disabled
}

resource 'DLOG' 2015 { bounds 0 0 220 480  proc 2  visible  items 2015  position centerMainScreen }
resource 'DITL' 2015 {
  static  40  30  80 450 "Orvane" disabled
  static  96  30 180 450 "Display, processing and measurement of scientific images, with polarisation microscopy" disabled
}

resource 'ALRT' 500 { bounds 0 0 130 400  items 500  stages 0x4444  position alertPositionMainScreen }
resource 'DITL' 500 {
  button  96 314 116 384 "Quit"
  static  16  20  84 384 "The measurement results have not been saved. Quit anyway and lose them?" disabled
  button  96 228 116 298 "Cancel"
}
