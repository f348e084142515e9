# The menus of the specialised modules and their submenus. Item numbers are
# fixed: the module dispatchers and the menu update know each item by number,
# the modules' commands by the names given here (the item enum).
# Separators sit where a number carries no command.

resource 'MENU' 251 {
  title "Preset Scales" name PresetPopup
  item "Scale 1" name Scale1
  item "Scale 2" name Scale2
  item "Scale 3" name Scale3
  item "Scale 4" name Scale4
  item "Scale 5" name Scale5
  item "Scale 6" name Scale6
  item "Scale 7" name Scale7
  item "Scale 8" name Scale8
}

resource 'MENU' 300 {
  title "LEED" name Leed
  item "Open LEED Images…" name OpenLEEDImages
  item "Set Energy and Average…" name SetEnergyAndAverage
  separator
  item "Identify Spots…" name IdentifySpots
  item "Extract I-V Curves..." name ExtractIVCurves
  separator
  item "Test Spot Finder" name TestSpotFinder
}

resource 'MENU' 330 {
  title "Astro" name Astro
  item "Process Raw Images" name ProcessRawImages
  separator
  item "Load Darks..." name LoadDarks
  item "Load Flats..." name LoadFlats
  item "Load Astro Raw Image…" name LoadAstroRawImage
  separator
  item "Pinpricks" name Pinpricks
  item "Transpose RGB Stacks" name TransposeRGBStacks
  item "Align and Co-Add" name AlignAndCoAdd submenu 181
  item "Bin Pixels" name BinPixels
  item "Reduce Blue Haloes" name ReduceBlueHaloes
  separator
  item "Show Astro History" name ShowAstroHistory
  item "List EXIF Info…" name ListEXIFInfo
  item "Overlap" name Overlap
  separator
  item "Astro Options…" name AstroOptions
  item "Spectroscope Camera" name SpectroscopeCamera submenu 183
  item "Spectral Response Graph" name SpectralResponseGraph
  separator
  item "Extract Stellar Spectrum" name ExtractStellarSpectrum
}

resource 'MENU' 181 {
  title "Align and Co-Add" name AstroCoadd
  item "Sum" name Sum
  item "Square Root" name SquareRoot
  item "Average" name Average
}

resource 'MENU' 183 {
  title "Spectroscope Camera" name AstroSpec
  item "Pentax K-10D + 200mm lens" name PentaxK10D200mmLens
  separator
  item "Nikon D7100 + 135mm lens" name NikonD7100135mmLens
  item "Nikon D7100 + 500mm lens" name NikonD7100500mmLens
  item "Nikon D7100 + SW Eq 80ED" name NikonD7100SWEq80ED
  item "Nikon D7100 + Meade LX-200" name NikonD7100MeadeLX200
  separator
  item "User Defined" name UserDefined
}

resource 'MENU' 190 {
  title "Kestra" name Kestra
  item "Prepare KVP Stack…" name PrepareKVPStack
  item "Create Azi/Inc Stack..." name CreateAziIncStack
  item "Recreate Azi/Inc Stack" name RecreateAziIncStack
  separator
  item "Masks" name Masks submenu 191
  item "C-Axis Orientation Image" name CAxisOrientationImage
  item "Orientation Statistics" name OrientationStatistics
  separator
  item "Misorientation Images" name MisorientationImages submenu 192
  item "Orientation Gradient Image" name OrientationGradientImage
  separator
  item "Grains" name Grains submenu 193
}

resource 'MENU' 191 {
  title "Masks" name KestraMask
  item "Mask Options…" name MaskOptions
  separator
  item "Add Mask" name AddMask
  item "Load Mask…" name LoadMask
  item "Save Mask…" name SaveMask
}

resource 'MENU' 192 {
  title "Misorientation Images" name KestraMoi
  item "Reference Direction:" name ReferenceDirection disabled
  separator
  item "Az=0° Inc=90°" name Az0Inc90
  item "Az=90° Inc=90°" name Az90Inc90
  item "Az=0° Inc=0°" name Az0Inc0
  separator
  item "Mean Az=-° Inc=-°" name MeanAzInc
  item "Mode Az=-° Inc=-°" name ModeAzInc
  separator
  item "Specify Direction…" name SpecifyDirection
}

