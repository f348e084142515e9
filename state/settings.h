// The program's settings and their start values. Init gives every one its
// default, then the preferences may replace them; a last group is set after
// the preferences and wins over them. Arrays indexed from 1 leave entry 0 unused.
#pragma once
#include <bitset>

// The settings of the import, the compensation, the readers and the Process
// menu, which their owners read and the preferences keep.
#include "state/compensationsettings.h"
#include "state/importsettings.h"
#include "state/processsettings.h"
#include "state/readersettings.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

struct PicInfo;

// Video standard, scanning-probe import, compensation and units
inline SInt32 VideoStandard = {};
inline bool ShowCompSuffix = {};
inline bool Usemicrons = {};

// Instrument files: force curves, multi-image files, spectroscopy, acoustic microscopy, resizing after load
inline SInt16 ForceCurveWidth = {};
inline SInt16 ForceCurveHeight = {};
inline bool AutoLoadSTS = {};
inline bool AutoOpenSTS = {};
inline SInt32 Fixedstsplotmin = {};
inline SInt32 Fixedstsplotmax = {};
inline single Imin = {};
inline single Imax = {};
inline bool Fixedsizestsplot = {};
inline SInt16 Fixedstsplotw = {};
inline SInt16 Fixedstsploth = {};
inline SInt16 IVplotWidth = {};
inline SInt16 IVplotHeight = {};
inline bool EnhanceSAMcontrast = {};
inline bool SAMcustomLUT = {};
// Acoustic-microscope files: 0 the chosen file, 1 its PEAK, BGND and difference images, 2 the difference only.
inline SInt32 SAMdisplay = {};

// Plots, 3-D surface plots, masks and display
inline SInt16 ThetaView = {};
inline SInt16 PhiView = {};
inline SInt16 ThetaLight = {};
inline SInt16 PhiLight = {};
inline SInt16 Zscale3d = {};
inline bool Do3dPlot = {};
inline bool DoShadowCalc = {};
inline bool DoMixed3dPlot = {};
inline bool Preview3d = {};
inline bool Draw3dAxes = {};
inline bool Show3dGeom = {};
inline SInt16 LUTpc = {};
inline bool AutoMask = {};
inline bool AutoUnMask = {};
inline bool ColourProfilePlots = {};
inline bool GreyBorder = {};
inline bool GridLines = {};
inline bool DispApproachFC = {};
inline bool DispRetractFC = {};

// Version, text tool and distortion
inline double Distortionaspectratio = {};

// Gradient histogram and Hough transform
inline SInt16 GradHistRange = {};
inline single GradHistRes = {};
inline SInt16 GradHistPixels = {};
inline bool GradHistAxes = {};
inline SInt16 GradAvgPixels = {};
inline SInt32 GradDir = {};
inline bool InvertGradDisplay = {};
inline SInt32 Houghshape = {};
inline bool InvertHough = {};
inline SInt16 HoughSize = {};
inline SInt16 HoughMin = {};
inline SInt16 HoughMax = {};
inline SInt16 HoughInc = {};
inline SInt16 HoughLineWidth = {};
inline SInt16 HoughThreshLevel = {};
inline bool MakeHoughStack = {};
inline bool ShowShapesFound = {};
inline bool ListHoughXY = {};
inline bool MakeHoughProfile = {};
inline bool ListHoughResults = {};
inline bool MaskShapesFound = {};

// Strand-length and quasicrystal analyses
inline SInt16 StrandBkThresh = {};
inline SInt16 StrandAnThresh = {};
inline SInt16 StrandMinAspRatio = {};
inline SInt16 QuasiSym = {};
inline bool ShowQuasiRings = {};
inline bool ShowQuasiBlobs = {};
inline SInt16 QuasiMin = {};
inline SInt16 QuasiMax = {};
inline SInt16 QuasiConThresh = {};
inline bool QuasiInvert = {};
inline bool StrandShowResults = {};
inline bool StrandShowUnits = {};
inline bool StrandShowTitle = {};
inline SInt16 QuasiPixAvg = {};
inline bool ShowQuasiIdeal = {};

// Export of results and depth of field
inline bool ExShowHeader = {};
inline bool ExShowColTitles = {};
inline bool ExBlankLine = {};
inline bool ExTabColumns = {};
inline SInt16 ExPrec = {};
inline SInt16 NearLimit = {};
inline SInt16 FarLimit = {};
inline bool DOFweightedAvg = {};
inline bool DOFremoveNoise = {};

