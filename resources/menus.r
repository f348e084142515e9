# The menu bar and its submenus. Item numbers are fixed: the command dispatch
# knows each command by (menu id, item), so new items go at the end or take
# the place of a separator only together with a change of the dispatch table.

resource 'MENU' 128 {
  title "Orvane"
  item "About Orvane…"
  separator
}

resource 'MENU' 129 {
  title "File"
  item "New…" key "N"
  item "Open…" key "O"
  item "Browse..."
  item "Import…"
  separator
  item "Close" key "W"
  item "Save" key "S"
  item "Save As…"
  item "Export…"
  separator
  item "Record Preferences"
  item "Revert to Saved"
  item "Duplicate" key "D"
  item "Get Info…" key "I"
  separator
  item "Acquire" submenu 42
  item "Export Plug-ins" submenu 44
  separator
  item "Page Setup…"
  item "Print…" key "P"
  separator
  item "Quit" key "Q"
}

resource 'MENU' 130 {
  title "Edit"
  item "Undo" key "Z"
  item "Undo History" submenu 70
  separator
  item "Cut" key "X"
  item "Copy" key "C"
  item "Paste" key "V"
  item "Clear"
  separator
  item "Fill" key "F"
  item "Invert"
  item "Draw Outline"
  item "Draw Scale"
  separator
  item "Select All" key "A"
  item "Select None"
  item "Invert Selection"
  item "Scale and Rotate…"
  separator
  item "Rotate Left"
  item "Rotate Right"
  item "Flip Vertical"
  item "Flip Horizontal"
  separator
  item "Unzoom"
  item "Show Clipboard"
}

resource 'MENU' 131 {
  title "Options"
  item "Grayscale"
  separator
  item "LUT Options…"
  item "Color Tables" submenu 41
  separator
  item "Font" submenu 32
  item "Size" submenu 33
  item "Style" submenu 34
  item "Options…"
  item "Profile Plot Options…"
  item "Scale to Fit"
  item "Threshold" key "T"
  item "Density Slice"
  item "Propagate" submenu 38
  separator
  item "Save ROI" submenu 210
  item "Restore ROI" submenu 211
  separator
  item "Preferences…"
  item "Session Log"
}

resource 'MENU' 132 {
  title "Process"
  item "Smooth"
  item "Sharpen"
  item "Shadow…"
  item "Find Edges"
  item "Rank Filters…"
  item "Dither"
  item "Convolve…"
  separator
  item "Binary" submenu 35
  item "Arithmetic" submenu 37
  item "Background" submenu 40
  item "Image Math…"
  item "FFT" submenu 45
  item "Filters" submenu 43
  item "Apply LUT"
  item "Enhance Contrast"
  item "Equalize"
  item "Fix Colors"
  separator
  item "Differential"
  item "Curvature"
  separator
  item "Unsharp Mask…"
  item "Rotating Mask…"
  item "Hough Transform…"
  separator
  item "Pincushion Distortion…"
}

resource 'MENU' 133 {
  title "Analyze"
  item "Measure" key "M"
  item "Analyze Particles…"
  item "Show Results"
  item "Histogram" key "H"
  item "Plot Profile" key "K"
  item "Surface Plot"
  item "Measurement Options…"
  separator
  item "Set Scale…"
  item "Preset Scales" submenu 134
  item "Calibrate…"
  item "Redo Measurement"
  item "Delete Measurement"
  item "Reset Counter"
  item "Restore Selection"
  item "Mark Selection"
  separator
  item "Gradient Values"
  item "Gradient Histogram"
  separator
  item "Radial Distribution"
  item "Azimuthal Distribution"
  separator
  item "Specialist" submenu 135
}

# The names of the eight preset scales are written over these at start-up.
resource 'MENU' 134 {
  title "Preset Scales"
  item "Scale 1"
  item "Scale 2"
  item "Scale 3"
  item "Scale 4"
  item "Scale 5"
  item "Scale 6"
  item "Scale 7"
  item "Scale 8"
}

