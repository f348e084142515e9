// The start values of the settings, as start-up leaves them without
// preferences, and the ones that survive the preferences.
#include <gtest/gtest.h>

#include <string>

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
#include "measure/outlines.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/frontend/testing/driver.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "polarisation/kestra.h"
#include "process/pastecontrol.h"
#include "shell/filenew.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "platform/scrap/scrap.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "platform/memory/memory.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "display/stackservices.h"
#include "text/sessionlog.h"

namespace {

// Checks what a full start-up leaves in the program's global settings. The fixture's tests run
// start-up once each and then read those globals. Some first install Getsettingsproc, which stands
// in for reading the preferences. What the tests show is an order: defaults first, then the
// preferences hook, then values that start-up sets itself, so a saved value lasts only where
// start-up does not write it again. The globals outlive a test, so hooks, memory budget and window
// positions have to be put back. The two plain tests at the end need no start-up and call single
// helpers directly.
class Defaults : public ::testing::Test {
 protected:
  // gtest runs this after a failed ASSERT too, so a test that returns early still stops the
  // program and does not pass its hook on to the next one.
  void TearDown() override {
    // The hook is a global. Left set, it would feed this test's preferences to the next start-up,
    // and the start values would no longer be the plain defaults.
    Getsettingsproc = nullptr;
    Stopprogram();
  }
};

// Runs with no preferences hook set, so the values are those of a start without saved settings.
// Nearly all checks are EXPECTs, which carry on after a mismatch, so one run lists all the
// settings that have changed. A new default in start-up has to be matched by a change here.
TEST_F(Defaults, EverySettingHasItsStartValue) {
  Startprogram();
  // What the values below are worked out from.
  ASSERT_FALSE(HorizontalInfoWindow);
  // Looks the font up by name on the running system and compares the number with the global
  // Geneva. It is an ASSERT because the check of CurrentFontID further down is only worth
  // something if Geneva holds the right number.
  ASSERT_EQ(Geneva, [] {
    SInt16 n = 0;
    // The font call takes a Pascal string, with its length in the first byte, hence the
    // conversion. The number comes back through n, and GetFNum gives 0 for a font it does not
    // find.
    GetFNum(Str255("Geneva").pascal(), &n);
    return n;
  }());
  // Without this, a missing font would slip through: the lookup, Geneva and CurrentFontID could
  // all be 0 and still equal each other.
  EXPECT_NE(CurrentFontID, 0);
  // The folder is compared by its name together with its parent directory's ID, since a name alone
  // would also fit a folder of the same name elsewhere.
  EXPECT_EQ(SeqGrabFolderSpec.name.str(), DesktopFSpec.name.str());
  EXPECT_EQ(SeqGrabFolderSpec.parID, DesktopFSpec.parID);
  // The count and the sampled indexes work together. If the entry at 74 moved to 75, the count
  // would still be 24, but the next line would fail. If an entry were added at an index not
  // sampled, only the count would notice.
  EXPECT_EQ(Needsvertflip.count(), 24u);
  EXPECT_TRUE(Needsvertflip[2] && Needsvertflip[61] && Needsvertflip[74] && !Needsvertflip[0] && !Needsvertflip[75]);
  // One entry in all, and the next line finds it at 43, so together they settle the whole table.
  EXPECT_EQ(Needshorizflip.count(), 1u);
  EXPECT_TRUE(Needshorizflip[43]);
  // Two of the five entries are checked by place; the other three are covered by the count alone.
  EXPECT_EQ(Needslutinvert.count(), 5u);
  EXPECT_TRUE(Needslutinvert[12] && Needslutinvert[65]);
  // One bit for each kind: 1 + 2 + 4 + 8 + 32 = 47 = 0x2F. Bit 4, worth 16, is the gap and stays
  // clear.
  EXPECT_EQ(Measurements, 0x2Fu);  // kinds 0, 1, 2, 3 and 5
  // The name after << is printed on failure, next to the two values, so a wrong setting can be
  // found in a long list of results.
  EXPECT_EQ(VideoStandard, SInt32(1)) << "VideoStandard";
  EXPECT_EQ(XYtiltCompensation, true) << "XYtiltCompensation";
  EXPECT_EQ(LineFitOrder, SInt16(1)) << "LineFitOrder";
  EXPECT_EQ(ShowCompSuffix, true) << "ShowCompSuffix";
  EXPECT_EQ(Usemicrons, true) << "Usemicrons";
  EXPECT_EQ(ForceCurveWidth, SInt16(350)) << "ForceCurveWidth";
  EXPECT_EQ(ForceCurveHeight, SInt16(200)) << "ForceCurveHeight";
  EXPECT_EQ(MultiImage[0], SInt16(1)) << "MultiImage[0]";
  EXPECT_EQ(MultiImage[1], SInt16(11)) << "MultiImage[1]";
  EXPECT_EQ(MultiImage[2], SInt16(11)) << "MultiImage[2]";
  EXPECT_EQ(MultiFails, SInt32(1)) << "MultiFails";
  // Text settings are turned into std::string first, so the comparison is of characters and
  // length, not of addresses.
  EXPECT_EQ(CustomImageData.str(), std::string("Custom..."));
  EXPECT_EQ(AutoLoadSTS, true) << "AutoLoadSTS";
  EXPECT_EQ(AutoOpenSTS, true) << "AutoOpenSTS";
  // The range -1 to 1 is held twice, here as whole numbers and in Imin and Imax as floats. A
  // change to one pair does not show up in the other, so both are checked.
  EXPECT_EQ(Fixedstsplotmin, SInt32(-1)) << "Fixedstsplotmin";
  EXPECT_EQ(Fixedstsplotmax, SInt32(1)) << "Fixedstsplotmax";
  // EXPECT_FLOAT_EQ allows a few units in the last place, which suits a value held in single
  // precision.
  EXPECT_FLOAT_EQ(Imin, -1.0f) << "Imin";
  EXPECT_FLOAT_EQ(Imax, 1.0f) << "Imax";
  EXPECT_EQ(Fixedsizestsplot, true) << "Fixedsizestsplot";
  EXPECT_EQ(Fixedstsplotw, SInt16(200)) << "Fixedstsplotw";
  EXPECT_EQ(Fixedstsploth, SInt16(200)) << "Fixedstsploth";
  EXPECT_EQ(IVplotWidth, SInt16(350)) << "IVplotWidth";
  EXPECT_EQ(IVplotHeight, SInt16(200)) << "IVplotHeight";
  EXPECT_EQ(EnhanceSAMcontrast, true) << "EnhanceSAMcontrast";
  EXPECT_EQ(SAMcustomLUT, true) << "SAMcustomLUT";
  EXPECT_EQ(Autoresizeafterload, true) << "Autoresizeafterload";
  EXPECT_EQ(Autoreductionfactor, SInt16(2)) << "Autoreductionfactor";
  // The low limit has to stay below the high one, here 250 against 750.
  EXPECT_EQ(Autoresizelowlimit, SInt16(250)) << "Autoresizelowlimit";
  EXPECT_EQ(Autoresizehighlimit, SInt16(750)) << "Autoresizehighlimit";
  EXPECT_EQ(ThetaView, SInt16(45)) << "ThetaView";
  EXPECT_EQ(PhiView, SInt16(20)) << "PhiView";
  EXPECT_EQ(ThetaLight, SInt16(45)) << "ThetaLight";
  EXPECT_EQ(PhiLight, SInt16(300)) << "PhiLight";
  EXPECT_EQ(Zscale3d, SInt16(5)) << "Zscale3d";
  EXPECT_EQ(Do3dPlot, true) << "Do3dPlot";
  EXPECT_EQ(DoShadowCalc, true) << "DoShadowCalc";
  EXPECT_EQ(DoMixed3dPlot, true) << "DoMixed3dPlot";
  EXPECT_EQ(Preview3d, true) << "Preview3d";
  EXPECT_EQ(Draw3dAxes, true) << "Draw3dAxes";
  EXPECT_EQ(Show3dGeom, true) << "Show3dGeom";
  EXPECT_EQ(LUTpc, SInt16(50)) << "LUTpc";
  EXPECT_EQ(AutoMask, true) << "AutoMask";
  EXPECT_EQ(AutoUnMask, true) << "AutoUnMask";
  EXPECT_EQ(ColourProfilePlots, true) << "ColourProfilePlots";
  EXPECT_EQ(GreyBorder, true) << "GreyBorder";
  EXPECT_EQ(GridLines, true) << "GridLines";
  EXPECT_EQ(DispApproachFC, true) << "DispApproachFC";
  EXPECT_EQ(DispRetractFC, true) << "DispRetractFC";
  // Compared with the looked-up font number and not with a literal. The checks at the top have
  // shown that this number is Geneva's and is not 0.
  EXPECT_EQ(CurrentFontID, Geneva) << "CurrentFontID";
  EXPECT_EQ(CurrentSize, SInt16(10)) << "CurrentSize";
  // An exact comparison is fine for doubles such as 1.0, 0.5, 128.0 and 255.0, which binary holds
  // without rounding.
  EXPECT_EQ(Distortionaspectratio, 1.0) << "Distortionaspectratio";
  EXPECT_EQ(GradHistRange, SInt16(80)) << "GradHistRange";
  EXPECT_FLOAT_EQ(GradHistRes, 2.0f) << "GradHistRes";
  EXPECT_EQ(GradHistPixels, SInt16(80)) << "GradHistPixels";
  EXPECT_EQ(GradHistAxes, true) << "GradHistAxes";
  EXPECT_EQ(GradAvgPixels, SInt16(5)) << "GradAvgPixels";
  EXPECT_EQ(Houghshape, SInt32(1)) << "Houghshape";
  EXPECT_EQ(InvertHough, true) << "InvertHough";
  EXPECT_EQ(HoughSize, SInt16(10)) << "HoughSize";
  EXPECT_EQ(HoughMin, SInt16(10)) << "HoughMin";
  EXPECT_EQ(HoughMax, SInt16(20)) << "HoughMax";
  EXPECT_EQ(HoughInc, SInt16(2)) << "HoughInc";
  EXPECT_EQ(HoughLineWidth, SInt16(1)) << "HoughLineWidth";
  EXPECT_EQ(HoughThreshLevel, SInt16(128)) << "HoughThreshLevel";
  EXPECT_EQ(MakeHoughStack, true) << "MakeHoughStack";
  EXPECT_EQ(ShowShapesFound, true) << "ShowShapesFound";
  EXPECT_EQ(ListHoughXY, true) << "ListHoughXY";
  EXPECT_EQ(SaveWhenFull, true) << "SaveWhenFull";
  EXPECT_EQ(StrandBkThresh, SInt16(25)) << "StrandBkThresh";
  EXPECT_EQ(StrandAnThresh, SInt16(25)) << "StrandAnThresh";
  EXPECT_EQ(StrandMinAspRatio, SInt16(10)) << "StrandMinAspRatio";
  EXPECT_EQ(QuasiSym, SInt16(5)) << "QuasiSym";
  EXPECT_EQ(ShowQuasiRings, true) << "ShowQuasiRings";
  EXPECT_EQ(ShowQuasiBlobs, true) << "ShowQuasiBlobs";
  // Both ends are 20, so the range starts as a single value. Code that reads it has to cope with a
  // minimum equal to the maximum.
  EXPECT_EQ(QuasiMin, SInt16(20)) << "QuasiMin";
  EXPECT_EQ(QuasiMax, SInt16(20)) << "QuasiMax";
  EXPECT_EQ(QuasiConThresh, SInt16(40)) << "QuasiConThresh";
  EXPECT_EQ(QuasiInvert, true) << "QuasiInvert";
  EXPECT_EQ(ExShowHeader, true) << "ExShowHeader";
  EXPECT_EQ(ExShowColTitles, true) << "ExShowColTitles";
  EXPECT_EQ(ExBlankLine, true) << "ExBlankLine";
  EXPECT_EQ(ExTabColumns, true) << "ExTabColumns";
  EXPECT_EQ(ExPrec, SInt16(4)) << "ExPrec";
  EXPECT_EQ(NearLimit, SInt16(2)) << "NearLimit";
  EXPECT_EQ(FarLimit, SInt16(6)) << "FarLimit";
  EXPECT_EQ(DOFweightedAvg, true) << "DOFweightedAvg";
  // The entries are checked from index 1 to 11, not from 0. The sequence starts 5, 7, 3, and the
  // remaining eight entries are 1.
  EXPECT_EQ(Comsequence[1], SInt16(5)) << "Comsequence[1]";
  EXPECT_EQ(Comsequence[2], SInt16(7)) << "Comsequence[2]";
  EXPECT_EQ(Comsequence[3], SInt16(3)) << "Comsequence[3]";
  EXPECT_EQ(Comsequence[4], SInt16(1)) << "Comsequence[4]";
  EXPECT_EQ(Comsequence[5], SInt16(1)) << "Comsequence[5]";
  EXPECT_EQ(Comsequence[6], SInt16(1)) << "Comsequence[6]";
  EXPECT_EQ(Comsequence[7], SInt16(1)) << "Comsequence[7]";
  EXPECT_EQ(Comsequence[8], SInt16(1)) << "Comsequence[8]";
  EXPECT_EQ(Comsequence[9], SInt16(1)) << "Comsequence[9]";
  EXPECT_EQ(Comsequence[10], SInt16(1)) << "Comsequence[10]";
  EXPECT_EQ(Comsequence[11], SInt16(1)) << "Comsequence[11]";
  EXPECT_EQ(AutoSetPenColour, true) << "AutoSetPenColour";
  EXPECT_EQ(SetPenBlack, true) << "SetPenBlack";
  EXPECT_EQ(AutoSetDefaultCT, true) << "AutoSetDefaultCT";
  EXPECT_EQ(PresetScaleDefault, SInt16(1)) << "PresetScaleDefault";
  EXPECT_EQ(ComSepStr.str(), std::string(" / "));
  // The two triples are checked element by element, because the order matters: (1, 1, 0) here and
  // (3, 2, 1) below.
  EXPECT_EQ(Surfnormnom[0], SInt32(1)) << "Surfnormnom[0]";
  EXPECT_EQ(Surfnormnom[1], SInt32(1)) << "Surfnormnom[1]";
  EXPECT_EQ(Surfnormnom[2], SInt32(0)) << "Surfnormnom[2]";
  EXPECT_EQ(Surfnormact[0], SInt32(3)) << "Surfnormact[0]";
  EXPECT_EQ(Surfnormact[1], SInt32(2)) << "Surfnormact[1]";
  EXPECT_EQ(Surfnormact[2], SInt32(1)) << "Surfnormact[2]";
  EXPECT_EQ(Mosaicfftsize, SInt16(64)) << "Mosaicfftsize";
  EXPECT_EQ(Mosaicsamples, SInt16(7)) << "Mosaicsamples";
  EXPECT_EQ(Mosaicautofftsize, true) << "Mosaicautofftsize";
  EXPECT_EQ(ImportCustomMenuName.str(), std::string("Custom Images"));
  EXPECT_EQ(SetZeroOmSCALA, true) << "SetZeroOmSCALA";
  EXPECT_EQ(SetZeroJPK, true) << "SetZeroJPK";
  EXPECT_EQ(SetZeroNanonis, true) << "SetZeroNanonis";
  EXPECT_EQ(BrForwOmSCALA, true) << "BrForwOmSCALA";
  // Worked out from the screen width, so the check holds for whatever screen the test driver
  // provides. It uses the full width, not the narrower Screenwidth; on a screen 1024 wide the
  // result is 724.
  EXPECT_EQ(PasteConLeft, SInt16(Fullscreenwidth - 300)) << "PasteConLeft";
  EXPECT_EQ(PasteConTop, SInt16(50)) << "PasteConTop";
  EXPECT_EQ(SetFileRes, SInt16(3)) << "SetFileRes";
  EXPECT_EQ(UndoMax, SInt16(1)) << "UndoMax";
  EXPECT_EQ(Undoprefs, SInt16(1)) << "Undoprefs";
  EXPECT_EQ(NumGridRoiCellsN, SInt16(3)) << "NumGridRoiCellsN";
  EXPECT_EQ(NumGridRoiCellsM, SInt16(3)) << "NumGridRoiCellsM";
  EXPECT_EQ(DisplayUnitCellAs, SInt32(1)) << "DisplayUnitCellAs";
  EXPECT_EQ(KaryoStraighten, true) << "KaryoStraighten";
  EXPECT_EQ(KaryoLabel, true) << "KaryoLabel";
  EXPECT_EQ(KaryoOrderByLength, true) << "KaryoOrderByLength";
  EXPECT_EQ(KaryoRegSpacing, true) << "KaryoRegSpacing";
  EXPECT_EQ(KaryoPairHomolog, true) << "KaryoPairHomolog";
  EXPECT_EQ(KaryoPerRow, SInt16(6)) << "KaryoPerRow";
  EXPECT_EQ(KaryoScale, SInt16(100)) << "KaryoScale";
  EXPECT_EQ(LowE, SInt16(40)) << "LowE";
  EXPECT_EQ(HighE, SInt16(100)) << "HighE";
  EXPECT_EQ(SurfE, SInt16(20)) << "SurfE";
  // Both energies start at the value checked for LowE, 40, at the low end of the 40 to 100 range.
  EXPECT_EQ(Currentenergy, SInt16(40)) << "Currentenergy";
  EXPECT_EQ(Requiredenergy, SInt16(40)) << "Requiredenergy";
  EXPECT_EQ(Reconmatrix[0], SInt16(7)) << "Reconmatrix[0]";
  EXPECT_EQ(Reconmatrix[1], SInt16(-3)) << "Reconmatrix[1]";
  EXPECT_EQ(Reconmatrix[2], SInt16(3)) << "Reconmatrix[2]";
  EXPECT_EQ(Reconmatrix[3], SInt16(4)) << "Reconmatrix[3]";
  EXPECT_EQ(Detm, SInt32(39)) << "Detm";
  // Tied to LowE and HighE instead of repeating 40 and 100, so this also tests that the two ranges
  // start out equal. Changing LowE in start-up alone, without this value, would fail here.
  EXPECT_EQ(LEEDIVmin, LowE) << "LEEDIVmin";
  EXPECT_EQ(LEEDIVmax, HighE) << "LEEDIVmax";
  EXPECT_EQ(LEEDIVstep, SInt16(1)) << "LEEDIVstep";
  EXPECT_EQ(MaxIntegerOrder, SInt16(1)) << "MaxIntegerOrder";
  EXPECT_EQ(MaxFracOrder, 1.0) << "MaxFracOrder";
  EXPECT_EQ(DisplayIVcurves, true) << "DisplayIVcurves";
  EXPECT_EQ(PlotLEEDwidth, SInt16(500)) << "PlotLEEDwidth";
  EXPECT_EQ(PlotLEEDheight, SInt16(300)) << "PlotLEEDheight";
  EXPECT_EQ(LEEDexpCreator, SInt16(1)) << "LEEDexpCreator";
  EXPECT_EQ(SpotRadiusFixed, true) << "SpotRadiusFixed";
  EXPECT_EQ(SpotRadiusFixSize, SInt16(15)) << "SpotRadiusFixSize";
  EXPECT_EQ(Oneleedivspot.str(), std::string("LEED I-V spot (0,0)"));
  EXPECT_EQ(IgnoreThumbnail, true) << "IgnoreThumbnail";
  EXPECT_EQ(UseGreyScaleHist, true) << "UseGreyScaleHist";
  // These margins are taken off the right and the bottom of the screen. MarginsOfASmallScreen
  // relies on the 60 below when it expects a height of 768 - 60.
  EXPECT_EQ(Avoidright, SInt16(80)) << "Avoidright";
  EXPECT_EQ(Avoidbottom, SInt16(60)) << "Avoidbottom";
  EXPECT_EQ(NoVideoSignal, true) << "NoVideoSignal";
  EXPECT_EQ(SeqGrabShutterClick, true) << "SeqGrabShutterClick";
  EXPECT_EQ(SeqGrabOpenAfter, true) << "SeqGrabOpenAfter";
  EXPECT_EQ(SeqGrabSize, SInt32(1)) << "SeqGrabSize";
  // A file type is a four-character code packed into one integer, so it is compared as a number
  // and needs no str().
  EXPECT_EQ(SeqGrabFileType, FOUR_CHAR("TIFF")) << "SeqGrabFileType";
  EXPECT_EQ(SeqGrabFixedTime, SInt16(10)) << "SeqGrabFixedTime";
  EXPECT_EQ(SeqGrabFilePrefix.str(), std::string("GrabFile."));
  EXPECT_EQ(SeqGrabSuffixNum, true) << "SeqGrabSuffixNum";
  EXPECT_EQ(CaptureConLeft, SInt16(Fullscreenwidth - 300)) << "CaptureConLeft";
  EXPECT_EQ(CaptureConTop, SInt16(50)) << "CaptureConTop";
  EXPECT_EQ(Avgrabconleft, SInt16(Fullscreenwidth - 300)) << "Avgrabconleft";
  EXPECT_EQ(Avgrabcontop, SInt16(50)) << "Avgrabcontop";
  EXPECT_EQ(AstroSubDark, true) << "AstroSubDark";
  EXPECT_EQ(AstroSkyGlow, true) << "AstroSkyGlow";
  EXPECT_EQ(AstroScale, true) << "AstroScale";
  EXPECT_EQ(AstroAlignOnStars, true) << "AstroAlignOnStars";
  EXPECT_EQ(AutoSelectStars, true) << "AutoSelectStars";
  EXPECT_EQ(AstroSkyGlowFit, SInt16(1)) << "AstroSkyGlowFit";
  EXPECT_EQ(AstroGamma, SInt16(2)) << "AstroGamma";
  EXPECT_EQ(AstroCoAddMode, SInt16(3)) << "AstroCoAddMode";
  EXPECT_EQ(AstroSaveTIFF, true) << "AstroSaveTIFF";
  EXPECT_EQ(AstroSaveSpecify, true) << "AstroSaveSpecify";
  EXPECT_EQ(AstroSpecConfig, SInt16(1)) << "AstroSpecConfig";
  // 3.195 has no exact binary form, yet the exact comparison holds, because the same literal
  // always rounds to the same double. It would fail if the setting were stored as a float or
  // worked out by arithmetic.
  EXPECT_EQ(Astrospecpixpernano, 3.195) << "Astrospecpixpernano";
  EXPECT_EQ(Azi, SInt32(-99)) << "Azi";
  EXPECT_EQ(Inc, SInt32(-99)) << "Inc";
  EXPECT_EQ(Meanazi, SInt32(-99)) << "Meanazi";
  EXPECT_EQ(Meaninc, SInt32(-99)) << "Meaninc";
  EXPECT_EQ(Maxpfazi, SInt16(-99)) << "Maxpfazi";
  EXPECT_EQ(Maxpfinc, SInt16(-99)) << "Maxpfinc";
  EXPECT_EQ(KestraTIFFin, true) << "KestraTIFFin";
  EXPECT_EQ(KestraStackIn, true) << "KestraStackIn";
  EXPECT_EQ(KestraTIFFout, true) << "KestraTIFFout";
  EXPECT_EQ(KestraStackOut, true) << "KestraStackOut";
  EXPECT_EQ(EastUp, true) << "EastUp";
  EXPECT_EQ(SouthUp, true) << "SouthUp";
  EXPECT_EQ(CircPolSuffix.str(), std::string("cirpol"));
  EXPECT_EQ(NoPolSuffix.str(), std::string("nopol"));
  EXPECT_EQ(FlatSuffix.str(), std::string("flat"));
  EXPECT_EQ(NupSuffix.str(), std::string("nup"));
  EXPECT_EQ(EupSuffix.str(), std::string("eup"));
  EXPECT_EQ(SupSuffix.str(), std::string("sup"));
  EXPECT_EQ(WupSuffix.str(), std::string("wup"));
  EXPECT_EQ(AzimSuffix.str(), std::string("azi"));
  EXPECT_EQ(IncPolSuffix.str(), std::string("incp"));
  EXPECT_EQ(IncAmpSuffix.str(), std::string("inca"));
  EXPECT_EQ(Inclinsuffix.str(), std::string("inc"));
  EXPECT_EQ(Chi2Suffix.str(), std::string("err"));
  EXPECT_EQ(DMaskSuffix.str(), std::string("mask"));
  EXPECT_EQ(Amasksuffix.str(), std::string("active"));
  EXPECT_EQ(LogSuffix.str(), std::string("log"));
  // The increment and the number of images below fit together: 19 positions that are 10 apart span
  // 18 x 10 = 180, both ends counted.
  EXPECT_EQ(RotationIncr, SInt16(10)) << "RotationIncr";
  EXPECT_EQ(Numrotimages, SInt16(19)) << "Numrotimages";
  EXPECT_EQ(NumTiltImages, SInt16(2)) << "NumTiltImages";
  EXPECT_EQ(NumEachTilt, SInt16(1)) << "NumEachTilt";
  EXPECT_EQ(KestraHistoAuto, true) << "KestraHistoAuto";
  EXPECT_EQ(KestraHistoAutoLevel, SInt16(1)) << "KestraHistoAutoLevel";
  EXPECT_EQ(KestraImageScale, 1.0) << "KestraImageScale";
  EXPECT_EQ(PreStackSuffix.str(), std::string("prestack"));
  EXPECT_EQ(KVPstackSuffix.str(), std::string("kvpstack"));
  EXPECT_EQ(KestraComment.str(), std::string("No Comment"));
  EXPECT_EQ(KestraErrorMask, true) << "KestraErrorMask";
  EXPECT_EQ(KestraDefectMask, true) << "KestraDefectMask";
  EXPECT_EQ(KestraUserMask, true) << "KestraUserMask";
  EXPECT_EQ(UserMaskNum, SInt16(-1)) << "UserMaskNum";
  EXPECT_EQ(ErrorMaskThr, SInt16(128)) << "ErrorMaskThr";
  EXPECT_EQ(DefectMaskThr, SInt16(128)) << "DefectMaskThr";
  EXPECT_EQ(Followcoi, true) << "Followcoi";
  EXPECT_EQ(Kestragrout, SInt16(10)) << "Kestragrout";
  EXPECT_EQ(ExcludeNuclei, true) << "ExcludeNuclei";
  // For each of the three kinds the minimum lies below the maximum: 7000 to 1000000, 500 to 20000
  // and 5 to 1000000. The limits need 32 bits, as 1000000 is far above 32767, the most an SInt16
  // can hold.
  EXPECT_EQ(MinSizeCell, SInt32(7000)) << "MinSizeCell";
  EXPECT_EQ(MinSizeNucl, SInt32(500)) << "MinSizeNucl";
  EXPECT_EQ(MinSizePtcl, SInt32(5)) << "MinSizePtcl";
  EXPECT_EQ(MaxSizeCell, SInt32(1000000)) << "MaxSizeCell";
  EXPECT_EQ(MaxSizeNucl, SInt32(20000)) << "MaxSizeNucl";
  EXPECT_EQ(MaxSizePtcl, SInt32(1000000)) << "MaxSizePtcl";
  EXPECT_EQ(DlogThreshCell, SInt16(20)) << "DlogThreshCell";
  EXPECT_EQ(DlogThreshNucl, SInt16(100)) << "DlogThreshNucl";
  EXPECT_EQ(DlogThreshPtcl, SInt16(100)) << "DlogThreshPtcl";
  EXPECT_EQ(CellsSavePICT, true) << "CellsSavePICT";
  // The four colour indexes differ from one another (128, 170, 254 and 212), and a new value
  // should keep it that way.
  EXPECT_EQ(ColourIndexCells, SInt16(128)) << "ColourIndexCells";
  EXPECT_EQ(ColourIndexNucl, SInt16(170)) << "ColourIndexNucl";
  EXPECT_EQ(ColourIndexPtcl, SInt16(254)) << "ColourIndexPtcl";
  EXPECT_EQ(ColourIndexNorP, SInt16(212)) << "ColourIndexNorP";
  EXPECT_EQ(CellStain, SInt16(3)) << "CellStain";
  EXPECT_EQ(CellsIncEdges, true) << "CellsIncEdges";
  EXPECT_EQ(SoundAttention, true) << "SoundAttention";
  EXPECT_EQ(Dozveto, true) << "Dozveto";
  EXPECT_EQ(Docveto, true) << "Docveto";
  EXPECT_EQ(Donvetol, true) << "Donvetol";
  EXPECT_EQ(Donvetoh, true) << "Donvetoh";
  EXPECT_EQ(Donpveto, true) << "Donpveto";
  EXPECT_EQ(Dopveto, true) << "Dopveto";
  EXPECT_EQ(Nvetololimit, SInt16(2)) << "Nvetololimit";
  EXPECT_EQ(Nvetohilimit, SInt16(50)) << "Nvetohilimit";
  EXPECT_EQ(Npambiguity, SInt16(20)) << "Npambiguity";
  EXPECT_EQ(LFAarrestFrames, SInt16(4)) << "LFAarrestFrames";
  EXPECT_EQ(FMSnumObj, SInt16(4)) << "FMSnumObj";
  EXPECT_EQ(CalibBarStyle, SInt16(1)) << "CalibBarStyle";
  EXPECT_EQ(CalibBarCorn, SInt16(2)) << "CalibBarCorn";
  EXPECT_EQ(CalibBarScale, SInt16(1)) << "CalibBarScale";
  EXPECT_EQ(CalibBarLabel, SInt16(1)) << "CalibBarLabel";
  EXPECT_EQ(FloatLUToolsMap, true) << "FloatLUToolsMap";
  EXPECT_EQ(ConvertRGBmode, SInt16(8)) << "ConvertRGBmode";
  EXPECT_EQ(NumPincushionV, SInt16(4)) << "NumPincushionV";
  EXPECT_EQ(HistoMag, SInt16(2)) << "HistoMag";
  EXPECT_EQ(ForegroundIndex, SInt16(255)) << "ForegroundIndex";
  EXPECT_EQ(BrushWidth, SInt16(10)) << "BrushWidth";
  EXPECT_EQ(Brushheight, SInt16(10)) << "Brushheight";
  // The next two values follow from this one: the radius is 32 / 2 = 16 and its square is 16 x 16
  // = 256. Change the diameter and both have to change with it.
  EXPECT_EQ(SprayCanDiameter, SInt16(32)) << "SprayCanDiameter";
  EXPECT_EQ(Spraycanradius, SInt16(16)) << "Spraycanradius";
  EXPECT_EQ(Spraycanradius2, SInt16(256)) << "Spraycanradius2";
  EXPECT_EQ(AutoscalePlots, true) << "AutoscalePlots";
  EXPECT_EQ(LinePlot, true) << "LinePlot";
  EXPECT_EQ(DrawPlotLabels, true) << "DrawPlotLabels";
  EXPECT_EQ(FixedSizePlot, true) << "FixedSizePlot";
  // The same 350 by 200 as the force curve and I-V plots above, but held in separate settings, so
  // each pair is checked for itself.
  EXPECT_EQ(ProfilePlotWidth, SInt16(350)) << "ProfilePlotWidth";
  EXPECT_EQ(ProfilePlotHeight, SInt16(200)) << "ProfilePlotHeight";
  EXPECT_EQ(FramesToAverage, SInt32(16)) << "FramesToAverage";
  EXPECT_EQ(NewPicWidth, SInt32(400)) << "NewPicWidth";
  EXPECT_EQ(NewPicHeight, SInt32(300)) << "NewPicHeight";
  // 16777216 bytes are 16 x 1024 x 1024, or 16384 Kb. That is the figure the alerts quote in
  // StartUpShortOfMemorySaysWhichBuffersItLacks, so a new size here changes those texts too.
  EXPECT_EQ(BufferSize, SInt32(16777216)) << "BufferSize";
  EXPECT_EQ(ThresholdToForeground, true) << "ThresholdToForeground";
  EXPECT_EQ(NonThresholdToBackground, true) << "NonThresholdToBackground";
  EXPECT_EQ(ImportCustomWidth, SInt32(512)) << "ImportCustomWidth";
  EXPECT_EQ(ImportCustomHeight, SInt32(512)) << "ImportCustomHeight";
  EXPECT_EQ(ImportCustomDepth, SInt32(3)) << "ImportCustomDepth";
  EXPECT_EQ(Numbytes, SInt32(1400)) << "Numbytes";
  EXPECT_EQ(BinaryIterations, SInt16(1)) << "BinaryIterations";
  EXPECT_EQ(InvertYCoordinates, true) << "InvertYCoordinates";
  EXPECT_EQ(FieldWidth, SInt16(8)) << "FieldWidth";
  EXPECT_EQ(Precision, SInt16(2)) << "Precision";
  EXPECT_EQ(Precx, SInt16(2)) << "Precx";
  EXPECT_EQ(Precy, SInt16(2)) << "Precy";
  EXPECT_EQ(Precz, SInt16(3)) << "Precz (the module start-up sets 3)";
  EXPECT_EQ(MinParticleSize, SInt32(1)) << "MinParticleSize";
  EXPECT_EQ(MaxParticleSize, SInt32(999999)) << "MaxParticleSize";
  EXPECT_EQ(LabelParticles, true) << "LabelParticles";
  // The same limit is held in 16 bits here and in 32 bits on the next line. The two have to stay
  // equal, and neither can go above 32767 without breaking the 16-bit one.
  EXPECT_EQ(MaxMeasurements, SInt16(2048)) << "MaxMeasurements";
  EXPECT_EQ(MaxMeasLong, SInt32(2048)) << "MaxMeasLong";
  EXPECT_EQ(ImportCalibrate, true) << "ImportCalibrate";
  EXPECT_EQ(ImportAutoScale, true) << "ImportAutoScale";
  EXPECT_EQ(ShowHeadings, true) << "ShowHeadings";
  EXPECT_EQ(ProfilePlotMax, 255.0) << "ProfilePlotMax";
  EXPECT_EQ(ImportMax, 255.0) << "ImportMax";
  EXPECT_EQ(BallRadius, SInt16(50)) << "BallRadius";
  EXPECT_EQ(FasterBackgroundSubtraction, true) << "FasterBackgroundSubtraction";
  EXPECT_EQ(ScaleConvolutions, true) << "ScaleConvolutions";
  // The count and the threshold below belong together: 4 x 255 = 1020. A count of 5 would go with
  // 1275.
  EXPECT_EQ(BinaryCount, SInt16(4)) << "BinaryCount";
  EXPECT_EQ(Binarythreshold, SInt16(1020)) << "Binarythreshold";
  EXPECT_EQ(HalftoneFrequency, SInt16(75)) << "HalftoneFrequency";
  EXPECT_EQ(HalftoneAngle, SInt16(45)) << "HalftoneAngle";
  EXPECT_EQ(HalftoneDotFunction, true) << "HalftoneDotFunction";
  EXPECT_EQ(Textcreatorost, FOUR_CHAR("Orvn")) << "Textcreatorost";
  // The subtraction pair, 0.5 and 128, and the current pair below start out equal, so both are
  // checked against the same numbers.
  EXPECT_EQ(MathSubGain, 0.5) << "MathSubGain";
  EXPECT_EQ(MathSubOffset, 128.0) << "MathSubOffset";
  EXPECT_EQ(Mathgain, 0.5) << "Mathgain";
  EXPECT_EQ(Mathoffset, 128.0) << "Mathoffset";
  EXPECT_EQ(fgScale, SInt16(1)) << "fgScale";
  EXPECT_EQ(UseBuiltinDigitizer, true) << "UseBuiltinDigitizer";
  // This value does not come from the preferences. SavedBrowseSettingsOutliveStartUp has its hook
  // set 5 and still finds 32.
  EXPECT_EQ(Blinktime, SInt32(32)) << "Blinktime";
  EXPECT_EQ(Plotavg, SInt16(1)) << "Plotavg";
  EXPECT_EQ(RestoreUndoBuf, true) << "RestoreUndoBuf";
  EXPECT_EQ(Importcustomslices, SInt32(1)) << "Importcustomslices";
  EXPECT_EQ(Histogramsliceend, SInt16(255)) << "Histogramsliceend";
  EXPECT_EQ(Rshscale, 1.0) << "Rshscale";
  EXPECT_EQ(Rsvscale, 1.0) << "Rsvscale";
  EXPECT_EQ(Rsmethod, SInt32(1)) << "Rsmethod";
  EXPECT_EQ(rsCreateNewWindow, true) << "rsCreateNewWindow";
  EXPECT_EQ(DriverHalftoning, true) << "DriverHalftoning";
  EXPECT_EQ(ShowCount, true) << "ShowCount";
  // Each of these labels is four characters long.
  EXPECT_EQ(Majorlabel.str(), std::string("Majr"));
  EXPECT_EQ(Minorlabel.str(), std::string("Minr"));
  EXPECT_EQ(User1label.str(), std::string("Usr1"));
  EXPECT_EQ(User2label.str(), std::string("Usr2"));
  EXPECT_EQ(User3label.str(), std::string("Usr3"));
  EXPECT_EQ(User4label.str(), std::string("Usr4"));
  // User5 and User6 break the UsrN pattern on purpose of their content: they read Unit and Comm.
  // They go with User5isunit, which starts true, and with Comuser6, which starts as "No comment".
  EXPECT_EQ(User5label.str(), std::string("Unit"));
  EXPECT_EQ(User6label.str(), std::string("Comm"));
  EXPECT_EQ(User7label.str(), std::string("Usr7"));
  EXPECT_EQ(User8label.str(), std::string("Usr8"));
  EXPECT_EQ(User9label.str(), std::string("Usr9"));
  EXPECT_EQ(Frameswanted, SInt16(20)) << "Frameswanted";
  EXPECT_EQ(Delayticks, SInt16(12)) << "Delayticks";
  EXPECT_EQ(Cmdperiodtostop.str(), std::string("Type cmd-'.' to stop"));
  EXPECT_EQ(Commandkey, char(17)) << "Commandkey";
  // With the increment below, a full turn takes 360 / 10 = 36 steps.
  EXPECT_EQ(Totalangle, SInt16(360)) << "Totalangle";
  EXPECT_EQ(Angleinc, SInt16(10)) << "Angleinc";
  EXPECT_EQ(Transparencyupper, SInt16(254)) << "Transparencyupper";
  EXPECT_EQ(Depthcueint, SInt16(50)) << "Depthcueint";
  EXPECT_EQ(MinProjSize, true) << "MinProjSize";
  EXPECT_EQ(Coordinatesroitype, SInt32(6)) << "Coordinatesroitype";
  EXPECT_EQ(Integrationmax, SInt32(4096)) << "Integrationmax";
  EXPECT_EQ(DitherColor, true) << "DitherColor";
  EXPECT_EQ(Rgblut, SInt32(2)) << "Rgblut";
  // Colour components run from 0 to 65535, so index 1 is highlighted in pure red. Index 254 below
  // has full red and green without blue, which is yellow.
  EXPECT_EQ(Highlight1.red, 65535) << "Highlight1.red";
  EXPECT_EQ(Highlight1.green, 0) << "Highlight1.green";
  EXPECT_EQ(Highlight1.blue, 0) << "Highlight1.blue";
  EXPECT_EQ(Highlight254.red, 65535) << "Highlight254.red";
  EXPECT_EQ(Highlight254.green, 65535) << "Highlight254.green";
  EXPECT_EQ(Highlight254.blue, 0) << "Highlight254.blue";
  EXPECT_EQ(Newtitle.str(), std::string("Untitled"));
  EXPECT_EQ(Currentmathop, SInt32(1)) << "Currentmathop";
  EXPECT_EQ(Mathsrc1, SInt32(1)) << "Mathsrc1";
  EXPECT_EQ(Mathsrc2, SInt32(1)) << "Mathsrc2";
  EXPECT_EQ(Mathresult.str(), std::string("Result"));
  EXPECT_EQ(APReset, true) << "APReset";
  EXPECT_EQ(ShowPlot, true) << "ShowPlot";
  EXPECT_EQ(Watchindex, SInt16(1)) << "Watchindex";
  EXPECT_EQ(WireframeSurfacePlots, true) << "WireframeSurfacePlots";
  EXPECT_EQ(Rankiterations, SInt16(1)) << "Rankiterations";
  EXPECT_EQ(Ag5buffermode, SInt32(4)) << "Ag5buffermode";
  EXPECT_EQ(gNumberSlices, true) << "gNumberSlices";
  EXPECT_EQ(gBorders, true) << "gBorders";
  EXPECT_EQ(TriggerFirstFrameOnly, true) << "TriggerFirstFrameOnly";
  // Four short ids here and four longer ones below, in the same order: ta and image, tp and param,
  // ts and spectra, tb and friction.
  EXPECT_EQ(Imageidstr.str(), std::string("ta"));
  EXPECT_EQ(Paramidstr.str(), std::string("tp"));
  EXPECT_EQ(Spectraidstr.str(), std::string("ts"));
  EXPECT_EQ(Frictionidstr.str(), std::string("tb"));
  EXPECT_EQ(Newimageidstr.str(), std::string("image"));
  EXPECT_EQ(Newparamidstr.str(), std::string("param"));
  EXPECT_EQ(Newspectraidstr.str(), std::string("spectra"));
  EXPECT_EQ(Newfrictionidstr.str(), std::string("friction"));
  EXPECT_EQ(FirstStepHeight, true) << "FirstStepHeight";
  EXPECT_EQ(UseCalibHeight, true) << "UseCalibHeight";
  EXPECT_FLOAT_EQ(Calstepratio, 1.0f) << "Calstepratio";
  EXPECT_EQ(BrowsePICTandTIFF, true) << "BrowsePICTandTIFF";
  EXPECT_EQ(Reductionfactor, SInt16(4)) << "Reductionfactor";
  EXPECT_EQ(Firstfile, SInt32(1)) << "Firstfile";
  EXPECT_EQ(Lastfile, SInt32(200)) << "Lastfile";
  EXPECT_EQ(Browsewindowsize, SInt16(1)) << "Browsewindowsize";
  EXPECT_EQ(FixedSize, SInt16(128)) << "FixedSize";
  EXPECT_EQ(BrowseWinAutoSize, true) << "BrowseWinAutoSize";
  EXPECT_EQ(BrowseWnumZavo, SInt16(6)) << "BrowseWnumZavo";
  EXPECT_EQ(BrowseHnumZavo, SInt16(5)) << "BrowseHnumZavo";
  // The browse numbers fit together. Six columns of 128 make 768, and seven gaps of 4 bring that
  // to 796; five rows make 640, and six gaps of 4 give the 664 below. A change to FixedSize or to
  // the numbers of columns and rows calls for new window sizes.
  EXPECT_EQ(BrowseWinWidth, SInt16(796)) << "BrowseWinWidth";
  EXPECT_EQ(BrowseWinHeight, SInt16(664)) << "BrowseWinHeight";
  EXPECT_EQ(Comuser6.str(), std::string("No comment"));
  EXPECT_EQ(Previousthresholdingmode, SInt32(3)) << "Previousthresholdingmode";
  EXPECT_EQ(Specifiedreductionfactor, SInt16(1)) << "Specifiedreductionfactor";
  EXPECT_EQ(Unitcellsa, SInt32(1)) << "Unitcellsa";
  EXPECT_EQ(Unitcellsb, SInt32(1)) << "Unitcellsb";
  // HorizontalInfoWindow was asserted false at the top, so the second branch applies here and in
  // the next check: the left edge is Rleft + Rwidth + Hgrout and the height is 148.
  EXPECT_EQ(Hleft, SInt16(HorizontalInfoWindow ? 340 : Rleft + Rwidth + Hgrout)) << "Hleft";
  EXPECT_EQ(Hheight, SInt16(HorizontalInfoWindow ? 100 : 148)) << "Hheight";
  EXPECT_EQ(Infowidth, SInt16(6)) << "Infowidth";
  EXPECT_EQ(Infocolumnwidth, SInt16(150)) << "Infocolumnwidth";
  EXPECT_EQ(Infohstart, SInt16(4)) << "Infohstart";
  EXPECT_EQ(Infovstart, SInt16(11)) << "Infovstart";
  EXPECT_EQ(Vlocspacing, SInt16(11)) << "Vlocspacing";
  EXPECT_EQ(Autopos[1], SInt16(-1)) << "Autopos[1]";
  EXPECT_EQ(Autopos[2], SInt16(-1)) << "Autopos[2]";
  // No picture has been opened yet, so each reference to one must be NoInfo. A reference left over
  // from a program run earlier in the same process would show up here and in the checks that
  // follow.
  EXPECT_EQ(OrigInfo, NoInfo) << "OrigInfo";
  EXPECT_EQ(ZoomToInfo, NoInfo) << "ZoomToInfo";
  EXPECT_EQ(Zoomfrominfo, NoInfo) << "Zoomfrominfo";
  EXPECT_EQ(LastDenSliceInfo, NoInfo) << "LastDenSliceInfo";
  EXPECT_EQ(LineByLineInfo, NoInfo) << "LineByLineInfo";
  EXPECT_EQ(Histogrambelongsto, NoInfo) << "Histogrambelongsto";
  EXPECT_EQ(Lasthistoinfo, NoInfo) << "Lasthistoinfo";
  EXPECT_EQ(HelpTagsAreOn, true) << "HelpTagsAreOn";
  EXPECT_EQ(InfoAboutInfo, NoInfo) << "InfoAboutInfo";
  EXPECT_EQ(Leedboxsize, SInt16(10)) << "Leedboxsize";
  EXPECT_EQ(Leedboxtick, SInt16(5)) << "Leedboxtick";
  EXPECT_EQ(LoadORV, true) << "LoadORV";
  EXPECT_EQ(Borderpixels, SInt32(50)) << "Borderpixels";
  EXPECT_FLOAT_EQ(Tipradius, 10.0f) << "Tipradius";
  EXPECT_EQ(Colortableid, SInt16(2000)) << "Colortableid";
  EXPECT_EQ(Ctresname.str(), std::string("Color Table Name"));
  EXPECT_EQ(Loglutgamma, 10.0) << "Loglutgamma";
  EXPECT_EQ(Prevgamma, 1.0) << "Prevgamma";
  EXPECT_EQ(User5isunit, true) << "User5isunit";
  EXPECT_EQ(Spsstartchar, SInt32(1)) << "Spsstartchar";
  EXPECT_EQ(Histofit, SInt32(10)) << "Histofit";
  EXPECT_EQ(Nefgamma, SInt16(4)) << "Nefgamma";
  EXPECT_EQ(Pefgamma, SInt16(2)) << "Pefgamma";
  EXPECT_EQ(Avgfirstslice, SInt16(1)) << "Avgfirstslice";
  EXPECT_EQ(Avghighlimit, SInt16(255)) << "Avghighlimit";
  EXPECT_EQ(Avgrabinterval, SInt32(64)) << "Avgrabinterval";
  EXPECT_EQ(Avtickinterval, SInt32(153)) << "Avtickinterval";
  EXPECT_EQ(Avqualitythresh, SInt32(50)) << "Avqualitythresh";
  EXPECT_EQ(Avgamma, SInt32(1)) << "Avgamma";
  EXPECT_EQ(Selecthistogram, true) << "Selecthistogram";
  EXPECT_EQ(Imagecorrstr.str(), std::string("8.05 vs Topo"));
}

// The preferences replace the defaults; what start-up sets after them wins,
// but the browse and printing settings the preferences hold are kept.
TEST_F(Defaults, SavedBrowseSettingsOutliveStartUp) {
  // Has to be installed before start-up, which calls it in the middle of its work. Each value
  // differs from the default checked above, such as 200 against 128 for FixedSize, so a default
  // cannot pass for a saved value.
  Getsettingsproc = [] {
    DriverHalftoning = false;
    FixedSize = 200;
    BrowseWinAutoSize = false;
    BrowseWnumZavo = 3;
    BrowseHnumZavo = 4;
    // The saved sizes do not match the saved columns and rows: three columns of 200 need at least
    // 600, not 500. If start-up worked the window size out again instead of keeping it, the checks
    // below would fail.
    BrowseWinWidth = 500;
    BrowseWinHeight = 400;
    // The counterexample: a setting that start-up writes after the hook has run, so this 5 must be
    // lost.
    Blinktime = 5;
    // An ordinary preference, neither browse nor printing, which start-up leaves alone once it is
    // loaded. The default is 400.
    NewPicWidth = 640;
  };
  Startprogram();
  EXPECT_FALSE(DriverHalftoning);
  EXPECT_EQ(FixedSize, 200);
  EXPECT_FALSE(BrowseWinAutoSize);
  EXPECT_EQ(BrowseWnumZavo, 3);
  EXPECT_EQ(BrowseHnumZavo, 4);
  EXPECT_EQ(BrowseWinWidth, 500);
  EXPECT_EQ(BrowseWinHeight, 400);
  EXPECT_EQ(NewPicWidth, 640);
  EXPECT_EQ(Blinktime, 32);  // not a saved setting: start-up's value holds
}

// Start-up short of memory says which buffers it could not have, with the
// memory there was; an image later is cautioned that there is no undo
// buffer, not blamed for being larger than one of 0 Kb.
TEST_F(Defaults, StartUpShortOfMemorySaysWhichBuffersItLacks) {
  // The budget is global to the process, so the old value is kept and put back once start-up is
  // over.
  const SInt64 saved = MemoryBudget();
  // Leaves 12 MB free. Each of the three buffers asks for 16 MB, so none of them fits, while
  // smaller requests still succeed and start-up can finish. Counting from the memory in use keeps
  // the result independent of what earlier tests still hold.
  SetMemoryBudget(MemoryInUse() + (12 << 20));
  // Records the text of dialog item 2 each time the script says peek. It has to exist before the
  // script runs.
  dialogdrive::Peek peek({2});
  // Start-up as Startprogram goes through it, with the answers queued.
  drive::Reset();
  Usetestprefs();
  ClearCurrentScrap();
  // One peek and one click for each alert expected. The peek comes first, because the click closes
  // the alert and its text with it. The script is queued ahead because the alerts come up inside
  // Startup, where the test cannot step in.
  drive::Script("peek\nalert click 1\npeek\nalert click 1\npeek\nalert click 1\n");
  // Called directly instead of through Startprogram, so that the script can be queued between the
  // driver's reset and start-up.
  Startup();
  // Put back before the first ASSERT, which could end the test early and leave later tests short
  // of memory. The picture window opened below needs the memory as well.
  SetMemoryBudget(saved);
  // A buffer that could not be had must be recorded with size 0. Later commands depend on this to
  // tell a missing buffer from one that is too small.
  EXPECT_EQ(Undobufsize, 0);
  EXPECT_EQ(Clipbufsize, 0);
  // The loop below indexes the first three entries, so a shorter list has to end the test here and
  // not be read past its end.
  ASSERT_EQ(peek.seen.size(), 3u);
  // Listed in the order in which the alerts appear, since entry i is compared with alert i. If
  // start-up asked for its buffers in another order, this list would have to follow.
  const char* buffers[] = {"Undo buffer (", "Clipboard buffer (", "Undo ROI buffer ("};
  for (size_t i = 0; i < 3; ++i) {
    const std::string& t = peek.seen[i].texts[0];
    // Only the fixed start of the text is compared, up to the bracket, because the amount of free
    // memory comes after it and varies.
    EXPECT_TRUE(t.starts_with(std::string("There is not enough memory available to allocate the 16384 Kb ") +
                              buffers[i]))
        << t;
    // The free amount itself is not known in advance, so only the words after the number are
    // looked for.
    EXPECT_NE(t.find(" Kb are free). "), std::string::npos) << t;
  }
  // The closing warning is checked on the undo buffer's alert, the first of the three.
  EXPECT_TRUE(peek.seen[0].texts[0].ends_with("Many operations may fail or not be undoable.")) << peek.seen[0].texts[0];

  // The picture is the case that could mislead: 300 by 300 is larger than a buffer of 0 Kb, so a
  // plain comparison of sizes would blame the picture. It is an ASSERT because the menu command
  // below needs an open picture.
  ASSERT_TRUE(Newpicwindow("a", 300, 300));
  // A new recorder, so that its count starts from nothing and the three alerts of start-up are not
  // mixed in.
  dialogdrive::Peek caution({2});
  // Queued before the menu command, as the alert opens while Domenuitem is still running.
  drive::Script("peek\nalert click 1\n");
  Domenuitem(Processmenuh, 1);  // Smooth
  // Exactly one alert: none would mean the lack of undo went unmentioned, and two would mean it
  // was reported twice. It also guards the index on the next line.
  ASSERT_EQ(caution.seen.size(), 1u);
  // This text contains no changing amount, so it is compared whole.
  EXPECT_EQ(caution.seen[0].texts[0],
            "There is no Undo buffer: there was not enough memory for it when Orvane started. Many operations may "
            "fail or not be undoable.");
}

// Start-up keeps a margin free at the right and the bottom, but the floating
// control windows are placed on the whole screen.
TEST_F(Defaults, MarginsOfASmallScreen) {
  // The screen size has to be set before Startup, which works out margins and window positions
  // from it.
  drive::Reset(1024, 768);
  // Far too wide a margin for this screen: taken as it stands, 900 would leave only 1024 - 900 =
  // 124 pixels to work with.
  Getsettingsproc = [] { Avoidright = 900; };
  Startup();
  // 1024 - 300 = 724, from the full width. Measured from the narrowed Screenwidth of 512 it would
  // be 212, so this also shows which of the two widths is used.
  EXPECT_EQ(PasteConLeft, 724);
  EXPECT_EQ(CaptureConLeft, 724);
  EXPECT_EQ(Avgrabconleft, 724);
  EXPECT_EQ(Avoidright, 512);  // at most half the screen
  // 1024 - 512, using the limited margin and not the 900 from the preferences.
  EXPECT_EQ(Screenwidth, 512);
  // The hook leaves the bottom margin alone, so the default of 60 applies. It is well under half
  // the height, 384, and gives 708.
  EXPECT_EQ(Screenheight, 768 - 60);
  // The full width is kept next to the narrowed one and must not shrink with the margin.
  EXPECT_EQ(Fullscreenwidth, 1024);
}

// Positions saved by an older system move to this one's; others are only
// kept on the screen.
TEST(StartupWindows, SavedPositionsAreRepaired) {
  // Sets the window globals by hand, as if old preferences had been loaded. The second rectangle
  // is 5 wide and 3 high, too small to be of use.
  Ttop = 41, Tleft = 47, Rtop = 100, Rleft = 0, Rright = 5, Rbottom = 103;
  Repairwindowpositions(1280, 1024);
  EXPECT_EQ(Ttop, 39);
  EXPECT_EQ(Tleft, 45);
  // The top edge moves as well, from 100 to 467, so a repair can change the place and the size of
  // a window together.
  EXPECT_EQ(Rtop, 467);
  EXPECT_EQ(Rwidth, 200);  // a width of 10 or less gets the default back
  // The saved height was 103 - 100 = 3; like the width, it is replaced.
  EXPECT_EQ(Rheight, 346);
  // The second case: 60 and 60 are not the old positions and have to stay, while a top of 2000
  // lies below the bottom of a screen 1024 high.
  Ttop = 60, Tleft = 60, Rtop = 2000, Rleft = 0, Rright = 400, Rbottom = 2300;
  Repairwindowpositions(1280, 1024);
  EXPECT_EQ(Ttop, 60);
  // Pulled up to 978, which keeps 46 pixels of the window on the screen.
  EXPECT_EQ(Rtop, 1024 - 46);
  // The flag is global, and EverySettingHasItsStartValue asserts it false after start-up, so it
  // must not stay set beyond this test.
  EXPECT_TRUE(HorizontalInfoWindow);
  Resetsyswindows();
}

// Uses no fixture: the helpers are called directly, and each table or string is filled by its own
// call before it is read.
TEST(StartupTables, MemoryVersionAndAngles) {
  // Takes bytes and returns megabytes: 512 x 1048576 bytes give 512.
  EXPECT_EQ(Actualramfrom(512 * 1048576), 512);
  // As a signed number this is -2147483648. Read as unsigned it is 2147483648 bytes, and divided
  // by 1048576 that makes 2048.
  EXPECT_EQ(Actualramfrom(SInt32(0x80000000u)), 2048);  // 2 GB wrapped negative
  // -1 stands for 4294967295 bytes, one short of 4 GB. Cutting off the fraction would give 4095,
  // so the conversion has to round.
  EXPECT_EQ(Actualramfrom(-1), 4096);                   // just under 4 GB
  // Has to come before the two checks below, which read the strings it fills.
  Setorvflags();
  EXPECT_EQ(Orvverstr.str(), "203-1X");
  // Only tested for having some content, so the test does not depend on what the date is.
  EXPECT_FALSE(Orvverdate.empty());
  // Fills the three tables read below, so it has to run first.
  Maketrigtables();
  // The index is the cosine times 1000 and the entry is the angle in degrees: index 0 is a cosine
  // of 0, hence 90. Indexes run from -1000 to 1000, so the table must accept negative ones.
  EXPECT_EQ(Arccoslut[0], 90);
  EXPECT_EQ(Arccoslut[500], 60);
  EXPECT_EQ(Arccoslut[1000], 0);
  EXPECT_EQ(Arccoslut[-500], -60);  // arccos(-0.5) - 180
  // arccos(-1) is 180, less 180 gives 0, the same as at index 1000. Angles that differ by half a
  // turn share a value, and the entries jump from 90 at index 0 to about -90 just below it.
  EXPECT_EQ(Arccoslut[-1000], 0);
  // The sine and cosine tables are indexed by whole degrees, unlike the one above.
  EXPECT_DOUBLE_EQ(Sinlut[90], 1.0);
  // 60 degrees in radians is not exact in binary, so the cosine can miss 0.5 by a rounding error;
  // the tolerance allows for that.
  EXPECT_NEAR(Coslut[60], 0.5, 1e-12);
}

}  // namespace
