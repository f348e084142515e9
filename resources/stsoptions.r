# The spectroscopy options: how tunnelling spectra are loaded and shown.
resource 'DLOG' 1750 { bounds 0 0 300 420  items 1750  title "STS Options"  position alertPositionMainScreen }
resource 'DITL' 1750 {
  button   264 330 284 400 "OK"
  button   264 240 284 310 "Cancel"
  static    12  20  28 400 "Spectroscopy (STS) data:" disabled
  static    36  20  52 200 "Loading:" disabled
  checkbox  56  20  72 250 "Load STS data with the image"
  checkbox  76  40  92 300 "Also open the second image"
  checkbox  96  20 112 250 "Open the STS plot automatically"
  checkbox 120  20 136 250 "Autoscale the STS plot"
  radio    144  20 160 120 "I(V)"
  radio    144 130 160 230 "dI/dV"
  edit     176 150 192 210 ""
  edit     200 150 216 210 ""
  static   176  20 192 145 "Minimum current: -" disabled
  static   200  20 216 145 "Maximum current:" disabled
  static   188 215 204 260 "nA" disabled
  checkbox 224  20 240 200 "Smooth spectra"
  checkbox 244  20 260 200 "Set I = 0 at V = 0"
  static   180 270 196 400 "" disabled
  static   200 270 216 400 "" disabled
  static   220 270 236 400 "" disabled
  static   240 270 256 400 "" disabled
  static   144 270 160 400 "" disabled
  static   164 270 180 400 "" disabled
  static   124 270 140 400 "" disabled
  button   264  20 284  90 "Help"
}
