# The karyotype display's options (cells/karyotype.cpp).
resource 'DLOG' 6300 { bounds 0 0 250 380  items 6300  title "Display Karyotype"  position alertPositionMainScreen }
resource 'DITL' 6300 {
  button   216 290 236 360 "OK"
  button   216 200 236 270 "Cancel"
  static    10  20  26 360 "Karyotype options" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox  36  20  52 220 "Straighten chromosomes"
  checkbox  58  20  74 220 "Label chromosomes"
  static    84  20 100 100 "Order:" disabled
  radio     84 100 100 220 "By length"
  radio     84 230 100 360 "As found"
  static   106  20 122 100 "Spacing:" disabled
  radio    106 100 122 220 "Regular"
  radio    106 230 122 360 "Compact"
  checkbox 128  20 144 260 "Pair homologous chromosomes"
  edit     154  20 170  60 ""
  static   154  70 170 200 "Per Row" disabled
  static   178  70 194 200 "Scale (%)" disabled
  edit     178  20 194  60 ""
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   216  20 236  50 "?"
}
