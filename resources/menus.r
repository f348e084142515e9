# The menu bar and its submenus. Item numbers are fixed: the command table
# knows each command by (menu id, item), through the names given here (the
# item enum), so new items go at the end or take the place of a separator.

resource 'MENU' 128 {
  title "Orvane" name Apple
  item "About Orvane…" name AboutOrvane
  separator
}

resource 'MENU' 129 {
  title "File" name File
  item "New…" name New key "N"
  item "Open…" name Open key "O"
  item "Browse..." name Browse
  item "Import…" name Import
  separator
  item "Close" name Close key "W"
  item "Save" name Save key "S"
  item "Save As…" name SaveAs
  item "Export…" name Export
  separator
  item "Record Preferences" name RecordPreferences
  item "Revert to Saved" name RevertToSaved
  item "Duplicate" name Duplicate key "D"
  item "Get Info…" name GetInfo key "I"
  separator
  item "Acquire" name Acquire submenu 42
  item "Export Plug-ins" name ExportPlugIns submenu 44
  separator
  item "Page Setup…" name PageSetup
  item "Print…" name Print key "P"
  separator
  item "Quit" name Quit key "Q"
}

resource 'MENU' 130 {
  title "Edit" name Edit
  item "Undo" name Undo key "Z"
  item "Undo History" name UndoHistory submenu 70
  separator
  item "Cut" name Cut key "X"
  item "Copy" name Copy key "C"
  item "Paste" name Paste key "V"
  item "Clear" name Clear
  separator
  item "Fill" name Fill key "F"
  item "Invert" name Invert
  item "Draw Outline" name DrawOutline
  item "Draw Scale" name DrawScale
  separator
  item "Select All" name SelectAll key "A"
  item "Select None" name SelectNone
  item "Invert Selection" name InvertSelection
  item "Scale and Rotate…" name ScaleAndRotate
  separator
  item "Rotate Left" name RotateLeft
  item "Rotate Right" name RotateRight
  item "Flip Vertical" name FlipVertical
  item "Flip Horizontal" name FlipHorizontal
  separator
  item "Unzoom" name Unzoom
  item "Show Clipboard" name ShowClipboard
}

resource 'MENU' 131 {
  title "Options" name Options
  item "Grayscale" name Grayscale
  separator
  item "LUT Options…" name LUTOptions
  item "Color Tables" name ColorTables submenu 41
  separator
  item "Font" name Font submenu 32
  item "Size" name Size submenu 33
  item "Style" name Style submenu 34
  item "Options…" name Options
  item "Profile Plot Options…" name ProfilePlotOptions
  item "Scale to Fit" name ScaleToFit
  item "Threshold" name Threshold key "T"
  item "Density Slice" name DensitySlice
  item "Propagate" name Propagate submenu 38
  separator
  item "Save ROI" name SaveROI submenu 210
  item "Restore ROI" name RestoreROI submenu 211
  separator
  item "Preferences…" name Preferences
  item "Session Log" name SessionLog
}

resource 'MENU' 132 {
  title "Process" name Process
  item "Smooth" name Smooth
  item "Sharpen" name Sharpen
  item "Shadow…" name Shadow
  item "Find Edges" name FindEdges
  item "Rank Filters…" name RankFilters
  item "Dither" name Dither
  item "Convolve…" name Convolve
  separator
  item "Binary" name Binary submenu 35
  item "Arithmetic" name Arithmetic submenu 37
  item "Background" name Background submenu 40
  item "Image Math…" name ImageMath
  item "FFT" name FFT submenu 45
  item "Filters" name Filters submenu 43
  item "Apply LUT" name ApplyLUT
  item "Enhance Contrast" name EnhanceContrast
  item "Equalize" name Equalize
  item "Fix Colors" name FixColors
  separator
  item "Differential" name Differential
  item "Curvature" name Curvature
  separator
  item "Unsharp Mask…" name UnsharpMask
  item "Rotating Mask…" name RotatingMask
  item "Hough Transform…" name HoughTransform
  separator
  item "Pincushion Distortion…" name PincushionDistortion
}

