/*
 * Puts the program's global settings to fixed starting values in two passes around the reading of
 * the preferences. Setdefaultsettings runs first, so what the preferences hold can replace its
 * values; Setlatesettings runs afterwards, and its assignments win over anything loaded. Both
 * write straight to globals shared by the display, measuring, file and polarisation code and
 * return nothing. Several values are worked out from other globals, such as the screen width, the
 * floating-window positions and NoInfo, so those have to be set before the function that reads
 * them is called.
 */
#include "shell/settings.h"

#include "helptags/helptags.h"
#include "plots/plot3d.h"

#include "base/dialogs.h"
#include "base/infowindow.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "base/textservices.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/clipboard.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/histogram.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/thresholding.h"
#include "display/tools.h"
#include "display/undo.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/channels.h"
#include "measure/calibbar.h"
#include "measure/outlines.h"
#include "measure/presets.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "fileio/identify/formattable.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "polarisation/kestra.h"
#include "polarisation/kestrasettings.h"
#include "process/pastecontrol.h"
#include "shell/filenew.h"
#include "shell/init.h"
#include "shell/shell.h"
#include "display/stackservices.h"
#include "text/sessionlog.h"

// A setting belongs here when the user's saved choice is to survive: a preference that is absent
// leaves the value from this function standing. The old values are overwritten unconditionally, so
// calling it again later would discard what the preferences or the user had changed. Some lines
// read values set further up, such as LEEDIVmin after LowE, and must keep their order.
void Setdefaultsettings() {
  Resetpresetscales();
  AutoUsePresetScale = false;
  StackMultiSampleImages = false;
  // The three flag sets are emptied before the table is walked, so a code that no descriptor names
  // stays false in all of them.
  Needsvertflip.reset();
  Needshorizflip.reset();
  Needslutinvert.reset();
  // The code is the index into the sets, so it must be non-negative and within their size; the
  // size_t cast would turn a negative code into a huge index. The flag is written whether true or
  // false, so when two descriptors share a code the later one decides: true and then false ends as
  // false.
  for (const Formatdescriptor& d : Formatdescriptors()) {
    Needsvertflip.set(size_t(d.code), d.flipVertically);
    Needshorizflip.set(size_t(d.code), d.flipHorizontally);
    Needslutinvert.set(size_t(d.code), d.invertLut);
  }
  // Takes the value DesktopFSpec has at this moment, so that must have been filled in earlier.
  SeqGrabFolderSpec = DesktopFSpec;
  Measurements = 0;
  // ORs one bit per listed kind into the mask, which is why the mask is zeroed first; otherwise
  // kinds chosen earlier would stay on. Kind 4 is not in the list and so starts switched off.
  for (int kind : {0, 1, 2, 3, 5}) Measurements |= Measurementbit(kind);
  VideoStandard = SInt32(1);
  XYtiltCompensation = true;
  LineFitOrder = SInt16(1);
  ShowCompSuffix = true;
  AutoStackSPM = false;
  UseDILUT = false;
  UseDICT = false;
  Usemicrons = true;
  ForceCurveWidth = SInt16(350);
  ForceCurveHeight = SInt16(200);
  MultiImage[0] = 1;
  MultiImage[1] = 11;
  MultiImage[2] = 11;
  MultiFails = SInt32(1);
  CustomImageData = "Custom...";
  AutoLoadSTS = true;
  AutoOpenSTS = true;
  // The fixed limits and the Imin and Imax pair both start at -1 to 1, but they are separate
  // variables: changing one pair leaves the other alone.
  Fixedstsplotmin = SInt32(-1);
  Fixedstsplotmax = SInt32(1);
  Imin = -1.0f;
  Imax = 1.0f;
  Fixedsizestsplot = true;
  Fixedstsplotw = SInt16(200);
  Fixedstsploth = SInt16(200);
  IVplotWidth = SInt16(350);
  IVplotHeight = SInt16(200);
  EnhanceSAMcontrast = true;
  SAMcustomLUT = true;
  SAMdisplay = 0;
  Autoresizeafterload = true;
  Autoreductionfactor = SInt16(2);
  Autoresizelowlimit = SInt16(250);
  Autoresizehighlimit = SInt16(750);
  ThetaView = SInt16(45);
  PhiView = SInt16(20);
  ThetaLight = SInt16(45);
  PhiLight = SInt16(300);
  Zscale3d = SInt16(5);
  Do3dPlot = true;
  Do4dPlot = false;
  Better = false;
  DoShadowCalc = true;
  DoMixed3dPlot = true;
  Preview3d = true;
  Draw3dAxes = true;
  Show3dGeom = true;
  LUTpc = SInt16(50);
  AutoMask = true;
  AutoUnMask = true;
  ColourProfilePlots = true;
  GreyBorder = true;
  GridLines = true;
  DispApproachFC = true;
  DispRetractFC = true;
  CurrentFontID = Geneva;
  CurrentSize = SInt16(10);
  Distortionaspectratio = 1.0;
  GradHistRange = SInt16(80);
  GradHistRes = 2.0f;
  GradHistPixels = SInt16(80);
  GradHistAxes = true;
  GradAvgPixels = SInt16(5);
  GradDir = SInt32(0);
  InvertGradDisplay = false;
  Houghshape = SInt32(1);
  InvertHough = true;
  HoughSize = SInt16(10);
  // With both ends counted, 10 to 20 in steps of 2 gives six sizes: 10, 12, 14, 16, 18 and 20. The
  // step has to stay above zero for such a range to come to an end.
  HoughMin = SInt16(10);
  HoughMax = SInt16(20);
  HoughInc = SInt16(2);
  HoughLineWidth = SInt16(1);
  HoughThreshLevel = SInt16(128);
  MakeHoughStack = true;
  ShowShapesFound = true;
  ListHoughXY = true;
  MakeHoughProfile = false;
  ListHoughResults = false;
  MaskShapesFound = false;
  SaveWhenFull = true;
  StrandBkThresh = SInt16(25);
  StrandAnThresh = SInt16(25);
  StrandMinAspRatio = SInt16(10);
  QuasiSym = SInt16(5);
  ShowQuasiRings = true;
  ShowQuasiBlobs = true;
  QuasiMin = SInt16(20);
  QuasiMax = SInt16(20);
  QuasiConThresh = SInt16(40);
  QuasiInvert = true;
  StrandShowResults = false;
  StrandShowUnits = false;
  StrandShowTitle = false;
  QuasiPixAvg = 0;
  ShowQuasiIdeal = false;
  ExShowHeader = true;
  ExShowColTitles = true;
  ExBlankLine = true;
  ExTabColumns = true;
  ExPrec = SInt16(4);
  NearLimit = SInt16(2);
  FarLimit = SInt16(6);
  DOFweightedAvg = true;
  DOFremoveNoise = false;
  // The sequence is counted from 1: elements 1 to 11 get a value, and element 0 is left as it was.
  Comsequence[1] = 5;
  Comsequence[2] = 7;
  Comsequence[3] = 3;
  Comsequence[4] = 1;
  Comsequence[5] = 1;
  Comsequence[6] = 1;
  Comsequence[7] = 1;
  Comsequence[8] = 1;
  Comsequence[9] = 1;
  Comsequence[10] = 1;
  Comsequence[11] = 1;
  AutoSetPenColour = true;
  SetPenBlack = true;
  AutoSetDefaultCT = true;
  PresetScaleDefault = SInt16(1);
  ComSepStr = " / ";
  Surfnormnom[0] = 1;
  Surfnormnom[1] = 1;
  Surfnormnom[2] = 0;
  Surfnormact[0] = 3;
  Surfnormact[1] = 2;
  Surfnormact[2] = 1;
  Mosaicfftsize = SInt16(64);
  Mosaicsamples = SInt16(7);
  Mosaicautofftsize = true;
  ImportCustomMenuName = "Custom Images";
  SetZeroOmSCALA = true;
  SetZeroJPK = true;
  SetZeroNanonis = true;
  BackScanNanonis = false;
  BrForwOmSCALA = true;
  // Placed 300 in from the right edge of the screen: a Screenwidth of 1024 gives 724. Screenwidth
  // must already be known, as a value below 300 makes the position negative. CaptureConLeft and
  // Avgrabconleft use the same formula.
  PasteConLeft = SInt16(Screenwidth - 300);
  PasteConTop = SInt16(50);
  SetFileRes = SInt16(3);
  // UndoMax is the number of levels granted and Undoprefs the number asked for, so the two agree
  // at 1 until the preferences ask for more. At 1 the splash text leaves out the undo count.
  UndoMax = SInt16(1);
  Undoprefs = SInt16(1);
  NumGridRoiCellsN = SInt16(3);
  NumGridRoiCellsM = SInt16(3);
  DisplayUnitCellAs = SInt32(1);
  KaryoStraighten = true;
  KaryoLabel = true;
  KaryoOrderByLength = true;
  KaryoRegSpacing = true;
  KaryoPairHomolog = true;
  KaryoPerRow = SInt16(6);
  KaryoScale = SInt16(100);
  LowE = SInt16(40);
  HighE = SInt16(100);
  SurfE = SInt16(20);
  Currentenergy = SInt16(40);
  Requiredenergy = SInt16(40);
  Reconmatrix[0] = 7;
  Reconmatrix[1] = -3;
  Reconmatrix[2] = 3;
  Reconmatrix[3] = 4;
  Detm = SInt32(39);
  // Copies of LowE and HighE, 40 and 100, so these lines must follow the ones that set them. The
  // link exists only at this moment: a later change of LowE does not move LEEDIVmin. With a step
  // of 1, the range 40 to 100 has 61 values, both ends counted.
  LEEDIVmin = LowE;
  LEEDIVmax = HighE;
  LEEDIVstep = SInt16(1);
  MaxIntegerOrder = SInt16(1);
  MaxFracOrder = 1.0;
  DisplayIVcurves = true;
  PlotLEEDwidth = SInt16(500);
  PlotLEEDheight = SInt16(300);
  LEEDexpCreator = SInt16(1);
  SpotRadiusFixed = true;
  SpotRadiusFixSize = SInt16(15);
  Oneleedivspot = "LEED I-V spot (0,0)";
  IntegerOrderOnly = false;
  ExtractAllVisible = false;
  DisplayAllSpots = false;
  SpotsInSepFiles = false;
  OutputIVonly = false;
  IgnoreThumbnail = true;
  UseGreyScaleHist = true;
  Avoidright = SInt16(80);
  Avoidbottom = SInt16(60);
  NoVideoSignal = true;
  SeqGrabShutterClick = true;
  SeqGrabOpenAfter = true;
  SeqGrabSize = SInt32(1);
  SeqGrabFileType = FOUR_CHAR("TIFF");
  SeqGrabFixedTime = SInt16(10);
  SeqGrabFilePrefix = "GrabFile.";
  SeqGrabSuffixNum = true;
  CaptureConLeft = SInt16(Screenwidth - 300);
  CaptureConTop = SInt16(50);
  Avgrabconleft = SInt16(Screenwidth - 300);
  Avgrabcontop = SInt16(50);
  AstroSubDark = true;
  AstroSkyGlow = true;
  AstroScale = true;
  AstroAlignOnStars = true;
  AutoSelectStars = true;
  AstroSkyGlowFit = SInt16(1);
  AstroGamma = SInt16(2);
  AstroCoAddMode = SInt16(3);
  // No control sets the binning factor: Bin Pixels bins 2 x 2 from the start.
  AstroBins = SInt16(2);
  AstroSaveTIFF = true;
  AstroSaveSpecify = true;
  AstroSpecConfig = 1;  // the Pentax K-10D's configuration (astro/spectro.h)
  Astrospecpixpernano = 3.195;
  // The false travels from right to left through the chain, so each flag named in it ends up
  // cleared.
  AstroFixHotPix = AstroDivFlat = AstroGreyFlat = Astrogradient = AstroBatchLevels = false;
  AstroOpenHalfSize = AstroAlignUsingCC = AstroSelectFirst = AstroDeTrail = AstroCoAdd = false;
  // An FSSpec made with empty braces is zeroed, name included, so no folder chosen earlier carries
  // over. CellsLoadFolder and CellsSaveFolder are cleared the same way.
  AstroSaveFolder = FSSpec{};
  AstroProcSuffix = "";
  Astrored = Astroblue = 0.0;
  Azi = SInt32(-99);
  Inc = SInt32(-99);
  Meanazi = SInt32(-99);
  Meaninc = SInt32(-99);
  Maxpfazi = SInt16(-99);
  Maxpfinc = SInt16(-99);
  KestraTIFFin = true;
  KestraStackIn = true;
  KestraTIFFout = true;
  KestraStackOut = true;
  EastUp = true;
  SouthUp = true;
  CircPolSuffix = "cirpol";
  NoPolSuffix = "nopol";
  FlatSuffix = "flat";
  NupSuffix = "nup";
  EupSuffix = "eup";
  SupSuffix = "sup";
  WupSuffix = "wup";
  AzimSuffix = "azi";
  IncPolSuffix = "incp";
  IncAmpSuffix = "inca";
  Inclinsuffix = "inc";
  Chi2Suffix = "err";
  DMaskSuffix = "mask";
  Amasksuffix = "active";
  LogSuffix = "log";
  // Nineteen images with 10 between neighbours span 18 x 10 = 180, so the increment and the count
  // have to change together to keep that span.
  RotationIncr = SInt16(10);
  Numrotimages = SInt16(19);
  NumTiltImages = SInt16(2);
  NumEachTilt = SInt16(1);
  KestraHistoAuto = true;
  KestraHistoAutoLevel = SInt16(1);
  KestraImageScale = 1.0;
  PreStackSuffix = "prestack";
  KVPstackSuffix = "kvpstack";
  KestraComment = "No Comment";
  KestraErrorMask = true;
  KestraDefectMask = true;
  KestraUserMask = true;
  UserMaskNum = SInt16(-1);
  ErrorMaskThr = SInt16(128);
  DefectMaskThr = SInt16(128);
  Followcoi = true;
  Kestragrout = SInt16(10);
  // Called after the plain assignments to the Kestra fields: if it writes one of them, its value
  // replaces the one given above. Moving the call up would reverse that.
  Setkestradefaults();
  ExcludeNuclei = true;
  // Lower and upper sizes pair up by their endings: 7000 to 1000000 for Cell, 500 to 20000 for
  // Nucl, 5 to 1000000 for Ptcl. Keep each minimum below its maximum, or no size can satisfy both.
  // The type has to be 32 bits wide, as 1000000 is beyond the 32767 an SInt16 can hold.
  MinSizeCell = SInt32(7000);
  MinSizeNucl = SInt32(500);
  MinSizePtcl = SInt32(5);
  MaxSizeCell = SInt32(1000000);
  MaxSizeNucl = SInt32(20000);
  MaxSizePtcl = SInt32(1000000);
  DlogThreshCell = SInt16(20);
  DlogThreshNucl = SInt16(100);
  DlogThreshPtcl = SInt16(100);
  CellsSavePICT = true;
  ColourIndexCells = SInt16(128);
  ColourIndexNucl = SInt16(170);
  ColourIndexPtcl = SInt16(254);
  ColourIndexNorP = SInt16(212);
  CellStain = SInt16(3);
  CellsIncEdges = true;
  SoundAttention = true;
  Dozveto = true;
  Docveto = true;
  Donvetol = true;
  Donvetoh = true;
  Donpveto = true;
  Dopveto = true;
  Nvetololimit = SInt16(2);
  Nvetohilimit = SInt16(50);
  Npambiguity = SInt16(20);
  Useradjthrcell = false;
  Useradjthrnucl = false;
  Useradjthrptcl = false;
  CellsSaveTIFF = false;
  CellsGreyscale = false;
  CellsPreProc = false;
  DoBlinkComparator = false;
  CellsLoadFolder = FSSpec{};
  CellsSaveFolder = FSSpec{};
  LFAarrestFrames = SInt16(4);
  FMSnumObj = SInt16(4);
  CalibBarStyle = SInt16(1);
  CalibBarCorn = SInt16(2);
  CalibBarScale = SInt16(1);
  CalibBarLabel = SInt16(1);
  SupprBarLabel = false;
  AutoDCBafterPS = false;
  FloatLUToolsMap = true;
  ConvertRGBmode = SInt16(8);
  NumPincushionV = SInt16(4);
  HistoMag = SInt16(2);
  ForegroundIndex = SInt16(255);
  BrushWidth = SInt16(10);
  Brushheight = SInt16(10);
  // Three forms of one size: the radius is 32 / 2 = 16 and its square 16 x 16 = 256. They are
  // written out rather than computed, so a new diameter means changing all three lines.
  SprayCanDiameter = SInt16(32);
  Spraycanradius = SInt16(16);
  Spraycanradius2 = SInt16(256);
  AutoscalePlots = true;
  LinePlot = true;
  DrawPlotLabels = true;
  FixedSizePlot = true;
  ProfilePlotWidth = SInt16(350);
  ProfilePlotHeight = SInt16(200);
  FramesToAverage = SInt32(16);
  NewPicWidth = SInt32(400);
  NewPicHeight = SInt32(300);
  BufferSize = SInt32(16777216);
  ThresholdToForeground = true;
  NonThresholdToBackground = true;
  ImportCustomWidth = SInt32(512);
  ImportCustomHeight = SInt32(512);
  ImportCustomDepth = SInt32(3);
  Numbytes = SInt32(1400);
  BinaryIterations = SInt16(1);
  InvertYCoordinates = true;
  FieldWidth = SInt16(8);
  Precision = SInt16(2);
  Precx = SInt16(2);
  Precy = SInt16(2);
  Precz = SInt16(2);
  MinParticleSize = SInt32(1);
  MaxParticleSize = SInt32(999999);
  LabelParticles = true;
  // The same limit in 16 and in 32 bits; a new default has to go into both lines to keep them
  // equal.
  MaxMeasurements = SInt16(2048);
  MaxMeasLong = SInt32(2048);
  ImportCalibrate = true;
  ImportAutoScale = true;
  ShowHeadings = true;
  ProfilePlotMax = 255.0;
  ImportMax = 255.0;
  BallRadius = SInt16(50);
  FasterBackgroundSubtraction = true;
  ScaleConvolutions = true;
  BinaryCount = SInt16(4);
  // 1020 is 4 x 255, the BinaryCount above times the highest 8-bit value. The product is a plain
  // constant, so a new count does not alter it.
  Binarythreshold = SInt16(1020);
  HalftoneFrequency = SInt16(75);
  HalftoneAngle = SInt16(45);
  HalftoneDotFunction = true;
  Textcreatorost = FOUR_CHAR("Orvn");
  MathSubGain = 0.5;
  MathSubOffset = 128.0;
  Mathgain = 0.5;
  Mathoffset = 128.0;
  fgScale = SInt16(1);
  UseBuiltinDigitizer = true;
  DriverHalftoning = true;
  FixedSize = SInt16(128);
  BrowseWinAutoSize = true;
  BrowseWnumZavo = SInt16(6);
  BrowseHnumZavo = SInt16(5);
  BrowseWinWidth = SInt16(796);
  BrowseWinHeight = SInt16(664);
  HelpTagsHidden = false;  // the preferences may hold the user's choice
}

