/*
 * Writes the program's on/off state as three tables of set and clear marks. Dumpflags puts a
 * heading and a rule before each table, then sends one cell per row to Writediagflag, which sets
 * four cells to a line. The rows of the first two tables lead to global variables or query
 * functions; those of the third name members of the picture record and are applied to Info. Values
 * are fetched as each cell is written, so the listing shows the state during the dump.
 * Diagflagcount is shared and must return to zero before each table.
 */
#include "diagnostics/dump.h"

#include "diagnostics/format.h"
#include "diagnostics/sysconfig.h"
#include "display/undoring.h"
#include "astro/astro.h"
#include "base/byteorder.h"
#include "base/dialogs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "cells/cellrun.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/paste.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "display/tools.h"
#include "display/undo.h"
#include "display/zoom.h"
#include "fileio/browse/browser.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/dicom.h"
#include "fileio/import/importparams.h"
#include "fileio/info/getinfo.h"
#include "fileio/open/channels.h"
#include "importers/headertext/headertext.h"
#include "importers/nanoscope3.h"
#include "measure/calibbar.h"
#include "fileio/import/compensation.h"
#include "measure/corruption.h"
#include "measure/distortion.h"
#include "measure/distributions.h"
#include "measure/filedump.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/plotexport.h"
#include "measure/presets.h"
#include "measure/profiles.h"
#include "measure/results.h"
#include "measure/units.h"
#include "plots/histogramcommand.h"
#include "plots/linescans.h"
#include "plots/plot3d.h"
#include "plots/plotwindow.h"
#include "plots/stepheight.h"
#include "plots/stsservices.h"
#include "process/background.h"
#include "process/convolve.h"
#include "process/fft.h"
#include "process/fiducials.h"
#include "process/imagemath.h"
#include "process/pastecontrol.h"
#include "process/pointops.h"
#include "process/scalerotate.h"
#include "process/surfaceplot.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "spm/quasi.h"
#include "spm/spmservices.h"
#include "spm/xycalib.h"
#include "display/stackservices.h"
#include "stacks/video/capture.h"
#include "stacks/video/seqgrab.h"
#include "state/activity.h"
#include "state/init.h"
#include "state/macro.h"
#include "state/settings.h"
#include "text/batch.h"
#include "text/captions.h"
#include "text/comments.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// A flag of the global state: its variable, or the query that answers it;
// a row with neither always shows clear.
struct Flagrow {
  // The text shown beside the mark. It need not follow the variable's own spelling:
  // CalledviaSaveFile stands for Calledviasavefile, so renaming a variable does not change the
  // listing. A cell has 21 characters in all and a label such as IgnoreParticlesTouchingEdge
  // already has 27, so a label that must be read in full has to be short.
  const char* label;
  // Points at the live variable and holds no copy, which lets the table stay const while the state
  // changes. What it points at must last as long as the program does. ComprSBIG, DoLogLUT and
  // FITS32isReal point into Importsettings; assigning that record as a whole keeps their addresses
  // good, because the members stay where they are.
  const bool* flag;
  // For a state that is worked out when asked and has no bool to point at; RedoAvailable and
  // UndoAvailable are the two rows of this kind. A row that had both pointers would be answered by
  // the query, since writeRows tests it first. The function takes no arguments, so it must find
  // what it needs in the global state.
  bool (*query)();
};

