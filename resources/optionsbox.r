# The options box: what happens after loading and saving, at start-up, with
# the function keys and warnings. Items 3-6, 9, 12, 16, 25 and 29-32 are labels.
resource 'DLOG' 1780 { bounds 0 0 432 640  items 1780  title "Loading and Saving"  position alertPositionMainScreen }
resource 'DITL' 1780 {
  button   396 550 416 620 "OK"
  button   396 460 416 530 "Cancel"
  static    12  20  28 260 "At start-up" disabled
  static    12 330  28 620 "After loading an image" disabled
  static   220  20 236 260 "On saving" disabled
  static   296  20 312 260 "Keys and warnings" disabled
  checkbox  34  20  50 260 "No start-up sound"
  checkbox  54  20  74 260 "Open a session log at every start"
  static     0   0   0   0 "" disabled
  checkbox  34 330  50 620 "Show Get Info"
  checkbox 120  20 136 310 "Update captions on selecting"
  static   100  20 116 260 "Captions" disabled
  checkbox 242  20 258 260 "Set the Finder comment"
  static   266  20 282 140 "TIFF resolution:" disabled
  control  264 146 284 300 1780
  static     0   0   0   0 "" disabled
  checkbox  54 330  70 620 "Set the pen colours"
  radio     74 350  90 620 "Black on white"
  radio     94 350 110 620 "White on black"
  checkbox 114 330 130 620 "Use the default LUT"
  checkbox 134 330 150 620 "Use a preset scale:"
  control  154 350 174 620 1781
  checkbox 180 330 196 620 "Read the Finder comment"
  checkbox 200 330 216 620 "Show multi-sample images as a stack"
  static     0   0   0   0 "" disabled
  checkbox 318  20 334 620 "F1 to F4 run macros (not Undo, Cut, Copy, Paste)"
  checkbox 338  20 354 620 "No warnings while macros run"
  checkbox 358  20 374 620 "Translate files in the open dialogs"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   396  20 416 140 "Help Tags"
}
resource 'CNTL' 1780 { bounds 0 0 20 154  proc 1008  min 1780  max 0  title "" }
resource 'CNTL' 1781 { bounds 0 0 20 270  proc 1008  min 251  max 0  title "" }

# The resolution written into saved TIFF files: items 3 to 7 in dots per
# inch, item 1 from the image's own scale.
resource 'MENU' 1780 {
  title "TIFF Resolution"
  item "From the image scale"
  separator
  item "72 dpi"
  item "150 dpi"
  item "300 dpi"
  item "600 dpi"
  item "1200 dpi"
}
