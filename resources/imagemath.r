# Image Math, the Paste Control window and the options of Register.

# Image Math. Items 7 and 8 list the open images (menus 203 and 204, filled
# when the dialog opens), 9 the operation (menu 202, item = code + 1).
resource 'DLOG' 200 { bounds 0 0 262 420  items 200  title "Image Math"  position alertPositionMainScreen }
resource 'DITL' 200 {
  button   226 330 246 400 "OK"
  button   226 240 246 310 "Cancel"
  static   114  20 130 110 "Gain:" disabled
  static   140  20 156 110 "Offset:" disabled
  static   166  20 182 110 "Result:" disabled
  static   196 130 212 400 "(first op second) x gain + offset" disabled
  control   16  20  36 400 2001
  control   46  20  66 400 2002
  control   76  20  96 400 2003
  edit     114 130 130 250 ""
  edit     140 130 156 250 ""
  edit     166 130 182 400 ""
  static     0   0   0   0 "" disabled
  checkbox 114 270 130 400 "Real result"
}
resource 'CNTL' 2001 { bounds 0 0 20 380  proc 1008  min 203  max 110  title "First image:" }
resource 'CNTL' 2002 { bounds 0 0 20 380  proc 1008  min 204  max 110  title "Second image:" }
resource 'CNTL' 2003 { bounds 0 0 20 380  proc 1008  min 202  max 110  title "Operation:" }

# Paste Control: a floating window (window kind 96). Item 2 chooses the
# transfer mode of the pending paste (menu 200), 6 to 9 combine it with the
# image under it at once.
resource 'DLOG' 340 { bounds 50 900 262 1130  proc 1985  invisible  closebox  items 340  title "Paste Control" }
resource 'DITL' 340 {
  static     0   0   0   0 "" disabled
  control   10  10  30 220 3401
  checkbox  40  10  56 220 "Copy mode for every paste"
  checkbox  60  10  76 220 "Scale results to 0..255"
  checkbox  80  10  96 220 "Live paste"
  button   110  10 130 110 "Add"
  button   110 120 130 220 "Subtract"
  button   140  10 160 110 "Multiply"
  button   140 120 160 220 "Divide"
  static   172  10 204 220 "Arithmetic: image op pasted pixels" disabled
}
resource 'CNTL' 3401 { bounds 0 0 20 210  proc 1008  min 200  max 80  title "Mode:" }

# Register: how the fiducial points are given.
resource 'DLOG' 129 { bounds 0 0 150 360  items 129  title "Register"  position alertPositionMainScreen }
resource 'DITL' 129 {
  button   114 270 134 340 "OK"
  button   114 180 134 250 "Cancel"
  radio     36  20  52 340 "Click the fiducial points in each slice"
  radio     56  20  72 340 "Read a fiducial data file"
  checkbox  82  40  98 340 "Confirm every clicked point"
  static    12  20  28 340 "Fiducial points:" disabled
}