// Because these values are assigned after the preferences were read, a saved value for one of them
// would be lost; a setting that is to be remembered belongs in Setdefaultsettings. The window
// layout near the end uses positions the preferences may have changed, so this function cannot
// simply be merged into the first pass.
void Setlatesettings() {
  // Counted in ticks, about 60 to the second, so the insertion point changes roughly every 32 / 60
  // = 0.53 seconds.
  Blinktime = SInt32(32);
  Plotavg = SInt16(1);
  RestoreUndoBuf = true;
  Importcustomslices = SInt32(1);
  Histogramsliceend = SInt16(255);
  Rshscale = 1.0;
  Rsvscale = 1.0;
  Rsmethod = SInt32(1);
  rsCreateNewWindow = true;
  Rsangle = 0.0;
  rsInteractive = false;
  ShowCount = true;
  Majorlabel = "Majr";
  Minorlabel = "Minr";
  User1label = "Usr1";
  User2label = "Usr2";
  User3label = "Usr3";
  User4label = "Usr4";
  // The fifth label departs from the Usr pattern to go with User5isunit, which is set to true
  // further down; the two have to be changed together.
  User5label = "Unit";
  User6label = "Comm";
  User7label = "Usr7";
  User8label = "Usr8";
  User9label = "Usr9";
  Frameswanted = SInt16(20);
  Delayticks = SInt16(12);
  Cmdperiodtostop = "Type cmd-'.' to stop";
  Commandkey = char(17);
  // A full turn of 360 in steps of 10 makes 36 views: the first at 0, the last at 350.
  Totalangle = SInt16(360);
  Angleinc = SInt16(10);
  Transparencyupper = SInt16(254);
  Depthcueint = SInt16(50);
  MinProjSize = true;
  Coordinatesroitype = SInt32(6);
  Integrationmax = SInt32(4096);
  DitherColor = true;
  Rgblut = SInt32(2);
  // RGBColor takes red, green and blue as 16-bit values with 65535 as full strength, so Highlight1
  // is pure red and Highlight254, with red and green full, is yellow.
  Highlight1 = RGBColor{65535, 0, 0};
  Highlight254 = RGBColor{65535, 65535, 0};
  Newtitle = "Untitled";
  Currentmathop = SInt32(1);
  Mathsrc1 = SInt32(1);
  Mathsrc2 = SInt32(1);
  Mathresult = "Result";
  APReset = true;
  ShowPlot = true;
  Watchindex = SInt16(1);
  WireframeSurfacePlots = true;
  Rankiterations = SInt16(1);
  Ag5buffermode = SInt32(4);
  gNumberSlices = true;
  gBorders = true;
  TriggerFirstFrameOnly = true;
  Imageidstr = "ta";
  Paramidstr = "tp";
  Spectraidstr = "ts";
  Frictionidstr = "tb";
  Newimageidstr = "image";
  Newparamidstr = "param";
  Newspectraidstr = "spectra";
  Newfrictionidstr = "friction";
  FirstStepHeight = true;
  UseCalibHeight = true;
  Calstepratio = 1.0f;
  BrowsePICTandTIFF = true;
  Reductionfactor = SInt16(4);
  Firstfile = SInt32(1);
  Lastfile = SInt32(200);
  Browsewindowsize = SInt16(1);
  Comuser6 = "No comment";
  Previousthresholdingmode = SInt32(3);
  Specifiedreductionfactor = SInt16(1);
  Unitcellsa = SInt32(1);
  Unitcellsb = SInt32(1);
  // The horizontal layout starts at a fixed 340; the other one starts to the right of the window
  // at Rleft, with a gap of Hgrout. With Rleft 0, Rwidth 200 and Hgrout 4 that gives 204.
  // HorizontalInfoWindow and Rleft must have their final values here, since nothing in this
  // function recomputes the position later.
  Hleft = SInt16(HorizontalInfoWindow ? 340 : Rleft + Rwidth + Hgrout);
  Hheight = SInt16(HorizontalInfoWindow ? 100 : 148);
  Infowidth = SInt16(6);
  Infocolumnwidth = SInt16(150);
  Infohstart = SInt16(4);
  Infovstart = SInt16(11);
  Vlocspacing = SInt16(11);
  Autopos[1] = -1;
  Autopos[2] = -1;
  // These references start at NoInfo rather than at null. They copy what NoInfo holds now, so it
  // must be set up before this function runs; a later change to NoInfo would not reach them.
  OrigInfo = NoInfo;
  ZoomToInfo = NoInfo;
  Zoomfrominfo = NoInfo;
  LastDenSliceInfo = NoInfo;
  LineByLineInfo = NoInfo;
  Histogrambelongsto = NoInfo;
  Lasthistoinfo = NoInfo;
  HelpTagsAreOn = true;
  InfoAboutInfo = NoInfo;
  Leedboxsize = SInt16(10);
  Leedboxtick = SInt16(5);
  LoadORV = true;
  Borderpixels = SInt32(50);
  Tipradius = 10.0f;
  Colortableid = SInt16(2000);
  Ctresname = "Color Table Name";
  Loglutgamma = 10.0;
  Prevgamma = 1.0;
  User5isunit = true;
  Spsstartchar = SInt32(1);
  Histofit = SInt32(10);
  Nefgamma = SInt16(4);
  Pefgamma = SInt16(2);
  Avgfirstslice = SInt16(1);
  Avghighlimit = SInt16(255);
  Avgrabinterval = SInt32(64);
  Avtickinterval = SInt32(153);
  Avqualitythresh = SInt32(50);
  Avgamma = SInt32(1);
  Selecthistogram = true;
  Imagecorrstr = "8.05 vs Topo";
  // Rtop is among the positions saved in the preferences, so this copy is right only once they
  // have been read. Both layouts use it, unlike Hleft and Hheight.
  Htop = Rtop;
}