resource 'MENU' 193 {
  title "Grains" name KestraGrain
  item "Make Grain Map" name MakeGrainMap
  separator
  item "Flatten Grains" name FlattenGrains
}

# Pop-ups of the module's dialogs: the user masks are added behind the first two.
resource 'MENU' 222 {
  title "User Masks" name KestraMaskList
  item "All User Masks" name AllUserMasks
  item "No User Mask" name NoUserMask
}
resource 'MENU' 224 { title "Index" name KestraProcIndex item "Raw" name Raw item "Median Filter" name MedianFilter item "Strong Filter" name StrongFilter }

resource 'MENU' 185 {
  title "Brisca" name Brisca
  item "Particulate Matter Analysis..." name ParticulateMatterAnalysis
  item "Parasite Counting Analysis..." name ParasiteCountingAnalysis
  item "Microcirculation Analysis..." name MicrocirculationAnalysis
  item "Cornea Cell Count" name CorneaCellCount
  item "Cell Morphology Analysis..." name CellMorphologyAnalysis
  item "Lymphocyte Flow Analysis" name LymphocyteFlowAnalysis
  item "Lipid Bodies" name LipidBodies
  item "Microfibril Analysis..." name MicrofibrilAnalysis
  item "Microneedle Analysis..." name MicroneedleAnalysis
  item "Bacterial MicroCompartments..." name BacterialMicroCompartments
  item "Bacterial Membrane Analysis..." name BacterialMembraneAnalysis
  item "Chromosome Analysis..." name ChromosomeAnalysis
  item "Fibre Texture Analysis" name FibreTextureAnalysis
  separator
  item "Blink Comparator" name BlinkComparator
}

resource 'MENU' 400 {
  title "SEM" name Sem
  item "Browse Images..." name BrowseImages
  separator
  item "Calibration Bar…" name CalibrationBar
  item "Comments for Results…" name CommentsForResults
  separator
  item "Phase Percentage" name PhasePercentage
  item "Black/White" name BlackWhite
  separator
  item "Mean Particle Size" name MeanParticleSize
  separator
  item "SAM Options…" name SAMOptions
  item "SEM Options…" name SEMOptions
}

resource 'MENU' 500 {
  title "SPM" name Spm
  item "3D Plot…" name Plot3D
  separator
  item "Files" name Files submenu 161
  item "Compensation" name Compensation submenu 162
  item "Units" name Units submenu 163
  item "Image" name Image submenu 164
  item "Calculations" name Calculations submenu 165
  item "Calibration" name Calibration submenu 166
  item "Spectroscopy" name Spectroscopy submenu 167
  item "Parameters" name Parameters submenu 168
  separator
  item "SPM Options…" name SPMOptions
  item "Orvane Options…" name OrvaneOptions
}

resource 'MENU' 161 {
  title "Files" name SpmFiles
  item "Rename Files…" name RenameFiles
  item "Change File Types…" name ChangeFileTypes
  separator
  item "Browse Images..." name BrowseImages
  item "Browse Omicron Files…" name BrowseOmicronFiles
  separator
  item "Batch Conversion…" name BatchConversion
  item "Split Multi-Image File…" name SplitMultiImageFile
  separator
  item "Get Finder Comment" name GetFinderComment
  item "Set Finder Comment..." name SetFinderComment
}

resource 'MENU' 162 {
  title "Compensation" name SpmComp
  item "Tilt Plane" name TiltPlane
  item "Quadratic Background" name QuadraticBackground
  item "Three-Point Plane" name ThreePointPlane
  separator
  item "Line by Line, Offset" name LineByLineOffset
  item "Line by Line, Linear" name LineByLineLinear
  item "Line by Line, Quadratic" name LineByLineQuadratic
  separator
  item "No Compensation" name NoCompensation
}

resource 'MENU' 163 {
  title "Units" name SpmUnits
  item "XY and Z:" name XyzHeading disabled
  separator
  item "—> pm" name XyzPm
  item "—>  Å" name XyzAngstrom
  item "—> nm" name XyzNm
  item "—> µm" name XyzMicron
  separator
  item "XY only:" name XyHeading disabled
  item "—> pm" name XyPm
  item "—>  Å" name XyAngstrom
  item "—> nm" name XyNm
  item "—> µm" name XyMicron
  separator
  item "Z only:" name ZHeading disabled
  item "—> pm" name ZPm
  item "—>  Å" name ZAngstrom
  item "—> nm" name ZNm
  item "—> µm" name ZMicron
}