// Pen colour, colour tables, preset scales and comments
inline SInt16 Comsequence[12] = {};
inline bool AutoSetPenColour = {};
inline bool SetPenBlack = {};
inline bool AutoSetDefaultCT = {};
inline SInt16 PresetScaleDefault = {};
inline Str255 ComSepStr = {};

// Surface normals and mosaics
inline SInt32 Surfnormnom[3] = {};
inline SInt32 Surfnormact[3] = {};
inline SInt16 Mosaicfftsize = {};
inline SInt16 Mosaicsamples = {};
inline bool Mosaicautofftsize = {};

// Custom import, saving, instrument zero levels and paste control
inline bool SetZeroOmSCALA = {};
inline bool SetZeroJPK = {};
inline bool SetZeroNanonis = {};
inline bool BackScanNanonis = {};  // Nanonis files open with their backward scans
inline bool BrForwOmSCALA = {};
// Opening an Omicron SCALA forward (backward) scan also opens its partner.
inline bool OmFwdOpensBack = {};
inline bool OmBackOpensFwd = {};

// Undo and file resolution

// Grid selections, unit cells and karyotypes
inline SInt16 NumGridRoiCellsN = {};
inline SInt16 NumGridRoiCellsM = {};
inline SInt32 DisplayUnitCellAs = {};
inline bool KaryoStraighten = {};
inline bool KaryoLabel = {};
inline bool KaryoOrderByLength = {};
inline bool KaryoRegSpacing = {};
inline bool KaryoPairHomolog = {};
inline SInt16 KaryoPerRow = {};
inline SInt16 KaryoScale = {};

// Diffraction (LEED)
inline SInt16 LowE = {};
inline SInt16 HighE = {};
inline SInt16 SurfE = {};
inline SInt16 Currentenergy = {};
inline SInt16 Requiredenergy = {};
inline SInt16 Reconmatrix[4] = {};
inline SInt32 Detm = {};
inline SInt16 LEEDIVmin = {};
inline SInt16 LEEDIVmax = {};
inline SInt16 LEEDIVstep = {};
inline SInt16 MaxIntegerOrder = {};
inline double MaxFracOrder = {};
inline bool DisplayIVcurves = {};
inline SInt16 PlotLEEDwidth = {};
inline SInt16 PlotLEEDheight = {};
inline SInt16 LEEDexpCreator = {};
inline bool SpotRadiusFixed = {};
inline SInt16 SpotRadiusFixSize = {};
inline Str255 Oneleedivspot = {};
inline bool IntegerOrderOnly = {};
inline bool ExtractAllVisible = {};
inline bool DisplayAllSpots = {};
inline bool SpotsInSepFiles = {};
inline bool OutputIVonly = {};

// Warnings, thumbnails and screen margins
inline bool IgnoreThumbnail = {};

// Sequence grabber and capture
inline bool NoVideoSignal = {};
inline bool SeqGrabShutterClick = {};
inline bool SeqGrabOpenAfter = {};
inline SInt32 SeqGrabSize = {};
inline OSType SeqGrabFileType = {};
inline SInt16 SeqGrabFixedTime = {};
inline Str255 SeqGrabFilePrefix = {};
inline bool SeqGrabSuffixNum = {};
inline bool SeqGrabAutoOpen = {};
inline bool SeqGrabMouseClicks = {};

// Astronomical imaging
inline bool AstroSubDark = {};
inline bool AstroSkyGlow = {};
inline bool AstroScale = {};
inline bool AstroAlignOnStars = {};
inline bool AutoSelectStars = {};
inline SInt16 AstroSkyGlowFit = {};
inline SInt16 AstroGamma = {};
inline SInt16 AstroCoAddMode = {};
inline bool AstroSaveTIFF = {};
inline bool AstroSaveSpecify = {};
inline SInt16 AstroSpecConfig = {};
inline double Astrospecpixpernano = {};
inline bool AstroFixHotPix = {};
inline bool AstroDivFlat = {};
inline bool AstroGreyFlat = {};
inline bool Astrogradient = {};
inline bool AstroBatchLevels = {};
inline bool AstroOpenHalfSize = {};
inline bool AstroAlignUsingCC = {};
inline bool AstroSelectFirst = {};
inline bool AstroDeTrail = {};
inline bool AstroCoAdd = {};
inline FSSpec AstroSaveFolder = {};
inline Str255 AstroProcSuffix = {};
inline double Astrored = {};
inline double Astroblue = {};
inline SInt16 AstroBins = {};  // 2 or 3

