# The New dialog (180: item 4 image, 5 text, 6 width, 7 height, 8 title),
# the About box (256: item 1 ends it, 3 to 6 the edition texts of which one
# shows, 7 to 9 drawn by the program), its sound and the version date.

resource 'DLOG' 180 { bounds 0 0 186 320  items 180  title "New"  position alertPositionMainScreen }
resource 'DITL' 180 {
  button   150 230 170 300 "OK"
  button   150 140 170 210 "Cancel"
  static    14  20  30 300 "Make a new window:" disabled
  radio     38  40  54 140 "Image"
  radio     38 160  54 260 "Text"
  edit      68 110  84 180 ""
  edit      94 110 110 180 ""
  edit     120 110 136 300 ""
  static    68  20  84 100 "Width:" disabled
  static    94  20 110 100 "Height:" disabled
  static   120  20 136 100 "Title:" disabled
  static    68 190  84 300 "pixels" disabled
  static    94 190 110 300 "pixels" disabled
}

resource 'DLOG' 256 { bounds 0 0 200 380  proc 2  invisible  items 256  position centerMainScreen }
resource 'DITL' 256 {
  user       0   0   0   0
  static    52  20  92 360 "Display, processing and measurement of scientific images" disabled
  static   100  20 116 360 "Standard edition" disabled
  static   100  20 116 360 "Scanning-probe edition" disabled
  static   100  20 116 360 "Polarisation-microscopy edition" disabled
  static   100  20 116 360 "Cell-analysis edition" disabled
  user     170  20 184 180
  user     170 200 184 360
  user      20  20  40 360
}

resource 'snd ' 9640 "About" { tone 880 60 50  tone 1320 90 40 }

resource 'STR#' 1002 { "26 December 2026" }

# Help > View History: the program's history, written to "History Files" in
# the data folder when that folder holds none yet.
resource 'STR#' 1003 {
  "Orvane history"
  ""
  "26 December 2026"
  "- Images of scanning-probe, electron, optical and polarisation microscopes, diffraction and astronomy: opened, imported, saved, exported and printed."
  "- Selections, measurements, calibrations, profiles, histograms and the Results window."
  "- Filters, convolution, background subtraction, binary morphology, distance maps, frequency-domain commands, scale and rotate."
  "- Stacks, look-up tables and colour tables, the session log and the text windows."
  "- The preferences file, the preferences hub and the options dialogs."
  "- The program runs in a window or headless from an event script, and prints from the command line."
}
