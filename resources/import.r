# The Import options: the geometry, depth and scaling of custom raw imports.
# Items 19 to 22 (the fixed range) show only while the fixed scale is on.
resource 'DLOG' 110 { bounds 0 0 330 440  items 110  title "Import Options"  position alertPositionMainScreen }
resource 'DITL' 110 {
  button   290 350 310 420 "OK"
  button   290 260 310 330 "Cancel"
  static    12  20  28 420 "Custom import of headerless image data" disabled
  static    36  20  52 200 "Options:" disabled
  static    36 230  52 420 "Geometry:" disabled
  checkbox  60  20  76 210 "Invert 8-bit data"
  checkbox  84  20 100 210 "Swap bytes"
  checkbox 108  20 124 210 "Calibrate"
  static    60 230  76 330 "Width:" disabled
  static    84 230 100 330 "Height:" disabled
  static   108 230 124 330 "Offset:" disabled
  static   132 230 148 330 "Slices:" disabled
  static   156  20 172 210 "Pixel format:" disabled
  edit      60 340  76 420 ""
  edit      84 340 100 420 ""
  edit     108 340 124 420 ""
  edit     132 340 148 420 ""
  checkbox 132  20 148 210 "Fixed scale"
  static   180 230 196 330 "Min:" disabled
  static   204 230 220 330 "Max:" disabled
  edit     180 340 196 420 ""
  edit     204 340 220 420 ""
  radio    180  20 196 210 "8-bit (0..255)"
  radio    204  20 220 210 "16-bit unsigned"
  radio    228  20 244 210 "16-bit signed"
  edit     256 230 272 420 ""
  static   256  20 272 220 "Name in the Import menu:" disabled
  static   290  20 306 150 "" disabled
  button   290 160 310 230 "Help"
}
