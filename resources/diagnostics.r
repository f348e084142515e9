# The system-configuration dialog: the machine's facts, the disks as bars.
resource 'DLOG' 1501 { bounds 60 60 520 540  proc 1  visible  noclosebox  items 1501  title ""  position alertPositionMainScreen }
resource 'DITL' 1501 {
  button   425 390 445 460 "OK"
  static    10  20  28 460 "About This Mac" disabled
  static    56  30  70 150 "Machine" disabled
  static    72  30  86 150 "Clock" disabled
  static    88  30 102 150 "Processor" disabled
  static   104  30 118 150 "Processor clock" disabled
  static   120  30 134 150 "FPU" disabled
  static   136  30 150 150 "Bus clock" disabled
  static   152  30 166 150 "Memory" disabled
  static   168  30 182 150 "Logical memory" disabled
  static   184  30 198 150 "Screen" disabled
  static   220  30 234 150 "System" disabled
  static   236  30 250 150 "Carbon" disabled
  static    56 155  70 460 "" disabled
  static    72 155  86 460 "" disabled
  static    88 155 102 460 "" disabled
  static   104 155 118 460 "" disabled
  static   120 155 134 460 "-" disabled
  static   136 155 150 460 "" disabled
  static   152 155 166 460 "" disabled
  static   168 155 182 460 "-" disabled
  static   184 155 198 460 "" disabled
  static   220 155 234 460 "" disabled
  static   236 155 250 460 "" disabled
  static   252 155 266 460 "" disabled
  static   252  30 266 150 "QuickTime" disabled
  static     0   0   1   1 "" disabled
  user     300  60 308 440 disabled
  user     324  60 332 440 disabled
  user     348  60 356 440 disabled
  user     372  60 380 440 disabled
  user     396  60 404 440 disabled
  user     292  30 308  46 disabled
  user     316  30 332  46 disabled
  user     340  30 356  46 disabled
  user     364  30 380  46 disabled
  user     388  30 404  46 disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  user     292  30 308  46 disabled
  user     316  30 332  46 disabled
  user     340  30 356  46 disabled
  user     364  30 380  46 disabled
  user     388  30 404  46 disabled
  user       0   0   1   1 disabled
  user       0   0   1   1 disabled
  static     0   0   1   1 "" disabled
  static     0   0   1   1 "" disabled
  static    38  20  54 200 " Hardware" disabled
  static   202  20 218 200 " Software" disabled
  static   270  20 286 200 " Disks" disabled
  static   425  20 441 200 " Memory" disabled
}
