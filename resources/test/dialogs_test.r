# Dialogs, alerts and controls the dialog manager's tests run; ids 28100 to
# 28199.

# Every item kind in one dialog.
resource 'DLOG' 28100 "Settings" {
  bounds 60 80 330 500
  proc 5
  items 28100
  title "Settings"
  position centerMainScreen
}

resource 'DITL' 28100 {
  button   230 330 250 410 "OK"
  button   230 240 250 320 "Cancel"
  checkbox 14 20 30 180 "Show grid"
  radio    38 20 54 180 "Pixels"
  radio    58 20 74 180 "Microns"
  static   14 200 30 410 "Name of ^0:" disabled
  edit     40 203 56 407 "first"
  edit     72 203 88 407 "second"
  icon     100 20 132 52 28100
  picture  100 70 150 170 28100
  user     100 190 150 260
  control  168 20 188 260 28100
  control  110 280 126 410 28101
  button   200 20 220 120 "Disabled" disabled
  control  230 20 246 200 28102
}

# A pop-up menu button: its minimum names the menu.
resource 'CNTL' 28100 {
  bounds 0 0 20 240
  proc 1008
  min 28100
  max 60
  title "Units:"
}

resource 'CNTL' 28101 {
  bounds 0 0 16 130
  value 3 min 0 max 10
  proc 16
}

resource 'CNTL' 28102 {
  bounds 0 0 16 180
  value 40 min 0 max 100
  proc 80
}

resource 'MENU' 28100 {
  title "Units"
  item "Pixels"
  item "Microns"
  item "Millimetres"
}

# An alert with a parameterised message.
resource 'ALRT' 28100 {
  bounds 0 0 110 380
  items 28101
  position alertPositionMainScreen
}

resource 'DITL' 28101 {
  button 78 290 98 366 "OK"
  button 78 200 98 276 "Cancel"
  static 12 70 60 366 "The file ^0 could not be read: ^1." disabled
}

# An alert whose first stage makes the second button the default.
resource 'ALRT' 28101 {
  bounds 0 0 110 380
  items 28101
  stages 0x555D
}

# A DLOG whose item list does not exist.
resource 'DLOG' 28102 {
  bounds 40 40 140 240
  items 28199
}
