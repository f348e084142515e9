# The browser's options (2300), the options of the numbered-file browser
# (2500) and the question after each of its full pages (2600).

resource 'DLOG' 2300 { bounds 0 0 372 520  items 2300  title "Browse Images"  position alertPositionMainScreen }
resource 'DITL' 2300 {
  button   336 430 356 500 "Browse"                        # 1
  button   336 340 356 410 "Cancel"                        # 2
  button    12 390  32 500 "Select Folder"                 # 3
  static    44  20  60 200 "Thumbnail width (pixels):" disabled   # 4
  static   100  20 116 200 "Browse window:" disabled       # 5
  static     0   0   0   0 "" disabled                     # 6
  static     0   0   0   0 "" disabled                     # 7
  radio     64  20  80  80 "64"                            # 8
  radio     64  80  80 140 "128"                           # 9
  radio     64 140  80 200 "256"                           # 10
  radio     64 200  80 260 "512"                           # 11
  static     0   0   0   0 "" disabled                     # 12
  radio    120  20 136 200 "Sized to the screen"           # 13
  radio    140  20 156 200 "Of the size given"             # 14
  edit     168  80 184 140 ""                              # 15 width
  edit     192  80 208 140 ""                              # 16 height
  edit     168 310 184 370 ""                              # 17 across
  edit     192 310 208 370 ""                              # 18 down
  static   168  20 184  75 "Width:" disabled               # 19
  static   192  20 208  75 "Height:" disabled              # 20
  static   168 160 184 300 "Thumbnails across:" disabled   # 21
  static   192 160 208 300 "Thumbnails down:" disabled     # 22
  static   224  20 240 120 "Label:" disabled               # 23
  radio    224 120 240 240 "File name"                     # 24
  radio    224 240 240 360 "Comment"                       # 25
  radio    248 120 264 240 "On the image"                  # 26
  radio    248 240 264 360 "Below the image"               # 27
  static     0   0   0   0 "" disabled                     # 28
  checkbox 276  20 292 200 "Skip the first"                # 29
  edit     276 205 292 255 ""                              # 30
  checkbox 300  20 316 300 "Print every page"              # 31
  static     0   0   0   0 "" disabled                     # 32
  static    12  20  28 380 ""                              # 33 the folder
  static     0   0   0   0 "" disabled                     # 34
  static     0   0   0   0 "" disabled                     # 35
  static     0   0   0   0 "" disabled                     # 36
  static     0   0   0   0 "" disabled                     # 37
  static     0   0   0   0 "" disabled                     # 38
  button   336  20 356  44 "?"                             # 39
}

resource 'DLOG' 2500 { bounds 0 0 250 480  items 2500  title "Browse Omicron Files"  position alertPositionMainScreen }
resource 'DITL' 2500 {
  button   214 390 234 460 "Browse"                        # 1
  button   214 300 234 370 "Cancel"                        # 2
  button    12 340  32 460 "Select Folder"                 # 3
  edit      72 130  88 200 ""                              # 4 first file
  edit      96 130 112 200 ""                              # 5 last file
  radio    128  20 144 300 ""                              # 6
  radio    148  20 164 300 ""                              # 7
  radio    168  20 184 300 ""                              # 8
  static     0   0   0   0 "" disabled                     # 9
  static     0   0   0   0 "" disabled                     # 10
  static    72  20  88 125 "First file:" disabled          # 11
  static    96  20 112 125 "Last file:" disabled           # 12
  static   128 310 144 460 "Browse window" disabled        # 13
  static     0   0   0   0 "" disabled                     # 14
  static    40  20  56 460 "" disabled                     # 15 the folder
  static     0   0   0   0 "" disabled                     # 16
  static     0   0   0   0 "" disabled                     # 17
  button   214  20 234  44 "?"                             # 18
  static     0   0   0   0 "" disabled                     # 19
  static     0   0   0   0 "" disabled                     # 20
  checkbox 190  20 206 300 "Print every page"              # 21
}

resource 'DLOG' 2600 { bounds 0 0 110 380  items 2600  title "Browse Omicron Files"  position alertPositionMainScreen }
resource 'DITL' 2600 {
  button    74 290  94 360 "Next Page"                     # 1
  button    74 200  94 270 "Stop"                          # 2
  button    74  20  94 100 "Print…"                        # 3
  static    16  20  48 360 "The browse window is full." disabled   # 4
}
