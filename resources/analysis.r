# Dialogs of particle analysis, measurement options, profiles and distributions.

# Analyze Particles. Items 6 and 7 are the size limits, 8 to 13 the options.
resource 'DLOG' 220 { bounds 0 0 262 340  items 220  title "Analyze Particles"  position alertPositionMainScreen }
resource 'DITL' 220 {
  button   226 250 246 320 "OK"
  button   226 160 246 230 "Cancel"
  static    16  20  32 320 "Particle size (pixels):" disabled
  static    44  20  60 130 "Minimum:" disabled
  static    72  20  88 130 "Maximum:" disabled
  edit      44 140  60 240 ""
  edit      72 140  88 240 ""
  checkbox 100  20 116 320 "Label particles"
  checkbox 120  20 136 320 "Outline particles"
  checkbox 140  20 156 320 "Ignore particles touching edge"
  checkbox 160  20 176 320 "Include interior holes"
  checkbox 180  20 196 320 "Reset measurement counter"
  checkbox 200  20 216 320 "Stop at maximum count"
}