resource 'MENU' 164 {
  title "Image" name SpmImage
  item "Recompensate" name Recompensate
  item "Rotate to Horizontal" name RotateToHorizontal
  item "Match LUTs" name MatchLUTs
  item "Tip Locus Effect..." name TipLocusEffect
  separator
  item "Overlay Grid" name OverlayGrid
  item "Display Unit Cell..." name DisplayUnitCell
  separator
  item "Trim Image" name TrimImage
  item "Add Border" name AddBorder
  item "Display Axes" name DisplayAxes
}

resource 'MENU' 165 {
  title "Calculations" name SpmCalc
  item "Step Height" name StepHeight
  item "Surface Area" name SurfaceArea
  item "Surface Roughness" name SurfaceRoughness
  item "Poisson Z Value" name PoissonZValue
  separator
  item "Facet Calculator…" name FacetCalculator
  separator
  item "Find Domains" name FindDomains
  item "Wave Packet" name WavePacket
  item "Event Montage" name EventMontage
}

resource 'MENU' 166 {
  title "Calibration" name SpmCalib
  item "Recalibrate XY…" name RecalibrateXY
  item "Apply XY Calibration" name ApplyXYCalibration
  separator
  item "Recalibrate Z…" name RecalibrateZ
  item "Apply Z Calibration" name ApplyZCalibration
  separator
  item "Set Z Scale…" name SetZScale
  separator
  item "Calibrate Distortion" name CalibrateDistortion
  item "Apply Distortion Correction" name ApplyDistortionCorrection
  item "Aspect Ratio…" name AspectRatio
  item "Load Calibration File…" name LoadCalibrationFile
  item "Save Calibration File..." name SaveCalibrationFile
  separator
  item "Distort to Fit" name DistortToFit
}

resource 'MENU' 167 {
  title "Spectroscopy" name SpmSpectra
  item "Show STS Plot" name ShowSTSPlot
  item "Show SPS Region" name ShowSPSRegion
  item "I/V —> dI/dV" name IVToDIDV
  separator
  item "Save as Reference" name SaveAsReference
  item "Subtract Reference" name SubtractReference
  separator
  item "Make STS Map" name MakeSTSMap
  item "Make STS Stack" name MakeSTSStack
  separator
  item "STS Options…" name STSOptions
}

resource 'MENU' 168 {
  title "Parameters" name SpmParams
  item "Display Parameters" name DisplayParameters
  item "Print Parameters" name PrintParameters
  item "Print SPM Parameters" name PrintSPMParameters
  separator
  item "Create Image Caption…" name CreateImageCaption
  item "Add Caption to Image" name AddCaptionToImage
  separator
  item "Comments for Results…" name CommentsForResults
  separator
  item "Unix —> Mac" name UnixToMac
  item "Mac —> Unix" name MacToUnix
  separator
  item "PC —> Mac" name PCToMac
  item "Mac —> PC" name MacToPC
}

# Channel choices of multi-channel files (open, browse, batch); the item Custom
# takes the user's own name for a channel.
resource 'MENU' 230 {
  title "Open Channels" name OpenChannels
  item "All" name All
  separator
  item "Amplitude" name Amplitude
  item "Current" name Current
  item "Deflection" name Deflection
  item "Frequency" name Frequency
  item "Friction" name Friction
  item "Height" name Height
  item "Phase" name Phase
  separator
  item "Channel 1 Only" name Channel1Only
  item "Channel 2 Only" name Channel2Only
  item "Channel 3 Only" name Channel3Only
  item "Channel 4 Only" name Channel4Only
  separator
  item "Custom..." name Custom
}
resource 'MENU' 232 {
  title "Browse Channels" name BrowseChannels
  item "All" name All
  separator
  item "Amplitude" name Amplitude
  item "Current" name Current
  item "Deflection" name Deflection
  item "Frequency" name Frequency
  item "Friction" name Friction
  item "Height" name Height
  item "Phase" name Phase
  separator
  item "Channel 1 Only" name Channel1Only
  item "Channel 2 Only" name Channel2Only
  item "Channel 3 Only" name Channel3Only
  item "Channel 4 Only" name Channel4Only
  separator
  item "Custom..." name Custom
}
resource 'MENU' 234 {
  title "Batch Channels" name BatchChannels
  item "All" name All
  separator
  item "Amplitude" name Amplitude
  item "Current" name Current
  item "Deflection" name Deflection
  item "Frequency" name Frequency
  item "Friction" name Friction
  item "Height" name Height
  item "Phase" name Phase
  separator
  item "Channel 1 Only" name Channel1Only
  item "Channel 2 Only" name Channel2Only
  item "Channel 3 Only" name Channel3Only
  item "Channel 4 Only" name Channel4Only
  separator
  item "Custom..." name Custom
}