// Polarisation-microscopy module
inline SInt32 Azi = {};
inline SInt32 Inc = {};
inline SInt32 Meanazi = {};
inline SInt32 Meaninc = {};
inline SInt16 Maxpfazi = {};
inline SInt16 Maxpfinc = {};
inline bool KestraTIFFin = {};
inline bool KestraStackIn = {};
inline bool KestraTIFFout = {};
inline bool KestraStackOut = {};
inline bool EastUp = {};
inline bool SouthUp = {};
inline Str255 CircPolSuffix = {};
inline Str255 NoPolSuffix = {};
inline Str255 FlatSuffix = {};
inline Str255 NupSuffix = {};
inline Str255 EupSuffix = {};
inline Str255 SupSuffix = {};
inline Str255 WupSuffix = {};
inline Str255 AzimSuffix = {};
inline Str255 IncPolSuffix = {};
inline Str255 IncAmpSuffix = {};
inline Str255 Inclinsuffix = {};
inline Str255 Chi2Suffix = {};
inline Str255 DMaskSuffix = {};
inline Str255 Amasksuffix = {};
inline Str255 LogSuffix = {};
inline SInt16 RotationIncr = {};
inline SInt16 Numrotimages = {};
inline SInt16 NumTiltImages = {};
inline SInt16 NumEachTilt = {};
inline bool KestraHistoAuto = {};
inline SInt16 KestraHistoAutoLevel = {};
inline double KestraImageScale = {};
inline Str255 PreStackSuffix = {};
inline Str255 KVPstackSuffix = {};
inline Str255 KestraComment = {};
inline bool Followcoi = {};
inline SInt16 Kestragrout = {};

// Cell analyses, vetoes and blink comparator
inline bool ExcludeNuclei = {};
inline SInt32 MinSizeCell = {};
inline SInt32 MinSizeNucl = {};
inline SInt32 MinSizePtcl = {};
inline SInt32 MaxSizeCell = {};
inline SInt32 MaxSizeNucl = {};
inline SInt32 MaxSizePtcl = {};
inline SInt16 DlogThreshCell = {};
inline SInt16 DlogThreshNucl = {};
inline SInt16 DlogThreshPtcl = {};
inline bool CellsSavePICT = {};
inline SInt16 ColourIndexCells = {};
inline SInt16 ColourIndexNucl = {};
inline SInt16 ColourIndexPtcl = {};
inline SInt16 ColourIndexNorP = {};
inline SInt16 CellStain = {};
inline bool CellsIncEdges = {};
inline bool SoundAttention = {};
inline bool Dozveto = {};
inline bool Docveto = {};
inline bool Donvetol = {};
inline bool Donvetoh = {};
inline bool Donpveto = {};
inline bool Dopveto = {};
inline SInt16 Nvetololimit = {};
inline SInt16 Nvetohilimit = {};
inline SInt16 Npambiguity = {};
inline bool Useradjthrcell = {};
inline bool Useradjthrnucl = {};
inline bool Useradjthrptcl = {};
inline bool CellsSaveTIFF = {};
inline bool CellsGreyscale = {};
inline bool CellsPreProc = {};
inline bool DoBlinkComparator = {};
inline FSSpec CellsLoadFolder = {};
inline FSSpec CellsSaveFolder = {};
inline SInt16 LFAarrestFrames = {};
inline SInt16 FMSnumObj = {};

// Calibration bar, floating windows and colour conversion
inline SInt16 CalibBarStyle = {};
inline SInt16 CalibBarCorn = {};
inline SInt16 CalibBarScale = {};
inline SInt16 CalibBarLabel = {};
inline bool FloatLUToolsMap = {};
inline SInt16 ConvertRGBmode = {};

// Drawing tools, histogram and colours
inline SInt16 NumPincushionV = {};

// Profile plots
inline bool LinePlot = {};
inline bool DrawPlotLabels = {};
inline bool FixedSizePlot = {};
inline SInt16 ProfilePlotWidth = {};
inline SInt16 ProfilePlotHeight = {};