resource 'MENU' 133 {
  title "Analyze" name Analyze
  item "Measure" name Measure key "M"
  item "Analyze Particles…" name AnalyzeParticles
  item "Show Results" name ShowResults
  item "Histogram" name Histogram key "H"
  item "Plot Profile" name PlotProfile key "K"
  item "Surface Plot" name SurfacePlot
  item "Measurement Options…" name MeasurementOptions
  separator
  item "Set Scale…" name SetScale
  item "Preset Scales" name PresetScales submenu 134
  item "Calibrate…" name Calibrate
  item "Redo Measurement" name RedoMeasurement
  item "Delete Measurement" name DeleteMeasurement
  item "Reset Counter" name ResetCounter
  item "Restore Selection" name RestoreSelection
  item "Mark Selection" name MarkSelection
  separator
  item "Gradient Values" name GradientValues
  item "Gradient Histogram" name GradientHistogram
  separator
  item "Radial Distribution" name RadialDistribution
  item "Azimuthal Distribution" name AzimuthalDistribution
  separator
  item "Specialist" name Specialist submenu 135
}

# The names of the eight preset scales are written over these at start-up.
resource 'MENU' 134 {
  title "Preset Scales" name Preset
  item "Scale 1" name Scale1
  item "Scale 2" name Scale2
  item "Scale 3" name Scale3
  item "Scale 4" name Scale4
  item "Scale 5" name Scale5
  item "Scale 6" name Scale6
  item "Scale 7" name Scale7
  item "Scale 8" name Scale8
}

resource 'MENU' 135 {
  title "Specialist" name Specialist
  item "Image Correlation" name ImageCorrelation
  item "Size Distribution..." name SizeDistribution
  item "DNA Strand Lengths..." name DNAStrandLengths
  item "Quasicrystal Symmetry..." name QuasicrystalSymmetry
  item "Straighten Curvilinear Object" name StraightenCurvilinearObject
  item "Display Karyotype..." name DisplayKaryotype
  item "Entanglement Coefficient" name EntanglementCoefficient
  item "Mineral Phase Analysis" name MineralPhaseAnalysis
  item "Polarisation" name Polarisation submenu 190
  item "Cells" name Cells submenu 185
  item "Find Matching Shapes" name FindMatchingShapes
  item "Find XY Displacements" name FindXYDisplacements
}

# Text windows are inserted after the separator BeforeTextWindows, image
# windows appended at the end: the items after that separator move down by
# the number of text windows, and the program counts them from their names.
resource 'MENU' 138 {
  title "Windows" name Windows
  item "Show Next Image" name ShowNextImage key "\t"
  item "Cascade" name Cascade
  item "Tile" name Tile
  item "Show Paste Control" name ShowPasteControl
  separator
  item "Tools" name Tools
  item "Map" name Map
  item "LUT" name LUT
  item "Info" name Info
  item "Histogram" name Histogram
  item "Plot" name Plot
  item "Results" name Results
  separator name BeforeTextWindows
  separator
  item "Window Options…" name WindowOptions
  item "Window Size" name WindowSize submenu 170
  separator
}

resource 'MENU' 140 {
  title "Special" name Special
  item "Start Digitizing" name StartDigitizing key "G"
  item "Average Frames…" name AverageFrames
  item "Save Blank Field" name SaveBlankField
  item "Video…" name Video
  item "Photo Mode" name PhotoMode
}

resource 'MENU' 142 {
  title "Video" name Video
  item "Preview Window" name PreviewWindow
  item "Capture Control…" name CaptureControl
  separator
  item "Video Settings…" name VideoSettings
  item "Capture Options…" name CaptureOptions
}

resource 'MENU' 144 {
  title "Macros" name Macros
  item "Load Macros…" name LoadMacros
  separator
}