# The input sequences of a polarisation stack; the item Dashes is drawn as a dashed line.
resource 'MENU' 261 { title "Sequence 1" name KestraSeq1 item "Circular Polariser" name Image1 item "No Polariser" name Image2 item "Flat Field" name Image3 item "Rotation Images" name Image4 item "Tilt Images" name Image5 item "None" name Image6 item " " name Dashes disabled }
resource 'MENU' 262 { title "Sequence 2" name KestraSeq2 item "Circular Polariser" name Image1 item "No Polariser" name Image2 item "Flat Field" name Image3 item "Rotation Images" name Image4 item "Tilt Images" name Image5 item "None" name Image6 item " " name Dashes disabled }
resource 'MENU' 263 { title "Sequence 3" name KestraSeq3 item "Circular Polariser" name Image1 item "No Polariser" name Image2 item "Flat Field" name Image3 item "Rotation Images" name Image4 item "Tilt Images" name Image5 item "None" name Image6 item " " name Dashes disabled }
resource 'MENU' 264 { title "Sequence 4" name KestraSeq4 item "Circular Polariser" name Image1 item "No Polariser" name Image2 item "Flat Field" name Image3 item "Rotation Images" name Image4 item "Tilt Images" name Image5 item "None" name Image6 item " " name Dashes disabled }
resource 'MENU' 265 { title "Sequence 5" name KestraSeq5 item "Circular Polariser" name Image1 item "No Polariser" name Image2 item "Flat Field" name Image3 item "Rotation Images" name Image4 item "Tilt Images" name Image5 item "None" name Image6 item " " name Dashes disabled }
resource 'MENU' 266 { title "Sequence 6" name KestraSeq6 item "Circular Polariser" name Image1 item "No Polariser" name Image2 item "Flat Field" name Image3 item "Rotation Images" name Image4 item "Tilt Images" name Image5 item "None" name Image6 item " " name Dashes disabled }

# Recalibrate Z: up to ten measured steps (check boxes 5 to 14) and their
# mean (15); the known height (16) or ratio (17), chosen by radios 19 and 20.
resource 'DLOG' 2800 { bounds 0 0 330 380  items 2800  title "Recalibrate Z"  position alertPositionMainScreen }
resource 'DITL' 2800 {
  button   294 290 314 360 "OK"
  button   294 200 314 270 "Cancel"
  static    12  20  28 360 "Steps measured (most recent first):" disabled
  static   196  20 212 140 "Mean of steps:" disabled
  checkbox  36  20  54 180 ""
  checkbox  58  20  76 180 ""
  checkbox  80  20  98 180 ""
  checkbox 102  20 120 180 ""
  checkbox 124  20 142 180 ""
  checkbox  36 200  54 360 ""
  checkbox  58 200  76 360 ""
  checkbox  80 200  98 360 ""
  checkbox 102 200 120 360 ""
  checkbox 124 200 142 360 ""
  static   196 150 212 250 "" disabled
  edit     228 200 244 280 ""
  edit     256 200 272 280 ""
  static   160  20 176 360 "Recalibrate from:" disabled
  radio    228  20 246 190 "Known step height"
  radio    256  20 274 190 "Known ratio"
  static   196 260 212 360 "" disabled
  button   294  20 314  44 "?"
}

