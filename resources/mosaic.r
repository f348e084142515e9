# The Make Mosaic dialog of the Stacks menu.

resource 'DLOG' 1270 { bounds 0 0 330 470  items 1270  title "Make Mosaic"  position alertPositionMainScreen }
resource 'DITL' 1270 {
  button   294 380 314 450 "Make"
  button   294 290 314 360 "Cancel"
  static    12  20  28 450 "The slices are tiles of a grid; neighbouring tiles overlap." disabled
  static    40  20  56 200 "Tile order:" disabled
  static   196  20 212 190 "Samples per edge:" disabled
  static   226  20 242 190 "FFT size:" disabled
  radio     62  20  78 220 "Across rows, landscape"
  radio     84  20 100 220 "Across rows, portrait"
  radio    106  20 122 220 "Down columns, portrait"
  radio    128  20 144 220 "Down columns, landscape"
  static    62 250 122 300 "1 2\r3 4\r5 6"
  static    62 330  94 400 "1 3 5\r2 4 6"
  static   166  20 182 450 "Overlaps are measured by correlation along each edge." disabled
  static   270 300 286 310 "" disabled
  radio    196 200 212 250 "3"
  radio    196 250 212 300 "7"
  radio    196 300 212 350 "11"
  radio    196 350 212 400 "15"
  static   270 310 286 320 "" disabled
  radio    226 200 242 250 "32"
  radio    226 250 242 300 "64"
  radio    226 300 242 350 "128"
  checkbox 226 360 242 450 "Automatic"
  static   252  20 268 450 "Automatic tries the sizes 16 to 128 and keeps the best." disabled
  static   270 320 286 330 "" disabled
  static   270 330 286 340 "" disabled
  button   294  20 314  80 "Help"
}