// Video, new images, memory, thresholds, import, measurement and processing
inline SInt32 FramesToAverage = {};
inline SInt32 Numbytes = {};
inline SInt16 Precision = {};
inline SInt32 MinParticleSize = {};
inline SInt32 MaxParticleSize = {};
inline SInt16 MaxMeasurements = {};
inline double ProfilePlotMax = {};
inline SInt16 HalftoneFrequency = {};
inline SInt16 HalftoneAngle = {};
inline bool HalftoneDotFunction = {};
inline double MathSubGain = {};
inline double MathSubOffset = {};
inline double Mathgain = {};
inline double Mathoffset = {};
inline SInt16 fgScale = {};
inline bool UseBuiltinDigitizer = {};

// Working state and settings set after the preferences are read
inline SInt16 Plotavg = {};
inline double Rshscale = {};
inline double Rsvscale = {};
inline SInt32 Rsmethod = {};
inline bool rsCreateNewWindow = {};
inline bool DriverHalftoning = {};
inline SInt16 Frameswanted = {};
inline SInt16 Delayticks = {};
inline Str255 Cmdperiodtostop = {};
inline char Commandkey = {};
inline SInt16 Totalangle = {};
inline SInt16 Angleinc = {};
inline SInt16 Transparencyupper = {};
inline SInt16 Depthcueint = {};
inline bool MinProjSize = {};
inline SInt32 Integrationmax = {};
inline bool DitherColor = {};
inline SInt32 Rgblut = {};
inline SInt32 Currentmathop = {};
inline SInt32 Mathsrc1 = {};
inline SInt32 Mathsrc2 = {};
inline Str255 Mathresult = {};
inline bool APReset = {};
inline bool ShowPlot = {};
inline bool WireframeSurfacePlots = {};
inline SInt32 Ag5buffermode = {};
inline bool gNumberSlices = {};
inline bool gBorders = {};
inline bool TriggerFirstFrameOnly = {};
inline Str255 Newimageidstr = {};
inline Str255 Newparamidstr = {};
inline Str255 Newspectraidstr = {};
inline Str255 Newfrictionidstr = {};
inline bool FirstStepHeight = {};
inline bool UseCalibHeight = {};
inline single Calstepratio = {};
inline bool BrowsePICTandTIFF = {};
inline SInt16 Reductionfactor = {};
inline SInt32 Firstfile = {};
inline SInt32 Lastfile = {};
inline SInt16 Browsewindowsize = {};
inline SInt16 FixedSize = {};
inline bool BrowseWinAutoSize = {};
inline SInt16 BrowseWnumZavo = {};
inline SInt16 BrowseHnumZavo = {};
inline SInt16 BrowseWinWidth = {};
inline SInt16 BrowseWinHeight = {};
inline SInt32 Previousthresholdingmode = {};
inline SInt32 Unitcellsa = {};
inline SInt32 Unitcellsb = {};
inline SInt16 Hleft = {};
inline SInt16 Htop = {};  // the histogram window, beside the Info window
inline SInt16 Autopos[3] = {};
inline PicInfo* Zoomfrominfo = {};
inline PicInfo* InfoAboutInfo = {};
inline SInt16 Leedboxsize = {};
inline SInt16 Leedboxtick = {};
inline bool LoadORV = {};
inline single Tipradius = {};
inline double Loglutgamma = {};
inline SInt32 Spsstartchar = {};
inline SInt16 Nefgamma = {};
inline SInt16 Pefgamma = {};
inline SInt16 Avgfirstslice = {};
inline SInt16 Avglastslice = {};
inline SInt16 Avglowlimit = {};
inline SInt16 Avghighlimit = {};
inline SInt32 Avgrabinterval = {};
inline SInt32 Avtickinterval = {};
inline SInt32 Avqualitythresh = {};
inline SInt32 Avgamma = {};
inline bool Selecthistogram = {};
inline Str255 Imagecorrstr = {};

// Sets of format codes (0 to 75, as the readers store them): images flipped
// vertically or horizontally after loading, and LUTs inverted after loading.
inline std::bitset<76> Needsvertflip;
inline std::bitset<76> Needshorizflip;
inline std::bitset<76> Needslutinvert;
// Where grabbed frames are saved: the desktop until the user picks a folder.
inline FSSpec SeqGrabFolderSpec;

// A stand-in for the preferences reader (Getsettings), for tests that give
// start-up settings of their own; nil: Init reads the preferences file.
inline void (*Getsettingsproc)() = nullptr;