# SPM options: compensation on loading (7, 8), title suffix (9), stacking (10),
# preferred units (13-16 XY, 18-21 Z; 22, 23 fix them), the images shown of
# multi-image files (pop-ups 29-31), what happens when none qualifies (33, 34),
# and the options of the instrument maker chosen in pop-up 36 (items 43-107,
# each maker's group shown below the common part).
resource 'DLOG' 1700 { bounds 0 0 334 520  items 1700  title "SPM Options"  position alertPositionMainScreen }
resource 'DITL' 1700 {
  button   300 430 320 500 "OK"
  button   300 340 320 410 "Cancel"
  static    12  20  28 250 "On loading:" disabled
  static    12 270  28 500 "Preferred units:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  checkbox  34  20  50 250 "Remove the tilt plane"
  checkbox  54  20  70 250 "Fit each scan line"
  checkbox  74  20  90 250 "Compensation suffix in titles"
  checkbox  94  20 110 250 "Multi-channel files as stacks"
  static    34 270  50 305 "XY:" disabled
  static     0   0   0   0 "" disabled
  radio     34 305 50 350 "pm"
  radio     34 350 50 395 "Å"
  radio     34 395 50 440 "nm"
  radio     34 440 50 485 "µm"
  static    58 270  74 305 "Z:" disabled
  radio     58 305 74 350 "pm"
  radio     58 350 74 395 "Å"
  radio     58 395 74 440 "nm"
  radio     58 440 74 485 "µm"
  checkbox  82 270  98 500 "Same XY unit for every image"
  checkbox 102 270 118 500 "Same Z unit for every image"
  static   130  20 146 500 "Images of multi-image files shown when:" disabled
  static   152  20 168 125 "Loading" disabled
  static   176  20 192 125 "Browsing" disabled
  static   200  20 216 125 "Batch converting" disabled
  static     0   0   0   0 "" disabled
  control  150 130 170 330 1701
  control  174 130 194 330 1702
  control  198 130 218 330 1703
  static   228  20 244 200 "When no image qualifies:" disabled
  radio    228 200 244 290 "Alert"
  radio    228 290 244 420 "Continue"
  static   262  20 278 125 "Instrument:" disabled
  control  260 130 280 400 1700
  button   300  20 320  44 "?"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "Digital Instruments (NanoScope):" disabled
  checkbox 367  20 383 250 "Use the LUT range of the file"
  checkbox 367 260 383 500 "Use the colour table of the file"
  static   389  20 405 250 "Force plots:" disabled
  checkbox 411  20 427 250 "Show the extending curve"
  checkbox 411 260 427 500 "Show the retracting curve"
  static   433  20 449  90 "Width:" disabled
  static   433 200 449 260 "Height:" disabled
  edit     433  95 449 160 ""
  edit     433 265 449 330 ""
  static   433 340 449 420 "pixels" disabled
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "Omicron: identifiers in file names" disabled
  static   367  20 383 120 "Image:" disabled
  static   389  20 405 120 "Parameters:" disabled
  static   411  20 427 120 "Spectra:" disabled
  static   433  20 449 120 "Friction:" disabled
  edit     367 125 383 250 ""
  edit     389 125 405 250 ""
  edit     411 125 427 250 ""
  edit     433 125 449 250 ""
  button   367 300 387 420 "Defaults"
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "I-V spectrum window:" disabled
  static   367  20 383  90 "Width:" disabled
  static   367 200 383 260 "Height:" disabled
  edit     367  95 383 160 ""
  edit     367 265 383 330 ""
  static   367 340 383 420 "pixels" disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "NT-MDT force curves:" disabled
  checkbox 367  20 383 250 "Show the extending curve"
  checkbox 367 260 383 500 "Show the retracting curve"
  static   389  20 405  90 "Width:" disabled
  static   389 200 405 260 "Height:" disabled
  edit     389  95 405 160 ""
  edit     389 265 405 330 ""
  static   389 340 405 420 "pixels" disabled
  checkbox 345  20 361 500 "Skip the thumbnail image"
  checkbox 367  20 383 500 "Lowest height shown as zero"
  checkbox 345  20 361 500 "Heights in volts"
  static     0   0   0   0 "" disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  static   345  20 361 500 "No further options for this instrument." disabled
  checkbox 345  20 361 500 "Open the backward scan"
  checkbox 367  20 383 500 "Lowest height shown as zero"
  static   345  20 361 500 "No further options for this instrument." disabled
  checkbox 345  20 361 500 "Lowest height shown as zero"
  checkbox 367  20 383 500 "Browse only topography images"
  checkbox 389  20 405 500 "Browse only forward scans"
  checkbox 411  20 427 500 "A forward scan also opens the backward one"
  checkbox 433  20 449 500 "A backward scan also opens the forward one"
}
resource 'CNTL' 1700 { bounds 0 0 20 270  proc 1008  min 1700  max 0  title "" }
resource 'CNTL' 1701 { bounds 0 0 20 200  proc 1008  min 230  max 0  title "" }
resource 'CNTL' 1702 { bounds 0 0 20 200  proc 1008  min 232  max 0  title "" }
resource 'CNTL' 1703 { bounds 0 0 20 200  proc 1008  min 234  max 0  title "" }
resource 'MENU' 1700 {
  title "Instrument" name Instrument
  item "None" name None
  separator
  item "Asylum Research" name AsylumResearch
  item "Burleigh" name Burleigh
  item "Digital Instruments" name DigitalInstruments
  item "DME" name DME
  item "JEOL" name JEOL
  item "JPK" name JPK
  item "Klocke" name Klocke
  item "Molecular Imaging" name MolecularImaging
  item "NanoMagnetics" name NanoMagnetics
  item "Nanonics" name Nanonics
  item "Nanonis" name Nanonis
  item "Nanotec" name Nanotec
  item "NT-MDT" name NTMDT
  item "Omicron" name Omicron
  item "Omicron SCALA" name OmicronSCALA
  item "Omicron Matrix" name OmicronMatrix
  item "Oxford Instruments" name OxfordInstruments
  item "Park Scientific" name ParkScientific
  item "Quesant" name Quesant
  item "RHK" name RHK
  item "Seiko" name Seiko
  item "SPECS" name SPECS
  item "TopoMetrix" name TopoMetrix
  item "Unisoku" name Unisoku
  item "WA Technology" name WATechnology
}

