# The Preferences dialog: the general display, window, memory and file settings.
resource 'DLOG' 6000 { bounds 0 0 340 580  items 6000  title "Preferences"  position alertPositionMainScreen }
resource 'DITL' 6000 {
  button   304 490 324 560 "OK"
  button   304 400 324 470 "Cancel"
  static    16  20  32 290 "Undo and Clipboard buffer size (MB):" disabled
  static    44  20  60 290 "Creator of saved text files:" disabled
  static    80  20  96 240 "Images and files" disabled
  static    80 290 96 560 "Windows and display" disabled
  edit      16 300  32 360 ""
  edit      44 300  60 360 ""
  checkbox 104  20 120 240 "Scale convolutions"
  checkbox 124  20 140 240 "Invert pixel values"
  checkbox 144  20 160 240 "Invert Y coordinates"
  checkbox 104 290 120 560 "Switch LUT when in background"
  checkbox 124 290 140 560 "Highlight saturated pixels"
  checkbox 164  20 180 240 "Oscillating movies"
  checkbox 144 290 160 560 "LUT-friendly 8-bit display"
  checkbox 164 290 180 560 "Horizontal Info window"
  checkbox 184 290 200 560 "Save window positions"
  checkbox 184  20 200 240 "Grey-scale histogram"
  checkbox 204  20 220 240 "Magnified histogram window"
  checkbox 224  20 240 240 "Update slice titles"
  static   264  20 280 560 "Settings are kept when you choose File > Record Preferences." disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox 204 290 220 560 "Suppress selection handles"
  checkbox 224 290 240 560 "Show window proxy icons"
  checkbox 244 290 260 560 "Floating LUT, Tools and Map windows"
}
