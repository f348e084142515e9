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

# The preferences hub: one button for each area's options, re-reading and saving.
resource 'DLOG' 7000 { bounds 0 0 334 420  items 7000  title "Orvane Preferences"  position alertPositionMainScreen }
resource 'DITL' 7000 {
  button   300 330 320 400 "OK"
  button   300 240 320 310 "Cancel"
  static    12  20  28 400 "Options of each part of the program:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   264  20 284 200 "Read Prefs File"
  button    36  20  56 200 "3-D Plot…"
  button    36 220  56 400 "Batch Conversion…"
  button    64  20  84 200 "Finder Comments…"
  button    64 220  84 400 "Export…"
  button    92  20 112 200 "General…"
  button    92 220 112 400 "Import…"
  button   120  20 140 200 "LUT…"
  button   120 220 140 400 "Measurements…"
  button   148  20 168 200 "Particle Analysis…"
  button   148 220 168 400 "Printing…"
  button   176  20 196 200 "Profile Plot…"
  button   176 220 196 400 "Acoustic Microscope…"
  button   204  20 224 200 "Electron Microscope…"
  button   204 220 224 400 "Scanning Probe…"
  button   232 220 252 400 "Spectroscopy…"
  button   232  20 252 200 "Loading and Saving…"
  button   264 220 284 400 "Save Prefs File"
  button   300  20 320 200 "Help Tags"
}