# Recalibrate XY: the measured vectors (3, 4) and angle (5); the true
# lengths (6, 7), angle (8) and the unit cells each spans (9, 10); 18 saves
# the calibration to the maker's file; 21 is the help button.
resource 'DLOG' 2070 { bounds 0 0 276 400  items 2070  title "Recalibrate XY"  position alertPositionMainScreen }
resource 'DITL' 2070 {
  button   240 310 260 380 "OK"
  button   240 220 260 290 "Cancel"
  static    34  20  50 190 "" disabled
  static    58  20  74 190 "" disabled
  static    82  20  98 190 "" disabled
  edit      34 230  50 300 ""
  edit      58 230  74 300 ""
  edit      82 230  98 300 ""
  edit     122 230 138 300 ""
  edit     146 230 162 300 ""
  static    12  20  28 190 "Measured:" disabled
  static    12 200  28 380 "True values:" disabled
  static    34 200  50 225 "a:" disabled
  static    58 200  74 225 "b:" disabled
  static    82 178  98 226 "Angle:" disabled
  static   122  20 138 225 "Unit cells along a:" disabled
  static   146  20 162 225 "Unit cells along b:" disabled
  checkbox 186  20 202 380 "Save to the instrument's calibration file"
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  button   240  20 260  44 "?"
}

# Change LUTs: the range the open images span (11, 12, reset to it by 3)
# and the low and high value every image is to show (13, 14), in the unit
# of 15 and 16.
resource 'DLOG' 2950 { bounds 0 0 180 360  items 2950  title "Change LUTs"  position alertPositionMainScreen }
resource 'DITL' 2950 {
  button   144 270 164 340 "OK"
  button   144 180 164 250 "Cancel"
  button   144  20 164 110 "Reset"
  static    12  20  28 340 "Height range shown by every image:" disabled
  static    40 120  56 210 "Images" disabled
  static    40 220  56 340 "New" disabled
  static    64  20  80 110 "Low:" disabled
  static    92  20 108 110 "High:" disabled
  static     0   0   0   0 "" disabled
  static     0   0   0   0 "" disabled
  static    64 120  80 210 "" disabled
  static    92 120 108 210 "" disabled
  edit      64 220  80 290 ""
  edit      92 220 108 290 ""
  static    64 300  80 340 "" disabled
  static    92 300 108 340 "" disabled
}
