# Dialogs of live video.

# Average Frames: 8 frames, 9 video-rate averaging, 10 sum, 11 show sums,
# 12 fixed scale with 13 minimum and 14 maximum, 15 on-chip integration.
resource 'DLOG' 140 { bounds 0 0 250 330  items 140  title "Average Frames"  position alertPositionMainScreen }
resource 'DITL' 140 {
  button   214 240 234 310 "OK"
  button   214 150 234 220 "Cancel"
  static    16  20  32 200 "Frames to average:" disabled
  static   136  40 152 150 "Minimum:" disabled
  static   160  40 176 150 "Maximum:" disabled
  static   190  20 206 300 "" disabled
  static   190  20 206 300 "" disabled
  edit      16 210  32 300 ""
  checkbox  42  20  58 310 "Video rate averaging"
  checkbox  64  20  80 310 "Sum frames (integrate)"
  checkbox  86  20 102 310 "Show integrated values"
  checkbox 108  20 124 310 "Fixed integration scale"
  edit     136 160 152 240 ""
  edit     160 160 176 240 ""
  checkbox 184  20 200 310 "Integrate on chip"
}

# Make Movie: 3 frames, 5 seconds per frame, 7 frames per second, 9 blind,
# 10 on-board, 11 time stamp, 12 existing stack, 13 trigger, 14 first frame
# only, 15 every frame.
resource 'DLOG' 230 { bounds 0 0 300 330  items 230  title "Make Movie"  position alertPositionMainScreen }
resource 'DITL' 230 {
  button   264 240 284 310 "OK"
  button   264 150 284 220 "Cancel"
  edit      16 210  32 300 ""
  static    16  20  32 200 "Frames wanted:" disabled
  edit      42 210  58 300 ""
  static    42  20  58 200 "Seconds per frame:" disabled
  edit      68 210  84 300 ""
  static    68  20  84 200 "Frames per second:" disabled
  checkbox  96  20 112 310 "Blind capture"
  checkbox 116  20 132 310 "Capture to on-board memory"
  checkbox 136  20 152 310 "Time stamp"
  checkbox 156  20 172 310 "Use existing stack \"Movie\""
  checkbox 180  20 196 310 "External trigger"
  radio    200  40 216 310 "Trigger on first frame only"
  radio    220  40 236 310 "Trigger on every frame"
}

# Digitizer options: 6..8 grey, 8-bit colour, RGB colour; 10..12 full, half,
# quarter size; 14..16 NTSC, PAL, SECAM; 17 built-in digitizer; 18 second
# input (camera 1); 20..22 the video source.
resource 'DLOG' 320 { bounds 0 0 330 400  items 320  title "Video Source"  position alertPositionMainScreen }
resource 'DITL' 320 {
  button   294 310 314 380 "OK"
  button   294 220 314 290 "Cancel"
  static    12  20  28 180 "Mode:" disabled
  static    12 200  28 380 "Size:" disabled
  static   110  20 126 180 "Standard:" disabled
  radio     32  30  48 180 "8-bit Grayscale"
  radio     52  30  68 180 "8-bit Color"
  radio     72  30  88 180 "RGB Color"
  static   196  20 212 380 "" disabled
  radio     32 210  48 380 "Full size"
  radio     52 210  68 380 "Half size"
  radio     72 210  88 380 "Quarter size"
  static   196  20 212 380 "" disabled
  radio    130  30 146 180 "NTSC"
  radio    150  30 166 180 "PAL"
  radio    170  30 186 180 "SECAM"
  checkbox 130 210 146 380 "Built-in digitizer"
  checkbox 150 210 166 380 "Second input"
  static   204  20 220 380 "Video source:" disabled
  radio    224  30 240 380 "None"
  radio    244  30 260 380 "Test pattern"
  radio    264  30 280 380 "Camera (Video4Linux2)"
}
