# The Export options: how values are written when they are exported as text.
resource 'DLOG' 105 { bounds 0 0 250 360  items 105  title "Export Options"  position alertPositionMainScreen }
resource 'DITL' 105 {
  button   210 270 230 340 "OK"
  button   210 180 230 250 "Cancel"
  static    12  20  28 340 "Text exports of plots, histograms and values" disabled
  static    36  20  52 340 "Write:" disabled
  static    36 250  52 340 "" disabled
  checkbox  60  20  76 340 "Header (file, kind of data, date)"
  checkbox  84  20 100 340 "Column titles with units"
  checkbox 108  20 124 340 "Blank line before the data"
  checkbox 132  20 148 220 "Fixed number of decimals:"
  edit     132 240 148 290 ""
  checkbox 156  20 172 340 "Tabs between columns"
  static   180  20 196 340 "" disabled
  static   180 250 196 340 "" disabled
  static   196  20 198  22 "" disabled
  static   198  20 200  22 "" disabled
  button   210  20 230  90 "Help"
}