// Only the flags the program holds have rows: a flag joins its list when it is made.
const Flagrow kHaldenflags[] = {
    {"AnalyzingParticles", &Analyzingparticles, nullptr},
    {"APReset", &APReset, nullptr},
    {"AutoscalePlots", &AutoscalePlots, nullptr},
    {"BlindMovieCapture", &BlindMovieCapture, nullptr},
    {"ClipboardConverted", &ClipboardConverted, nullptr},
    {"ClipTextInBuffer", &ClipTextInBuffer, nullptr},
    {"ConfirmFidClicks", &ConfirmFidClicks, nullptr},
    {"ContinuousHistogram", &ContinuousHistogram, nullptr},
    {"DensitySlicing", &DensitySlicing, nullptr},
    {"DicomInitialized", &DicomInitialized, nullptr},
    {"Digitizing", &Digitizing, nullptr},
    {"DitherColor", &DitherColor, nullptr},
    {"DrawPlotLabels", &DrawPlotLabels, nullptr},
    {"DriverHalftoning", &DriverHalftoning, nullptr},
    {"ExternalTrigger", &ExternalTrigger, nullptr},
    {"FasterBackgroundSubtraction", &FasterBackgroundSubtraction, nullptr},
    {"FitEllipse", &FitEllipse, nullptr},
    {"FixedSizePlot", &FixedSizePlot, nullptr},
    {"FixIntegrationScale", &FixIntegrationScale, nullptr},
    {"gBorders", &gBorders, nullptr},
    {"gNumberSlices", &gNumberSlices, nullptr},
    {"GrabbingToScreen", &GrabbingToScreen, nullptr},
    {"GrayMapReady", &GrayMapReady, nullptr},
    {"GrayscaleSurfacePlots", &GrayscaleSurfacePlots, nullptr},
    {"HalftoneDotFunction", &HalftoneDotFunction, nullptr},
    {"HighlightMode", &HighlightMode, nullptr},
    {"HighlightSaturatedPixels", &HighlightSaturatedPixels, nullptr},
    {"IgnoreParticlesTouchingEdge", &IgnoreParticlesTouchingEdge, nullptr},
    {"ImportAutoScale", &ImportAutoScale, nullptr},
    {"ImportCalibrate", &ImportCalibrate, nullptr},
    {"ImportingDicom", &ImportingDicom, nullptr},
    {"ImportInvert", &ImportInvert, nullptr},
    {"ImportMany", &ImportMany, nullptr},
    {"ImportSwapBytes", &ImportSwapBytes, nullptr},
    {"IncludeHoles", &IncludeHoles, nullptr},
    {"IntegrateOnChip", &IntegrateOnChip, nullptr},
    {"IntelByteOrder", &IntelByteOrder, nullptr},
    {"InvertPixelValues", &InvertPixelValues, nullptr},
    {"InvertPlots", &InvertPlots, nullptr},
    {"InvertVideo", &InvertVideo, nullptr},
    {"InvertYCoordinates", &InvertYCoordinates, nullptr},
    {"isSelectionTool", &Isselectiontool, nullptr},
    {"LabelParticles", &LabelParticles, nullptr},
    {"LG3BufferCapture", &LG3BufferCapture, nullptr},
    {"LinePlot", &LinePlot, nullptr},
    {"ListDone", nullptr, nullptr},  // nothing sets it
    {"LivePasteMode", &LivePasteMode, nullptr},
    {"LUTFriendlyMode", &LUTFriendlyMode, nullptr},
    {"Macro", &Macro, nullptr},
    {"MakingLOI", &Makingloi, nullptr},
    {"MakingStack", &MakingStack, nullptr},
    {"Measuring", &Measuring, nullptr},
    {"MinProjSize", &MinProjSize, nullptr},
    {"NoBrowseDlog", &NoBrowseDlog, nullptr},
    {"NonThresholdToBackground", &NonThresholdToBackground, nullptr},
    {"OpeningFinderFiles", &OpeningFinderFiles, nullptr},
    {"OpeningPlugInWindow", &OpeningPlugInWindow, nullptr},
    {"OpeningRGB", &OpeningRGB, nullptr},
    {"OpPending", &OpPending, nullptr},
    {"OptionKeyWasDown", &OptionKeyWasDown, nullptr},
    {"OscillatingMovies", &OscillatingMovies, nullptr},
    {"OutlineParticles", &OutlineParticles, nullptr},
    {"PCIFrameGrabber", &Pciframegrabber, nullptr},
    {"RealArithmetic", &RealArithmetic, nullptr},
    {"RealImageMath", &RealImageMath, nullptr},
    {"RedirectSampling", &RedirectSampling, nullptr},
    {"RedoSelection", &Redoselection, nullptr},
    {"RestoreUndoBuf", &RestoreUndoBuf, nullptr},
    {"RoiNudged", &RoiNudged, nullptr},
    {"rsCreateNewWindow", &rsCreateNewWindow, nullptr},
    {"rsInteractive", &rsInteractive, nullptr},
    {"ScaleArithmetic", &ScaleArithmetic, nullptr},
    {"ScaleConvolutions", &ScaleConvolutions, nullptr},
    {"ShiftKeyWasDown", &ShiftKeyWasDown, nullptr},
    {"ShowCount", &ShowCount, nullptr},
    {"ShowHeadings", &ShowHeadings, nullptr},
    {"ShowIntegratedValues", &ShowIntegratedValues, nullptr},
    {"ShowPlot", &ShowPlot, nullptr},
    {"SumFrames", &SumFrames, nullptr},
    {"SwitchLUTonSuspend", &SwitchLUTonSuspend, nullptr},
    {"ThresholdToForeground", &ThresholdToForeground, nullptr},
    {"TimeStamp", &TimeStamp, nullptr},
    {"TriggerFirstFrameOnly", &TriggerFirstFrameOnly, nullptr},
    {"UndoFromClip", &UndoFromClip, nullptr},
    {"UnsavedResults", &UnsavedResults, nullptr},
    {"UseBuiltinDigitizer", &UseBuiltinDigitizer, nullptr},
    {"UseExistingStack", &UseExistingStack, nullptr},
    {"VideoRateAveraging", &VideoRateAveraging, nullptr},
    {"WandAdjustAreas", &WandAdjustAreas, nullptr},
    {"WandAutoMeasure", &WandAutoMeasure, nullptr},
    {"WireframeSurfacePlots", &WireframeSurfacePlots, nullptr},
};

