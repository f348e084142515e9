# Dialogs of the base library's prompts, and their dialog extensions.

# The one-field number prompt: the question comes in as ^0; item 5 tells the
# user why an entry was refused.
resource 'DLOG' 3000 "Number" {
  bounds 0 0 118 320
  proc 1
  items 3000
  position alertPositionMainScreen
}
resource 'DITL' 3000 {
  button   84 230 104 300 "OK"
  button   84 146 104 216 "Cancel"
  edit     18 206  34 300 ""
  static   16  20  48 196 "^0" disabled
  static   54  20  72 300 "" disabled
}

# Dialog extensions: kept at the ids of their dialogs.
resource 'dlgx' 3000 { data { 0000 0000 0001 } }