resource 'MENU' 135 {
  title "Specialist"
  item "Image Correlation"
  item "Size Distribution..."
  item "DNA Strand Lengths..."
  item "Quasicrystal Symmetry..."
  item "Straighten Curvilinear Object"
  item "Display Karyotype..."
  item "Entanglement Coefficient"
  item "Mineral Phase Analysis"
  item "Polarisation" submenu 190
  item "Cells" submenu 185
  item "Find Matching Shapes"
  item "Find XY Displacements"
}

# Text windows are inserted after item 13, image windows appended at the end.
resource 'MENU' 138 {
  title "Windows"
  item "Show Next Image" key "\t"
  item "Cascade"
  item "Tile"
  item "Show Paste Control"
  separator
  item "Tools"
  item "Map"
  item "LUT"
  item "Info"
  item "Histogram"
  item "Plot"
  item "Results"
  separator
  separator
  item "Window Options…"
  item "Window Size" submenu 170
  separator
}

resource 'MENU' 140 {
  title "Special"
  item "Start Digitizing" key "G"
  item "Average Frames…"
  item "Save Blank Field"
  item "Video…"
  item "Photo Mode"
}

resource 'MENU' 142 {
  title "Video"
  item "Preview Window"
  item "Capture Control…"
  separator
  item "Video Settings…"
  item "Capture Options…"
}

resource 'MENU' 144 {
  title "Macros"
  item "Load Macros…"
  separator
}

resource 'MENU' 150 {
  title "Stacks"
  item "Windows to Stack"
  item "Stack to Windows"
  item "Add Slice"
  item "Delete Slice"
  item "Next Slice" key ">"
  item "Previous Slice" key "<"
  separator
  item "Make Movie…"
  item "Capture Frames…"
  item "Animate"
  item "Average Slices"
  item "Make Montage…"
  separator
  item "Capture Color"
  item "RGB to Indexed Color"
  item "Indexed Color to RGB"
  item "RGB to HSV"
  separator
  item "Register…"
  item "Project…"
  item "Reslice"
  item "Stack Info…"
  separator
  item "Auto Register…"
  item "Depth of Focus"
  item "Make Mosaic…"
  item "Merge RGB Stacks…"
}

resource 'MENU' 170 {
  title "Window Size"
  item "1:5"
  item "1:4"
  item "1:3"
  item "1:2"
  item "1:1"
  item "2:1"
  item "4:1"
}

# The installed fonts are appended at start-up.
resource 'MENU' 32 { title "Font" }

resource 'MENU' 33 {
  title "Size"
  item "9"
  item "10"
  item "12"
  item "14"
  item "18"
  item "24"
  item "36"
  item "48"
  item "56"
  item "72"
  separator
  item "Other…"
}

resource 'MENU' 34 {
  title "Style"
  item "Plain"
  item "Bold" style bold
  item "Italic" style italic
  item "Underline" style underline
  item "Outline" style outline
  item "Shadow" style shadow
  separator
  item "Align Left"
  item "Align Center"
  item "Align Right"
  separator
  item "No Background"
  item "With Background"
}

resource 'MENU' 35 {
  title "Binary"
  item "Make Binary"
  separator
  item "Erode"
  item "Dilate"
  item "Open"
  item "Close"
  item "Set Count…"
  item "Set Iterations…"
  separator
  item "Outline"
  item "Skeletonize"
  item "Prune Skeleton"
  item "Skeleton to Selection"
  separator
  item "Distance Map"
  item "Ultimate Points"
  item "Watershed"
}

resource 'MENU' 37 {
  title "Arithmetic"
  item "Add…"
  item "Subtract…"
  item "Multiply…"
  item "Divide…"
  item "AND…"
  item "OR…"
  item "XOR…"
  item "Log"
}