// Rows are written in the order they stand here, as nothing sorts them later, so a new flag has to
// be put where a reader will look for it. The 180 rows fill exactly 45 lines of four cells. The
// array length is taken from the initialiser and reaches writeRows through std::size, so adding or
// removing a row needs no other change.
const Flagrow kOrvaneflags[] = {
    {"AspectIs1to1", nullptr, nullptr},  // nothing sets it
    {"AstroAlignOnStars", &AstroAlignOnStars, nullptr},
    {"AstroBatchProc", &AstroBatchProc, nullptr},
    {"AstroSaveSpecify", &AstroSaveSpecify, nullptr},
    {"AstroSaveTIFF", &AstroSaveTIFF, nullptr},
    {"AstroScale", &AstroScale, nullptr},
    {"AstroSkyGlow", &AstroSkyGlow, nullptr},
    {"AstroSubDark", &AstroSubDark, nullptr},
    {"AutoDCBafterPS", &AutoDCBafterPS, nullptr},
    {"AutoGetFinderCom", &AutoGetFinderCom, nullptr},
    {"AutoGetInfo", &AutoGetInfo, nullptr},
    {"AutoLoadSTS", &AutoLoadSTS, nullptr},
    {"AutoMask", &AutoMask, nullptr},
    {"AutoOpenSTS", &AutoOpenSTS, nullptr},
    {"AutoResizeAfterLoad", &Autoresizeafterload, nullptr},
    {"AutoScaleSTS", &AutoScaleSTS, nullptr},
    {"AutoSelectStars", &AutoSelectStars, nullptr},
    {"AutoSessionLog", &AutoSessionLog, nullptr},
    {"AutoSetDefaultCT", &AutoSetDefaultCT, nullptr},
    {"AutoSetFinderCom", &AutoSetFinderCom, nullptr},
    {"AutoSetPenColour", &AutoSetPenColour, nullptr},
    {"AutoStackSAM", &AutoStackSAM, nullptr},
    {"AutoStackSPM", &AutoStackSPM, nullptr},
    {"AutoUnMask", &AutoUnMask, nullptr},
    {"AutoUpdateCaption", &AutoUpdateCaption, nullptr},
    {"AutoUsePresetScale", &AutoUsePresetScale, nullptr},
    {"BackScanNanonis", &BackScanNanonis, nullptr},
    {"Batch", &Batch, nullptr},
    {"Bend", &Bend, nullptr},
    {"Better", &Better, nullptr},
    {"BigTextFile", &BigTextFile, nullptr},
    {"BrForwOmSCALA", &BrForwOmSCALA, nullptr},
    {"BrowseFixedSize", &BrowseFixedSize, nullptr},
    {"BrowsePICTandTIFF", &BrowsePICTandTIFF, nullptr},
    {"Browsing", &Browsing, nullptr},
    {"BrTopoOmSCALA", &BrTopoOmSCALA, nullptr},
    {"BWcalculated", &BWcalculated, nullptr},
    {"CalledviaSaveFile", &Calledviasavefile, nullptr},
    {"ColourProfilePlots", &ColourProfilePlots, nullptr},
    {"ComprSBIG", &Importsettings.ComprSBIG, nullptr},
    {"CropAfterCalib", &CropAfterCalib, nullptr},
    {"DarkIsLoaded", &DarkIsLoaded, nullptr},
    {"dIdV", &dIdV, nullptr},
    {"DispApproachFC", &DispApproachFC, nullptr},
    {"DispRetractFC", &DispRetractFC, nullptr},
    {"DistortionCalibrated", &DistortionCalibrated, nullptr},
    {"Do3dPlot", &Do3dPlot, nullptr},
    {"Do4dPlot", &Do4dPlot, nullptr},
    {"DOFremoveNoise", &DOFremoveNoise, nullptr},
    {"DoingAstroProc", &DoingAstroProc, nullptr},
    {"DoingBMA", &DoingBMA, nullptr},
    {"DoingBMC", &DoingBMC, nullptr},
    {"DoingHough", &DoingHough, nullptr},
    {"DoingKaryotype", &DoingKaryotype, nullptr},
    {"DoingLBA", &Doinglba, nullptr},
    {"DoingLFA", &DoingLFA, nullptr},
    {"DoingMCA", &DoingMCA, nullptr},
    {"DoingBRISCA", &DoingBRISCA, nullptr},
    {"DoingMineral", &DoingMineral, nullptr},
    {"DoingMosaic", &DoingMosaic, nullptr},
    {"DoingOpenManyFiles", &DoingOpenManyFiles, nullptr},
    {"DoingQuasi", &DoingQuasi, nullptr},
    {"DoingStrLen", &DoingStrLen, nullptr},
    {"DoLogLUT", &Importsettings.DoLogLUT, nullptr},
    {"DoMixed3dPlot", &DoMixed3dPlot, nullptr},
    {"DoShadowCalc", &DoShadowCalc, nullptr},
    {"DoubleReals", &DoubleReals, nullptr},
    {"Draw3dAxes", &Draw3dAxes, nullptr},
    {"EnhanceSAMcontrast", &EnhanceSAMcontrast, nullptr},
    {"ExBlankLine", &ExBlankLine, nullptr},
    {"ExFixedPrec", &ExFixedPrec, nullptr},
    {"ExShowColTitles", &ExShowColTitles, nullptr},
    {"ExShowHeader", &ExShowHeader, nullptr},
    {"ExTabColumns", &ExTabColumns, nullptr},
    {"FFTandSKD", &FFTandSKD, nullptr},
    {"FileIsCorrupt", &Fileiscorrupt, nullptr},
    {"FirstStepHeight", &FirstStepHeight, nullptr},
    {"FITS32isReal", &Importsettings.FITS32isReal, nullptr},
    {"FixedPrec", &Fixedprec, nullptr},
    {"FixUnitForXY", &FixUnitForXY, nullptr},
    {"FixUnitForZ", &FixUnitForZ, nullptr},
    {"FlatIsLoaded", &FlatIsLoaded, nullptr},
    {"G3", &G3, nullptr},
    {"G4", &G4, nullptr},
    {"GeneralPreLoad", nullptr, nullptr},  // nothing sets it
    {"GradHistAxes", &GradHistAxes, nullptr},
    {"GreyBorder", &GreyBorder, nullptr},
    {"GridLines", &GridLines, nullptr},
    {"HelpTagsAreOn", &HelpTagsAreOn, nullptr},
    {"HorizontalInfoWindow", &HorizontalInfoWindow, nullptr},
    {"IgnoreThumbnail", &IgnoreThumbnail, nullptr},
    {"ImageIsLoaded", &ImageIsLoaded, nullptr},
    {"InvertGradDisplay", &InvertGradDisplay, nullptr},
    {"InvertHough", &InvertHough, nullptr},
    {"Lend", &Lend, nullptr},
    {"LineByLineFit", &LineByLineFit, nullptr},
    {"ListHoughResults", &ListHoughResults, nullptr},
    {"ListHoughXY", &ListHoughXY, nullptr},
    {"LoadingSPS", &LoadingSPS, nullptr},
    {"LoadPICT", &LoadPICT, nullptr},
    {"LoadSecondImage", &LoadSecondImage, nullptr},
    {"LoadORV", &LoadORV, nullptr},
    {"LoadTIFF", &LoadTIFF, nullptr},
    {"MakeHoughProfile", &MakeHoughProfile, nullptr},
    {"MakeHoughStack", &MakeHoughStack, nullptr},
    {"MaskShapesFound", &MaskShapesFound, nullptr},
    {"MuteSplash", &MuteSplash, nullptr},
    {"Native", &Native, nullptr},
    {"NavServAutoTranslate", &NavServAutoTranslate, nullptr},
    {"NeedProgress", &NeedProgress, nullptr},
    {"NoVideoSignal", &NoVideoSignal, nullptr},
    {"OmBackOpensFwd", &OmBackOpensFwd, nullptr},
    {"OmFwdOpensBack", &OmFwdOpensBack, nullptr},
    {"PhaseCalculated", &PhaseCalculated, nullptr},
    {"PlotAsHistogram", &PlotAsHistogram, nullptr},
    {"PowerMac", &PowerMac, nullptr},
    {"PreLoad", &PreLoad, nullptr},
    {"Preview3d", &Preview3d, nullptr},
    {"Dovrel", &Dovrel, nullptr},
    {"PrintAllImages", &PrintAllImages, nullptr},
    {"ProfileOfFFT", &ProfileOfFFT, nullptr},
    {"QuadraticBgndSub", &QuadraticBgndSub, nullptr},
    {"QuasiInvert", &QuasiInvert, nullptr},
    {"ReCompensating", &ReCompensating, nullptr},
    {"RedoAvailable", nullptr, &Redoavailable},
    {"SAMcustomLUT", &SAMcustomLUT, nullptr},
    {"SavedRefSTS", &SavedRefSTS, nullptr},
    {"SaveSameAsLoad", &SaveSameAsLoad, nullptr},
    {"SaveWhenFull", &SaveWhenFull, nullptr},
    {"SaveWindowPos", &SaveWindowPos, nullptr},
    {"SBIGdecomprErr", &SBIGdecomprErr, nullptr},
    {"SeqGrabAutoOpen", &SeqGrabAutoOpen, nullptr},
    {"SeqGrabMouseClicks", &SeqGrabMouseClicks, nullptr},
    {"SeqGrabOpenAfter", &SeqGrabOpenAfter, nullptr},
    {"SeqGrabRecording", &SeqGrabRecording, nullptr},
    {"SeqGrabShutterClick", &SeqGrabShutterClick, nullptr},
    {"SeqGrabSuffixNum", &SeqGrabSuffixNum, nullptr},
    {"SetIatVzero", &SetIatVzero, nullptr},
    {"SetPenBlack", &SetPenBlack, nullptr},
    {"SetSliceForLUT", &SetSliceForLUT, nullptr},
    {"SetZeroJPK", &SetZeroJPK, nullptr},
    {"SetZeroNanonis", &SetZeroNanonis, nullptr},
    {"SetZeroOmSCALA", &SetZeroOmSCALA, nullptr},
    {"Show3dGeom", &Show3dGeom, nullptr},
    {"ShowCompSuffix", &ShowCompSuffix, nullptr},
    {"ShowQuasiBlobs", &ShowQuasiBlobs, nullptr},
    {"ShowQuasiIdeal", &ShowQuasiIdeal, nullptr},
    {"ShowQuasiRings", &ShowQuasiRings, nullptr},
    {"ShowShapesFound", &ShowShapesFound, nullptr},
    {"SHwarningFlag", &SHwarningFlag, nullptr},
    {"SkipFirst", &SkipFirst, nullptr},
    {"SmoothSTS", &SmoothSTS, nullptr},
    {"SOK", &SOK, nullptr},
    {"SpecifiedReduction", &SpecifiedReduction, nullptr},
    {"SPMparWindow", &SPMparWindow, nullptr},
    {"StepHeightProfile", &StepHeightProfile, nullptr},
    {"StrandShowResults", &StrandShowResults, nullptr},
    {"StrandShowTitle", &StrandShowTitle, nullptr},
    {"StrandShowUnits", &StrandShowUnits, nullptr},
    {"SubtractRefSTS", &SubtractRefSTS, nullptr},
    {"SuppressDiamonds", &SuppressDiamonds, nullptr},
    {"SuppressLog", &SuppressLog, nullptr},
    {"SuppressUndoWarning", &SuppressUndoWarning, nullptr},
    {"SuppressWarnings", &SuppressWarnings, nullptr},
    {"ORVwindow", &ORVwindow, nullptr},
    {"ORV32isReal", &ORV32isReal, nullptr},
    {"TIFFis16bit", &TIFFis16bit, nullptr},
    {"TIFFis32bit", &TIFFis32bit, nullptr},
    {"TurboReals", &TurboReals, nullptr},
    {"UndoAvailable", nullptr, &Undoavailable},
    {"UpdateSliceTitle", &UpdateSliceTitle, nullptr},
    {"UseCalibHeight", &UseCalibHeight, nullptr},
    {"UseDICT", &UseDICT, nullptr},
    {"UseDILUT", &UseDILUT, nullptr},
    {"UseGreyScaleHist", &UseGreyScaleHist, nullptr},
    {"UseRGBprofiles", &UseRGBprofiles, nullptr},
    {"UseORVdlogs", &UseORVdlogs, nullptr},
    {"UsingOnlyMicrons", &UsingOnlyMicrons, nullptr},
    {"VirtualMemory", &VirtualMemory, nullptr},
    {"XYtiltCompensation", &XYtiltCompensation, nullptr},
};

