# Apply LUT while density slicing: what becomes of the sliced and the other levels.

resource 'DLOG' 40 { bounds 0 0 170 360  items 40  title "Apply LUT"  position alertPositionMainScreen }
resource 'DITL' 40 {
  button   136 270 156 340 "OK"
  button   136 180 156 250 "Cancel"
  radio     16  20  32 340 "Sliced levels become the foreground colour"
  radio     36  20  52 340 "Sliced levels keep their values"
  radio     68  20  84 340 "Other levels become the background colour"
  radio     88  20 104 340 "Other levels keep their values"
}