resource 'MENU' 38 {
  title "Propagate"
  item "LUT"
  item "Spatial Calibration"
  item "Density Calibration"
  item "Selection"
}

resource 'MENU' 40 {
  title "Background"
  item "1D Horizontal"
  item "1D Vertical"
  item "2D Rolling Ball"
  item "Remove Streaks"
  separator
  item "Faster Background Subtraction"
  item "Set Radius…"
}

# Item numbers are the colour-table commands: separators and the dictionary
# item choose nothing.
resource 'MENU' 41 {
  title "Color Tables"
  item "System"
  item "20 Colors"
  item "32 Colors"
  item "Rainbow"
  item "Fire-1"
  item "Fire-2"
  item "Ice"
  item "8 Grays"
  item "Spectrum"
  separator
  item "Dictionary" submenu 60
  separator
  item "Red"
  item "Green"
  item "Blue"
  separator
  item "Red-Green"
  item "Green-Blue"
  item "Blue-Red"
  separator
  item "Red-Green-Blue"
  item "Red-Mag-Blue"
  item "Red-Yell-Green"
  separator
  item "Gold"
  item "Gold-Red"
  item "Pastel"
  item "Mandelbrot"
  separator
  item "B-G-R 180°"
  item "B-G-R 255"
  separator
  item "Load from Text Window"
  item "Save Color Table…"
}

# Plug-ins are not supported; the menus exist for the commands that name them.
resource 'MENU' 42 {
  title "Acquire"
  item "No Plug-ins" disabled
}
resource 'MENU' 43 {
  title "Filters"
  item "No Plug-ins" disabled
}
resource 'MENU' 44 {
  title "Export Plug-ins"
  item "No Plug-ins" disabled
}

resource 'MENU' 45 {
  title "FFT"
  item "FFT"
  item "Inverse FFT"
  separator
  item "Redisplay Power Spectrum"
  item "Swap Quadrants"
  separator
  item "Select Largest Square"
  item "Select Longest Line"
  separator
  item "Autocorrelation"
  separator
  item "Diffraction Image to FFT"
  item "Diffraction Image to FFT and Inverse"
  separator
  item "FFT Filter…"
}

# Filled with the recorded undo steps.
resource 'MENU' 70 {
  title "Undo History"
  item "Redo All"
  separator
}

resource 'MENU' 200 {
  title "Transfer Mode"
  item "Copy"
  item "And"
  item "Or"
  item "Xor"
  item "Transparent"
  item "Blend"
}

resource 'MENU' 201 {
  title "Line Tool"
  item "Straight Line"
  item "Freehand Line"
  item "Segmented Line"
}

resource 'MENU' 202 {
  title "Operation"
  item "Add"
  item "Subtract"
  item "Multiply"
  item "Divide"
  item "AND"
  item "OR"
  item "XOR"
  item "Max"
  item "Min"
  item "Conjugate Multiply"
  item "Copy"
}

# The two image lists: a heading and a line, then the open images, filled
# when the dialog opens.
resource 'MENU' 203 {
  title "Image 1"
  item "Images" disabled
  separator
}
resource 'MENU' 204 {
  title "Image 2"
  item "Images" disabled
  separator
}

resource 'MENU' 208 {
  title "Units"
  item "nm"
  item "µm"
  item "mm"
  item "cm"
  item "m"
  item "km"
  item "inch"
  item "Å"
  item "pixel"
}

resource 'MENU' 210 {
  title "Save ROI"
  item "Slot 1"
  item "Slot 2"
  item "Slot 3"
  item "Slot 4"
  item "Slot 5"
  item "Slot 6"
  item "Slot 7"
  item "Slot 8"
}

resource 'MENU' 211 {
  title "Restore ROI"
  item "Slot 1"
  item "Slot 2"
  item "Slot 3"
  item "Slot 4"
  item "Slot 5"
  item "Slot 6"
  item "Slot 7"
  item "Slot 8"
}