resource 'MENU' 150 {
  title "Stacks" name Stacks
  item "Windows to Stack" name WindowsToStack
  item "Stack to Windows" name StackToWindows
  item "Add Slice" name AddSlice
  item "Delete Slice" name DeleteSlice
  item "Next Slice" name NextSlice key ">"
  item "Previous Slice" name PreviousSlice key "<"
  separator name BeforeMovies
  item "Make Movie…" name MakeMovie
  item "Capture Frames…" name CaptureFrames
  item "Animate" name Animate
  item "Average Slices" name AverageSlices
  item "Make Montage…" name MakeMontage
  separator name BeforeColor
  item "Capture Color" name CaptureColor
  item "RGB to Indexed Color" name RGBToIndexedColor
  item "Indexed Color to RGB" name IndexedColorToRGB
  item "RGB to HSV" name RGBToHSV
  separator name BeforeRegister
  item "Register…" name Register
  item "Project…" name Project
  item "Reslice" name Reslice
  item "Stack Info…" name StackInfo
  separator name BeforeAutoRegister
  item "Auto Register…" name AutoRegister
  item "Depth of Focus" name DepthOfFocus
  item "Make Mosaic…" name MakeMosaic
  item "Merge RGB Stacks…" name MergeRGBStacks
}

resource 'MENU' 170 {
  title "Window Size" name Sizes
  item "1:5" name Fifth
  item "1:4" name Quarter
  item "1:3" name Third
  item "1:2" name Half
  item "1:1" name Actual
  item "2:1" name Double
  item "4:1" name Quadruple
}

# The installed fonts are appended at start-up.
resource 'MENU' 32 { title "Font" name Font }

resource 'MENU' 33 {
  title "Size" name Size
  item "9" name Points9
  item "10" name Points10
  item "12" name Points12
  item "14" name Points14
  item "18" name Points18
  item "24" name Points24
  item "36" name Points36
  item "48" name Points48
  item "56" name Points56
  item "72" name Points72
  separator
  item "Other…" name Other
}

resource 'MENU' 34 {
  title "Style" name Style
  item "Plain" name Plain
  item "Bold" name Bold style bold
  item "Italic" name Italic style italic
  item "Underline" name Underline style underline
  item "Outline" name Outline style outline
  item "Shadow" name Shadow style shadow
  separator
  item "Align Left" name AlignLeft
  item "Align Center" name AlignCenter
  item "Align Right" name AlignRight
  separator
  item "No Background" name NoBackground
  item "With Background" name WithBackground
}

resource 'MENU' 35 {
  title "Binary" name Binary
  item "Make Binary" name MakeBinary
  separator
  item "Erode" name Erode
  item "Dilate" name Dilate
  item "Open" name Open
  item "Close" name Close
  item "Set Count…" name SetCount
  item "Set Iterations…" name SetIterations
  separator
  item "Outline" name Outline
  item "Skeletonize" name Skeletonize
  item "Prune Skeleton" name PruneSkeleton
  item "Skeleton to Selection" name SkeletonToSelection
  separator
  item "Distance Map" name DistanceMap
  item "Ultimate Points" name UltimatePoints
  item "Watershed" name Watershed
}

resource 'MENU' 37 {
  title "Arithmetic" name Arithmetic
  item "Add…" name Add
  item "Subtract…" name Subtract
  item "Multiply…" name Multiply
  item "Divide…" name Divide
  item "AND…" name AND
  item "OR…" name OR
  item "XOR…" name XOR
  item "Log" name Log
}

resource 'MENU' 38 {
  title "Propagate" name Propagate
  item "LUT" name LUT
  item "Spatial Calibration" name SpatialCalibration
  item "Density Calibration" name DensityCalibration
  item "Selection" name Selection
}

resource 'MENU' 40 {
  title "Background" name Background
  item "1D Horizontal" name Horizontal1D
  item "1D Vertical" name Vertical1D
  item "2D Rolling Ball" name RollingBall2D
  item "Remove Streaks" name RemoveStreaks
  separator
  item "Faster Background Subtraction" name FasterBackgroundSubtraction
  item "Set Radius…" name SetRadius
}

# Item numbers are the colour-table commands: separators and the dictionary
# item choose nothing.
resource 'MENU' 41 {
  title "Color Tables" name ColorTables
  item "System" name System
  item "20 Colors" name Colors20
  item "32 Colors" name Colors32
  item "Rainbow" name Rainbow
  item "Fire-1" name Fire1
  item "Fire-2" name Fire2
  item "Ice" name Ice
  item "8 Grays" name Grays8
  item "Spectrum" name Spectrum
  separator
  item "Dictionary" name Dictionary submenu 60
  separator
  item "Red" name Red
  item "Green" name Green
  item "Blue" name Blue
  separator
  item "Red-Green" name RedGreen
  item "Green-Blue" name GreenBlue
  item "Blue-Red" name BlueRed
  separator
  item "Red-Green-Blue" name RedGreenBlue
  item "Red-Mag-Blue" name RedMagBlue
  item "Red-Yell-Green" name RedYellGreen
  separator
  item "Gold" name Gold
  item "Gold-Red" name GoldRed
  item "Pastel" name Pastel
  item "Mandelbrot" name Mandelbrot
  separator
  item "B-G-R 180°" name BGR180
  item "B-G-R 255" name BGR255
  separator
  item "Load from Text Window" name LoadFromTextWindow
  item "Save Color Table…" name SaveColorTable
}

