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

# Video Settings... appends these to the digitizer options, at their right:
# 23 the heading, 25, 27, 29, 31 the video rectangle's left, top, right and
# bottom in the source's pixels (24 .. 30 their labels), 32 the whole frame,
# 33 the source's size.
resource 'DITL' 321 {
  static    12  10  28 190 "Video rectangle:" disabled
  static    36  20  52  80 "Left:" disabled
  edit      36  90  52 160 ""
  static    60  20  76  80 "Top:" disabled
  edit      60  90  76 160 ""
  static    84  20 100  80 "Right:" disabled
  edit      84  90 100 160 ""
  static   108  20 124  80 "Bottom:" disabled
  edit     108  90 124 160 ""
  button   136  20 156 160 "Whole Frame"
  static   166  10 198 190 "" disabled
}

# Video Control (modeless): 1 invert, 2 highlight saturated pixels,
# 3 external trigger, 4 sync; 6..9 input 1..4; 12, 13 offset and gain;
# 14, 15 offset up and down, 16, 17 gain up and down, 18 reset.
resource 'DLOG' 130 { bounds 60 60 290 330  proc 4  invisible  closebox  items 130  title "Video Control" }
resource 'DITL' 130 {
  checkbox  10  10  26 260 "Invert video"
  checkbox  30  10  46 260 "Highlight saturated pixels"
  checkbox  50  10  66 260 "External trigger"
  checkbox  70  10  86 260 "Sync on green"
  static    96  10 112  80 "Input:" disabled
  radio     96  80 112 130 "1"
  radio     96 130 112 180 "2"
  radio     96 180 112 230 "3"
  radio    116  80 132 130 "4"
  static   146  10 162  80 "Offset:" disabled
  static   172  10 188  80 "Gain:" disabled
  static   146  90 162 130 "000" disabled
  static   172  90 188 130 "000" disabled
  button   144 140 164 170 "+"
  button   144 176 164 206 "-"
  button   170 140 190 170 "+"
  button   170 176 190 206 "-"
  button   200 140 220 260 "Reset"
}

# The video preview at full, half and quarter size: the window is sized to
# the source's frame by the program; its one item is the picture area.
resource 'DLOG' 8300 { bounds 60 60 540 700  proc 4  invisible  closebox  items 8300  title "Video Preview" }
resource 'DITL' 8300 {
  user       0   0   1   1
}
resource 'DLOG' 8301 { bounds 60 60 300 380  proc 4  invisible  closebox  items 8300  title "Video Preview" }
resource 'DLOG' 8302 { bounds 60 60 180 220  proc 4  invisible  closebox  items 8300  title "Video Preview" }

# The Capture window (modeless): 2 record a movie, 3 the progress bar,
# 4 stop, 5 grab a frame to a file, 6 copy a frame to the clipboard,
# 7 the capture options.
resource 'DLOG' 8400 { bounds 50 900 250 1080  proc 4  invisible  closebox  items 8400  title "Capture" }
resource 'DITL' 8400 {
  static     8  10  24 170 "Movie:" disabled
  button    28  10  48 170 "Record Movie"
  user      56  10  68 170
  button    76  10  96 170 "Stop"
  button   110  10 130 170 "Grab to File"
  button   136  10 156 170 "Copy to Clipboard"
  button   168  10 188 170 "Options..."
}

# Capture Options: 3 the folder button, 8..10 preview size, 12..14 file type
# of single frames, 16, 17 stop at a click or after 18 seconds (19 its
# label), 21 open the preview at start-up, 22 no shutter sound, 23 open the
# result, 26 the name prefix, 28, 29 number or time suffix, 31 the folder,
# 32 the free space, 39 help.
resource 'DLOG' 8200 { bounds 0 0 420 460  items 8200  title "Capture Options"  position alertPositionMainScreen }
resource 'DITL' 8200 {
  button   384 370 404 440 "OK"
  button   384 280 404 350 "Cancel"
  button    12 330  32 440 "Select Folder"
  static    12  20  28 120 "Folder:" disabled
  static    60  20  76 200 "Frame size:" disabled
  static    60 240  76 440 "Single frames as:" disabled
  static     0   0   0   0 "" disabled
  radio     80  30  96 200 "Full size"
  radio    100  30 116 200 "Half size"
  radio    120  30 136 200 "Quarter size"
  static     0   0   0   0 "" disabled
  radio     80 250  96 440 "PICT"
  radio    100 250 116 440 "TIFF"
  radio    120 250 136 440 "JPEG"
  static   150  20 166 200 "Recording stops:" disabled
  radio    170  30 186 220 "At a mouse click"
  radio    190  30 206 220 "After a fixed time"
  edit     190 230 206 280 ""
  static   190 290 206 360 "seconds" disabled
  static     0   0   0   0 "" disabled
  checkbox 224  20 240 440 "Open the preview at start-up"
  checkbox 244  20 260 440 "No shutter sound"
  checkbox 264  20 280 440 "Open what was captured"
  static     0   0   0   0 "" disabled
  static   296  20 312 130 "File name prefix:" disabled
  edit     296 140 312 300 ""
  static   320  20 336 130 "Name suffix:" disabled
  radio    320 140 336 260 "Number"
  radio    320 270 336 420 "Time of day"
  static     0   0   0   0 "" disabled
  static    36  20  52 440 "" 
  static   344  20 360 440 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   384  20 404  44 "?"
}
