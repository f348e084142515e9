# Dialogs of the Stacks menu.

# Make Montage: 3 columns, 4 rows, 5 scale, 6 first, 7 last, 8 increment,
# 9 slice numbers, 16 borders.
resource 'DLOG' 150 { bounds 0 0 250 300  items 150  title "Make Montage"  position alertPositionMainScreen }
resource 'DITL' 150 {
  button   214 210 234 280 "OK"
  button   214 120 234 190 "Cancel"
  edit      16 150  32 210 ""
  edit      42 150  58 210 ""
  edit      68 150  84 210 ""
  edit      94 150 110 210 ""
  edit     120 150 136 210 ""
  edit     146 150 162 210 ""
  checkbox 176  20 192 150 "Label Slices"
  static    16  20  32 140 "Columns:" disabled
  static    42  20  58 140 "Rows:" disabled
  static    68  20  84 140 "Scale Factor:" disabled
  static    94  20 110 140 "First Slice:" disabled
  static   120  20 136 140 "Last Slice:" disabled
  static   146  20 162 140 "Increment:" disabled
  checkbox 176 160 192 280 "Borders"
}

# Stack Info: kinds 5 ordinary, 6 time sequence, 7 RGB, 8 HSV; 11 the slice
# spacing (in ^0), 12 the frame interval.
resource 'DLOG' 280 { bounds 0 0 230 330  items 280  title "Stack Info"  position alertPositionMainScreen }
resource 'DITL' 280 {
  button   194 240 214 310 "OK"
  button   194 150 214 220 "Cancel"
  static    12  20  28 310 "Stack Type:" disabled
  static    12 200  28 310 "" disabled
  radio     34  30  50 180 "Slices in space"
  radio     54  30  70 180 "Time sequence"
  radio     74  30  90 180 "RGB"
  radio     94  30 110 180 "HSV"
  static   126  20 142 200 "Slice Spacing (^0):" disabled
  static   156  20 172 200 "Frame Interval (sec):" disabled
  edit     126 210 142 310 ""
  edit     156 210 172 310 ""
}

# Substack: 8 the first slice, 9 the last.
resource 'DLOG' 2080 { bounds 0 0 150 300  items 2080  title "Make Substack"  position alertPositionMainScreen }
resource 'DITL' 2080 {
  button   114 210 134 280 "OK"
  button   114 120 134 190 "Cancel"
  static    12  20  28 280 "Copy these slices into a new stack:" disabled
  static    40  20  56 120 "First Slice:" disabled
  static    66  20  82 120 "Last Slice:" disabled
  static    92  20 108 120 "Slices:" disabled
  static    92 130 108 200 "^0" disabled
  edit      40 130  56 200 ""
  edit      66 130  82 200 ""
}

# Average within limits: 9 first slice, 10 last slice, 14 low limit,
# 15 high limit, 18 help.
resource 'DLOG' 2090 { bounds 0 0 230 320  items 2090  title "Average Slices"  position alertPositionMainScreen }
resource 'DITL' 2090 {
  button   194 230 214 300 "OK"
  button   194 140 214 210 "Cancel"
  static    12  20  28 300 "Average the slices" disabled
  static    38  20  54 120 "from slice:" disabled
  static    64  20  80 120 "to slice:" disabled
  static    96  20 112 300 "counting only the pixels" disabled
  static   122  20 138 120 "from value:" disabled
  static   148  20 164 120 "to value:" disabled
  edit      38 130  54 200 ""
  edit      64 130  80 200 ""
  static    38 210  54 300 "" disabled
  static    64 210  80 300 "" disabled
  static   122 210 138 300 "(0..255)" disabled
  edit     122 130 138 200 ""
  edit     148 130 164 200 ""
  static   148 210 164 300 "(0..255)" disabled
  static   172  20 188 300 "" disabled
  button   194  20 214  44 "?"
}

# Project: 3 slice spacing, 4-6 initial, total and increment angles,
# 7/8 transparency bounds, 9 opacity, 10/11 surface and interior depth cueing,
# 12-14 axis, 15 save, 16 minimise, 28-30 method.
resource 'DLOG' 128 { bounds 0 0 330 440  items 128  title "Projection"  position alertPositionMainScreen }
resource 'DITL' 128 {
  button   294 350 314 420 "OK"
  button   294 260 314 330 "Cancel"
  edit      12 190  28 250 ""
  edit      38 190  54 250 ""
  edit      64 190  80 250 ""
  edit      90 190 106 250 ""
  edit     116 190 132 250 ""
  edit     142 190 158 250 ""
  edit     168 190 184 250 ""
  edit     194 190 210 250 ""
  edit     220 190 236 250 ""
  radio     12 290  28 420 "X-Axis"
  radio     30 290  46 420 "Y-Axis"
  radio     48 290  64 420 "Z-Axis"
  checkbox 250  20 266 250 "Save Projections to Disk"
  checkbox 270  20 286 250 "Minimize Size"
  static    12  20  28 180 "Slice Spacing (pixels):" disabled
  static    38  20  54 180 "Initial Angle (0-360):" disabled
  static    64  20  80 180 "Total Rotation (0-360):" disabled
  static    90  20 106 180 "Angle Increment (0-360):" disabled
  static   116  20 132 180 "Lower Transparency Bound:" disabled
  static   142  20 158 180 "Upper Transparency Bound:" disabled
  static   168  20 184 180 "Opacity (0-100%):" disabled
  static   194  20 210 180 "Surface Depth-Cueing (0-100%):" disabled
  static   220  20 236 180 "Interior Depth-Cueing (0-100%):" disabled
  static    74 290  90 420 "Projection Method:" disabled
  static     0   0   1   1 "" disabled
  radio     92 290 108 420 "Nearest Point"
  radio    110 290 126 420 "Brightest Point"
  radio    128 290 144 420 "Mean Value"
# Movie compression, shown when a stack is saved as a movie: 3 lossless,
# 4 uncompressed, 5 MPEG-4; 7 frames per second, 9 quality of MPEG-4 (1 to 100).
resource 'DLOG' 5113 { bounds 0 0 210 400  items 5113  title "Movie Compression"  position alertPositionMainScreen }
resource 'DITL' 5113 {
  button   174 310 194 380 "OK"
  button   174 220 194 290 "Cancel"
  radio     30  30  46 380 "Lossless (FFV1; PNG in QuickTime and MP4)"
  radio     50  30  66 380 "Uncompressed"
  radio     70  30  86 380 "MPEG-4 (lossy)"
  static   104  20 120 260 "Frames per second:" disabled
  edit     104 270 120 380 ""
  static   134  20 150 260 "MPEG-4 quality (1-100):" disabled
  edit     134 270 150 380 ""
  static     8  20  24 380 "Compression:" disabled
}