// A flag that lives in the picture record and so has no fixed address: Info can point to a
// different PicInfo from one dump to the next. The row therefore names the member only, and
// Dumpflags joins it to the record at the moment of writing. This is why these rows cannot share
// Flagrow, whose pointer is already complete in the table.
struct Picflagrow {
  const char* label;
  // Must name a real member of type bool. Dumpflags applies it without a null test, unlike the
  // pointers of Flagrow, where a null is allowed and shows clear. A member of another type, such
  // as a byte used as a flag, does not fit this pointer and will not compile.
  bool PicInfo::*flag;
};
// The 36 rows make nine full lines. A 37th would stand alone on a tenth line, which the closing
// empty Put of Dumpflags would then end. All of them are read from one record, so the table
// describes the picture in Info and no other open picture.
const Picflagrow kPicflags[] = {
    {"BinaryPic", &PicInfo::BinaryPic},
    {"CCD", &PicInfo::CCD},
    {"Changes", &PicInfo::Changes},
    {"CommentIsCaption", &PicInfo::CommentIsCaption},
    {"DigiScan", &PicInfo::DigiScan},
    {"FileNotNative", &PicInfo::FileNotNative},
    {"hasSPS", &PicInfo::hasSPS},
    {"hasSTS", &PicInfo::hasSTS},
    {"IdentityFunction", &PicInfo::IdentityFunction},
    {"ImageHasCaption", &PicInfo::ImageHasCaption},
    {"InvertedColorTable", &PicInfo::InvertedColorTable},
    {"InvertedImage", &PicInfo::InvertedImage},
    {"isKVPstack", &PicInfo::isKVPstack},
    {"isFFT", &PicInfo::isFFT},
    {"isGradHistogram", &PicInfo::isGradHistogram},
    {"isGradient", &PicInfo::isGradient},
    {"isPreStack", &PicInfo::isPreStack},
    {"isSTSmap", &PicInfo::isSTSmap},
    {"LatLongValid", &PicInfo::LatLongValid},
    {"LIVplotStack", &PicInfo::LIVplotStack},
    {"LEEDIVstack", &PicInfo::LEEDIVstack},
    {"NewPic", &PicInfo::NewPic},
    {"pDraw3dAxes", &PicInfo::pDraw3dAxes},
    {"pShow3dGeom", &PicInfo::pShow3dGeom},
    {"Revertable", &PicInfo::Revertable},
    {"RoiShowing", &PicInfo::RoiShowing},
    {"ROIstack", &PicInfo::ROIstack},
    {"ScaleToFitWindow", &PicInfo::ScaleToFitWindow},
    {"SpatiallyCalibrated", &PicInfo::SpatiallyCalibrated},
    {"SPMstack", &PicInfo::SPMstack},
    {"SPSdIdVloaded", &PicInfo::SPSdIdVloaded},
    {"SPSloaded", &PicInfo::SPSloaded},
    {"STSloaded", &PicInfo::STSloaded},
    {"Thresholding", &PicInfo::Thresholding},
    {"wasFFT", &PicInfo::wasFFT},
    {"ZeroClip", &PicInfo::ZeroClip},
};

