// The menu state of the SPM items and of spm's items in the standard menus,
// by the current image, its selection, the calibrations and the modifier
// keys (steps of shell/menuitemstate.h).
#include <cmath>
#include <string>

#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "fileio/import/compensation.h"
#include "measure/distortion.h"
#include "measure/results.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"
#include "spm/spmservices.h"
#include "state/settings.h"
#include "text/textwindows.h"

namespace {

using namespace Menu;

// Size Distribution is not in this table because its text also depends on whether a Hough stack is
// in front; Updatespmitems sets it separately.
const Optiontext kTexts[] = {
    {Process::Differential, "Differential", nullptr, "Differential (x3)", nullptr},
    {Specialist::ImageCorrelation, "Image Correlation", "Select Images For Correlation...", "Image Correlation",
     nullptr},
    {Specialist::DNAStrandLengths, "DNA Strand Lengths...", nullptr, "DNA Strand Lengths", nullptr},
    {Specialist::QuasicrystalSymmetry, "Quasicrystal Symmetry...", nullptr, "Quasicrystal Symmetry", nullptr},
    {Specialist::FindMatchingShapes, "Find Matching Shapes", nullptr, "Find Matching Shapes...", nullptr},
    {Specialist::FindXYDisplacements, "Find XY Displacements", nullptr, "Find XY Disp (Colour = Z)", nullptr},
    {SpmImage::MatchLUTs, "Match LUTs", nullptr, "Change LUTs...", nullptr},
    {SpmImage::TipLocusEffect, "Tip Locus Effect...", nullptr, "Tip Locus Effect", nullptr},
    {SpmImage::TrimImage, "Trim Image", nullptr, "Trim Image (No Border)", nullptr},
    {SpmImage::DisplayAxes, "Display Axes", nullptr, "Display Axes and LUT", nullptr},
    {SpmCalc::StepHeight, "Step Height", nullptr, "Step Height With Comment", nullptr},
    {SpmCalib::CalibrateDistortion, "Calibrate Distortion", nullptr, "Calib Distortion (Keep Aspect)", nullptr},
    {SpmCalib::SaveCalibrationFile, "Save Calibration File...", nullptr, "Save Calibration To Prefs ", nullptr},
};

// These share one condition in imageInFront. No Compensation is kept out of the list because it
// depends on isSPM instead.
constexpr SpmComp::Item kCompensations[] = {SpmComp::TiltPlane,        SpmComp::QuadraticBackground,
                                            SpmComp::ThreePointPlane,  SpmComp::LineByLineOffset,
                                            SpmComp::LineByLineLinear, SpmComp::LineByLineQuadratic};

// The number is the image's OrvFormat. A format without a case here gets the plain "Print
// Parameters".
const char* paramsItemText(SInt32 format) {
  switch (format) {
    case 5: case 8: case 9: case 13: case 23: case 28: case 31: case 37: case 38: case 39: case 43: case 61: case 68:
      return "Dump All Parameters";
    case 57: return "List All Time Stamps";
    default: return "Print Parameters";
  }
}

// Turns the image-dependent items off, so the later steps need only turn on what applies. It must
// therefore run before them. Load Calibration File is not touched here; byWindow enables it.
void reset() {
  Enableitems({Process::Differential, Process::Curvature, Process::HoughTransform}, false);
  Enableitem(Fft::FFTFilter, false);
  Enableitems({Specialist::ImageCorrelation, Specialist::SizeDistribution, Specialist::DNAStrandLengths,
               Specialist::QuasicrystalSymmetry, Specialist::EntanglementCoefficient, Specialist::FindMatchingShapes,
               Specialist::FindXYDisplacements},
              false);
  for (SpmComp::Item i : kCompensations) Enableitem(i, false);
  Enableitem(SpmComp::NoCompensation, false);
  Enableitems({SpmImage::Recompensate, SpmImage::RotateToHorizontal, SpmImage::MatchLUTs, SpmImage::TipLocusEffect,
               SpmImage::OverlayGrid, SpmImage::TrimImage, SpmImage::AddBorder, SpmImage::DisplayAxes},
              false);
  Enableitems({SpmCalc::StepHeight, SpmCalc::SurfaceArea, SpmCalc::SurfaceRoughness, SpmCalc::PoissonZValue}, false);
  Enableitems({SpmCalib::RecalibrateXY, SpmCalib::ApplyXYCalibration, SpmCalib::RecalibrateZ,
               SpmCalib::ApplyZCalibration, SpmCalib::SetZScale, SpmCalib::CalibrateDistortion,
               SpmCalib::ApplyDistortionCorrection, SpmCalib::SaveCalibrationFile, SpmCalib::DistortToFit},
              false);
  // Print Parameters stays: with no image the dump lists a chosen file.
  Enableitem(SpmParams::DisplayParameters, false);
}

// Expects reset to have run and an image to be in front: Info is read without a test against
// NoInfo.
void imageInFront() {
  PicInfo* p = Info;
  const bool roi = p->RoiShowing;
  const SInt32 type = p->RoiType;
  // The type counts only while a selection is showing, so each test of it below is paired with
  // roi.
  const bool noneOrRect = !roi || type == 1;
  const bool stack = p->StackInfo != nullptr;
  const std::string name = p->Title.str();

  Enableitems({Process::Differential, Process::Curvature});
  Enableitem(Process::HoughTransform, name.find("Hough r=") == std::string::npos && noneOrRect);
  Enableitem(Fft::FFTFilter);
  Enableitem(Specialist::ImageCorrelation, stack);
  Enableitem(Specialist::SizeDistribution, noneOrRect);
  // Only a title ending in " QC" counts: "Scan QC" turns the item off, "QC scan" does not. The
  // length test comes first because size() - 3 would wrap round for a shorter title and compare
  // would throw.
  const bool qc = name.size() >= 3 && name.compare(name.size() - 3, 3, " QC") == 0;
  Enableitem(Specialist::QuasicrystalSymmetry, noneOrRect && !qc);
  Enableitems({Specialist::DNAStrandLengths, Specialist::EntanglementCoefficient, Specialist::FindMatchingShapes,
               Specialist::FindXYDisplacements});

  const bool rawKind = p->PictureType == 4 && p->ImportKind == 5;
  // The loop must come before the selection's rules, which take items away again. A rectangle
  // removes Quadratic Background only; any other selection removes Tilt Plane as well, and the
  // three-point and line fits stay.
  for (SpmComp::Item i : kCompensations) Enableitem(i, !rawKind);
  if (roi) {
    Enableitem(SpmComp::QuadraticBackground, false);
    if (type != 1) Enableitem(SpmComp::TiltPlane, false);
  }
  Enableitem(SpmComp::NoCompensation, p->isSPM);
  // There are two ways to qualify: a rectangle while XYtiltCompensation is on, or a selection of
  // type 3 on an SPM image.
  Enableitem(SpmImage::Recompensate, (XYtiltCompensation && roi && type == 1) || (p->isSPM && roi && type == 3));
  Enableitem(SpmImage::RotateToHorizontal, roi && type == 3);
  // Matching needs two images, and Matchluts returns at once with fewer. With the option key the
  // item becomes "Change LUTs...", which can work on a single image.
  Enableitem(SpmImage::MatchLUTs, Npics >= 2 || Menuoption());
  Enableitem(SpmImage::TipLocusEffect, p->SpatiallyCalibrated && p->DensityFunction != 10 && !p->ZUnit.empty());
  Enableitem(SpmImage::OverlayGrid, !roi || type == 0 || type == 1);
  Enableitems({SpmImage::TrimImage, SpmImage::AddBorder});
  // The word may stand anywhere in the title but must be in lower case.
  Enableitem(SpmImage::DisplayAxes, name.find("axes") == std::string::npos);
  // Any other selection (a line, a traced outline) gives way to the whole image.
  Enableitem(SpmCalc::SurfaceArea, p->DensityFunction != 10 && !p->ZUnit.empty() && p->SpatiallyCalibrated);
  Enableitem(SpmCalc::SurfaceRoughness);
  Enableitem(SpmCalc::PoissonZValue, p->Thresholding);
  // Any line: one that is not segmented is told what the command needs.
  Enableitem(SpmCalib::RecalibrateXY, roi && type >= 3 && type <= 5);
  const SInt32 f = p->OrvFormat;
  // The range tests stand before the table access, so a format number outside 0 to
  // kMaxCalibFormats never indexes Calibspmrec.
  Enableitem(SpmCalib::ApplyXYCalibration, p->isSPM && f >= 0 && f <= kMaxCalibFormats && Calibspmrec[f].Calibrated);
  Enableitem(SpmCalib::RecalibrateZ, p->isSPM && Mcount >= 1);
  // A ratio within 0.001 of 1 counts as no calibration: 1.0005 leaves the item off, 1.02 turns it
  // on.
  Enableitem(SpmCalib::ApplyZCalibration, p->isSPM && std::fabs(Calstepratio - 1.0) > 0.001);
  Enableitems({SpmCalib::SetZScale, SpmCalib::CalibrateDistortion});
  Enableitem(SpmCalib::ApplyDistortionCorrection, DistortionCalibrated);
  Enableitem(SpmParams::DisplayParameters, p->ImageClass < 7);
  Enableitem(SpmParams::PrintParameters);

  // This text survives only because Updatespmitems skips its own Size Distribution text under the
  // same condition.
  if (Ishoughstack()) Setitemtext(Specialist::SizeDistribution, "ReCalc Size Dist...");
  Setitemtext(SpmParams::PrintParameters, paramsItemText(f));
}

// Depends on the kind of the front window, not on an image being there, so it runs on every update
// that gets past the zoom test. It only adds to what imageInFront enabled.
void byWindow(SInt16 front) {
  // "\xC9" is the Mac Roman ellipsis.
  Setitemtext(SpmCalib::LoadCalibrationFile,
              front == kTextWindowKind ? "Load Calib From Window " : "Load Calibration File\xC9");
  Enableitem(SpmCalib::LoadCalibrationFile);
  if (front == kHistogramWindowKind) Enableitem(Process::Differential);
  // A plot in front still has the current image behind it: the step heights
  // measured on its profile recalibrate that image.
  if (Info != NoInfo && !Isnotimage() && front == kPlotWindowKind)
    Enableitem(SpmCalib::RecalibrateZ, Info->isSPM && Mcount >= 1);
}

// The match is exact, byte for byte, so a unit spelled "um" gets no check mark.
bool sameUnit(const Str11& u, const char* name) { return u.str() == name; }

// Sets or clears every mark it handles, so nothing is left from the image that was current before.
// Types 1 to 6 go in pairs, two to a kind of fit, and 7 stands alone.
void checkMarks() {
  const PicInfo* p = Info;
  const SInt32 c = p->CompType;
  Checkitem(SpmComp::TiltPlane, c == 1 || c == 2);
  Checkitem(SpmComp::QuadraticBackground, c == 3 || c == 4);
  Checkitem(SpmComp::ThreePointPlane, c == 7);
  Checkitem(SpmComp::NoCompensation, c == 0);
  const SpmComp::Item lineFits[] = {SpmComp::LineByLineOffset, SpmComp::LineByLineLinear, SpmComp::LineByLineQuadratic};
  // The three line fits share types 5 and 6, so LineFitOrder tells them apart: type 5 with order 1
  // checks Linear alone.
  for (SInt16 k = 0; k <= 2; ++k) Checkitem(lineFits[k], (c == 5 || c == 6) && LineFitOrder == k);
  // "\x81" is the Mac Roman angstrom sign.
  static const char* const kUnits[] = {"pm", "\x81", "nm", "\xB5m"};
  using namespace Menu::SpmUnits;
  // These three lists run parallel to kUnits and must keep its order, because one index k picks
  // the unit and its three items.
  static const Item kXyz[] = {XyzPm, XyzAngstrom, XyzNm, XyzMicron};
  static const Item kXy[] = {XyPm, XyAngstrom, XyNm, XyMicron};
  static const Item kZ[] = {ZPm, ZAngstrom, ZNm, ZMicron};
  for (int k = 0; k < 4; ++k) {
    // With nm in both directions XyzNm, XyNm and ZNm are checked; with microns in the plane and nm
    // in height only XyMicron and ZNm are.
    const bool xy = sameUnit(p->XYUnit, kUnits[k]), z = sameUnit(p->ZUnit, kUnits[k]);
    Checkitem(kXyz[k], xy && z);
    Checkitem(kXy[k], xy);
    Checkitem(kZ[k], z);
  }
}

}  // namespace

// The order matters: reset clears, imageInFront and byWindow enable, and the texts and marks
// follow. With a zoom window in front it stops after reset, leaving texts and marks as they were.
void Updatespmitems() {
  reset();
  if (Zoominfront()) return;
  const bool imageFront = Imageinfront();
  if (imageFront) imageInFront();
  byWindow(Frontwindowkind());
  // Info is read here, and in checkMarks, even with no image open, so NoInfo has to point to a
  // readable record.
  Enableitem(SpmCalc::StepHeight, Info->RoiShowing && Info->RoiType == 3);
  Enableitem(SpmCalib::SaveCalibrationFile, DistortionCalibrated);
  Enableitem(SpmCalib::DistortToFit, Npics >= 2);
  Setoptionitemtexts(kTexts);
  // A Hough stack's size distribution keeps the text given above.
  if (!(imageFront && Ishoughstack()))
    Setoptionitemtext({Specialist::SizeDistribution, "Size Distribution...", nullptr, "Size Distribution", nullptr});
  checkMarks();
}
// Registers the function as a menu update step; nothing in this file calls it directly.
ORVANE_MENU_UPDATE(Updatespmitems);