# Plug-ins are not supported; the menus exist for the commands that name them.
resource 'MENU' 42 {
  title "Acquire" name Acquire
  item "No Plug-ins" name NoPlugIns disabled
}
resource 'MENU' 43 {
  title "Filters" name Filter
  item "No Plug-ins" name NoPlugIns disabled
}
resource 'MENU' 44 {
  title "Export Plug-ins" name Export
  item "No Plug-ins" name NoPlugIns disabled
}

resource 'MENU' 45 {
  title "FFT" name Fft
  item "FFT" name FFT
  item "Inverse FFT" name InverseFFT
  separator
  item "Redisplay Power Spectrum" name RedisplayPowerSpectrum
  item "Swap Quadrants" name SwapQuadrants
  separator
  item "Select Largest Square" name SelectLargestSquare
  item "Select Longest Line" name SelectLongestLine
  separator
  item "Autocorrelation" name Autocorrelation
  separator
  item "Diffraction Image to FFT" name DiffractionImageToFFT
  item "Diffraction Image to FFT and Inverse" name DiffractionImageToFFTAndInverse
  separator
  item "FFT Filter…" name FFTFilter
}

# Filled with the recorded undo steps.
resource 'MENU' 70 {
  title "Undo History" name UndoHistory
  item "Redo All" name RedoAll
  separator
}

resource 'MENU' 200 {
  title "Transfer Mode" name TransferMode
  item "Copy" name Copy
  item "And" name And
  item "Or" name Or
  item "Xor" name Xor
  item "Transparent" name Transparent
  item "Blend" name Blend
}

resource 'MENU' 201 {
  title "Line Tool" name LineTool
  item "Straight Line" name StraightLine
  item "Freehand Line" name FreehandLine
  item "Segmented Line" name SegmentedLine
}

resource 'MENU' 202 {
  title "Operation" name ImageMathOps
  item "Add" name Add
  item "Subtract" name Subtract
  item "Multiply" name Multiply
  item "Divide" name Divide
  item "AND" name AND
  item "OR" name OR
  item "XOR" name XOR
  item "Max" name Max
  item "Min" name Min
  item "Conjugate Multiply" name ConjugateMultiply
  item "Copy" name Copy
}

# The two image lists: a heading and a line, then the open images, filled
# when the dialog opens.
resource 'MENU' 203 {
  title "Image 1" name ImageList1
  item "Images" name Images disabled
  separator
}
resource 'MENU' 204 {
  title "Image 2" name ImageList2
  item "Images" name Images disabled
  separator
}

resource 'MENU' 208 {
  title "Units" name Units
  item "nm" name Nm
  item "µm" name Microm
  item "mm" name Mm
  item "cm" name Cm
  item "m" name M
  item "km" name Km
  item "inch" name Inch
  item "Å" name Angstrom
  item "pixel" name Pixel
}

resource 'MENU' 210 {
  title "Save ROI" name SaveRoi
  item "Slot 1" name Slot1
  item "Slot 2" name Slot2
  item "Slot 3" name Slot3
  item "Slot 4" name Slot4
  item "Slot 5" name Slot5
  item "Slot 6" name Slot6
  item "Slot 7" name Slot7
  item "Slot 8" name Slot8
}

resource 'MENU' 211 {
  title "Restore ROI" name RestoreRoi
  item "Slot 1" name Slot1
  item "Slot 2" name Slot2
  item "Slot 3" name Slot3
  item "Slot 4" name Slot4
  item "Slot 5" name Slot5
  item "Slot 6" name Slot6
  item "Slot 7" name Slot7
  item "Slot 8" name Slot8
}