// Writes one table of global flags from its first row to its last. The pointer carries no length,
// so n must be the true row count: a larger one would read past the array, and zero writes no
// cells. The caller puts the heading and ends the last line, because a table whose length is not a
// multiple of four stops in mid-line.
void writeRows(const Flagrow* rows, size_t n) {
  // Each table has to begin with the count at zero or its lines break in the wrong places. The
  // first table leaves 91, three cells into a line; carried over, the first cell of the next table
  // would be number 92 and end the line by itself.
  Diagflagcount = 0;
  for (size_t k = 0; k < n; ++k) {
    const Flagrow& r = rows[k];
    // The tests run from left to right: a query is called if there is one, otherwise the variable
    // is read, and with neither pointer the answer is false. UndoAvailable takes the first path,
    // Batch the second and ListDone the third. Both pointers are tested before use, so a row of
    // two nulls writes a clear cell and keeps its place in the listing.
    Writediagflag(r.query ? r.query() : r.flag ? *r.flag : false, r.label);
  }
}

}  // namespace

// Writes the three tables one after another and leaves the listing at the start of a line.
// Together they hold 91 + 180 + 36 = 307 cells of 21 characters, or 6,447 characters before
// headings and line ends. One text window holds 32,767 for the whole dump, so each row added here
// takes room from the sections that follow.
void Dumpflags() {
  diag::Put(std::string(2, diag::kCr) + "Halden global flags", true);
  // Four cells of 21 characters come to 84, so a rule of 85 spans the table. If the cell width or
  // the number of cells to a line changes, this length and the two below have to follow.
  diag::Put(diag::Rule(85), true);
  writeRows(kHaldenflags, std::size(kHaldenflags));
  // Three returns here, against two above, because the table before can stop in mid-line: 91 cells
  // are 22 full lines and three cells over. The first return ends that short line and the other
  // two leave blank lines.
  diag::Put(std::string(3, diag::kCr) + "Orvane global flags", true);
  diag::Put(diag::Rule(85), true);
  writeRows(kOrvaneflags, std::size(kOrvaneflags));
  diag::Put(std::string(3, diag::kCr) + "PicInfo flags", true);
  diag::Put(diag::Rule(85), true);
  // These rows have their own type and do not go through writeRows, so the reset it makes for the
  // other tables is made by hand here.
  Diagflagcount = 0;
  const PicInfo* p = Info;
  // Member access binds more tightly than ->*, so p->*r.flag means the member named by r.flag in
  // the record at p. The test for a null Info comes first: with no picture the section still lists
  // all its names, each shown clear, and its layout does not change.
  for (const Picflagrow& r : kPicflags) Writediagflag(p ? p->*r.flag : false, r.label);
  // After a full last line this gives a blank one; after a short one it would only end the line.
  // Either way the next section starts at the left edge.
  diag::Put("", true);
}
