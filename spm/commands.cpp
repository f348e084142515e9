// The SPM menu and its submenus (compensation, units, image, calculations,
// calibration, parameters), and the scanning-probe analyses of the Process,
// FFT and Specialist menus.
#include "shell/commands.h"

#include "base/itemcodes.h"
#include "base/keys.h"
#include "diffraction/gridoverlay.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/paste.h"
#include "display/records.h"
#include "fileio/import/compensation.h"
#include "measure/distortion.h"
#include "fileio/import/importcalib.h"
#include "measure/presets.h"
#include "measure/units.h"
#include "platform/windows/windows.h"
#include "plots/stepheight.h"
#include "process/axes.h"
#include "process/copies.h"
#include "process/scalerotate.h"
#include "shell/prefs.h"
#include "spm/compensate.h"
#include "spm/correlation.h"
#include "spm/differential.h"
#include "spm/hough.h"
#include "spm/lowfreq.h"
#include "spm/luts.h"
#include "spm/paramdump.h"
#include "spm/poisson.h"
#include "spm/researchcommands.h"
#include "spm/researchtools.h"
#include "spm/roughness.h"
#include "spm/spmparams.h"
#include "spm/spmservices.h"
#include "spm/xycalib.h"
#include "spm/zcalib.h"
#include "text/textwindows.h"

namespace {

void spmOptions() { Spmoptionsbox(); }
void spmProgramOptions() { Orvoptionsbox(); }

// ---------------------------------------------------------------- units
// Which unit each item sets, and whether it goes to XY, to Z or both.
struct Unititem {
  // Matched against the item number that spmUnits receives, so it has to be the same constant that
  // the command is registered with below.
  SInt16 item;
  // In "\xB5m" the hex escape ends at the m, which is no hex digit. A unit whose next letter is a
  // to f would be swallowed by the escape and needs its literal split in two.
  const char* unit;  // Mac Roman: "\x81" the angstrom sign, "\xB5" micro
  bool xy, z;
};
// Four units for each of three targets: both, XY alone, Z alone. A new unit item needs a row here
// as well as a registration, since the handler finds the unit by this table and by nothing else.
constexpr Unititem kUnititems[] = {
    {Menu::SpmUnits::XyzPm, "pm", true, true},     {Menu::SpmUnits::XyzAngstrom, "\x81", true, true},
    {Menu::SpmUnits::XyzNm, "nm", true, true},     {Menu::SpmUnits::XyzMicron, "\xB5m", true, true},
    {Menu::SpmUnits::XyPm, "pm", true, false},     {Menu::SpmUnits::XyAngstrom, "\x81", true, false},
    {Menu::SpmUnits::XyNm, "nm", true, false},     {Menu::SpmUnits::XyMicron, "\xB5m", true, false},
    {Menu::SpmUnits::ZPm, "pm", false, true},      {Menu::SpmUnits::ZAngstrom, "\x81", false, true},
    {Menu::SpmUnits::ZNm, "nm", false, true},      {Menu::SpmUnits::ZMicron, "\xB5m", false, true},
};
// One handler for the whole units submenu: choosing XyNm finds the row {"nm", true, false} and
// changes XY while Z keeps its unit. An item without a row changes nothing. The loop does not stop
// at a match, so two rows with one item would both be applied.
void spmUnits(SInt16 item) {
  for (const Unititem& u : kUnititems)
    if (u.item == item) Changeunitsforimages(u.unit, u.xy, u.z);
}

// ---------------------------------------------------------------- compensation
void compTiltPlane() { Docompensation(1); }
// Kind 3 is refused with a message while a selection shows, because it works on the whole image.
// In Compensateeightbit the surface is sampled inside a margin of a sixth of each side: for a
// width of 600, from column 100 to column 499.
void compQuadratic() { Docompensation(3); }
// Kind 7 first waits for three clicks. A click outside the image's window, or three points on one
// line, leaves the image unlevelled: rows and columns (0, 0), (10, 10), (20, 20) give 0 + 200 -
// 200 = 0 in the test of Getthreeclicks and define no plane.
void compThreePoints() { Docompensation(7); }
// The order of the rows' fit: offset, linear or quadratic.
constexpr Itemcode kLinefitorders[] = {
    {Menu::SpmComp::LineByLineOffset, 0}, {Menu::SpmComp::LineByLineLinear, 1}, {Menu::SpmComp::LineByLineQuadratic, 2}};
void compLineByLine(SInt16 item) {
  // The order has to be set before the call, because the fit and the title suffix read it from
  // this global. Docompensation puts its four mode flags back when it ends but not this one, so
  // the order chosen last stays in force.
  LineFitOrder = Codeofitem(kLinefitorders, item);
  Docompensation(5);
}
// Kind 0 turns all four modes off. An image of PictureType 4 is then read again from its file; any
// other goes through Compensateeightbit, which subtracts no surface but still rescales the grey
// levels to 1 .. 254.
void compNone() { Docompensation(0); }

// ---------------------------------------------------------------- image
void imageMatchLuts() {
  if (OptionKeyWasDown) Changeluts();
  else Matchluts();
}

// ---------------------------------------------------------------- calibration
// From the front text window when there is one, else from a file.
void calibLoad() {
  if (Currentwindow() == kTextWindowKind) Getdistcalibfromwindow();
  else Getdistcalibfromfile();
}
void calibSave() {
  if (OptionKeyWasDown) Savedefaultdistcalib();
  else Savedistcalibtofile();
}

// ---------------------------------------------------------------- calculations, parameters
void calcStepHeight() { Calcstepheights(false); }
void calcSurfaceArea() { Surfacearea(); }
// The parameter dump of the front image's format; with no image, of a chosen file.
bool canDumpParams() { return Info == NoInfo || Currentwindow() == kImageWindowKind; }
// NoInfo stands for "no image" and is tested first, so ImageClass is read only from a current
// image.
bool canDisplayParams() { return Info != NoInfo && Info->ImageClass <= 6; }
void paramsPrint() { Printspmparams(false); }

// ---------------------------------------------------------------- image analyses
void processDifferential() { Differentialcommand(); }
// A histogram window in front also keeps the command available, provided there is a current image
// for it to work on. The window is tested for null before its kind is asked.
bool differentialAvailable() {
  WindowPtr w = Activewindow();
  return w && Info != NoInfo && (GetWindowKind(w) == kImageWindowKind || GetWindowKind(w) == kHistogramWindowKind);
}
void processHough() { Dohoughtransform(); }
void specialistCorrelation() { Imagecorrstack(); }
void specialistSizeDistribution() {
  // A Hough stack in front already belongs to an analysis, so its distribution is recalculated;
  // any other image starts a new one.
  if (Ishoughstack()) Recalcsizedist();
  else Sizedistribution();
}
void fftLowFrequencies() { Filterusingfftcommand(); }

}  // namespace

ORVANE_COMMAND(Menu::Spm, Item::SPMOptions, spmOptions);
ORVANE_COMMAND(Menu::Spm, Item::OrvaneOptions, spmProgramOptions);
// The twelve unit items share one handler, which tells them apart by the item number passed to it.
ORVANE_COMMAND(Menu::SpmUnits, Item::XyzPm, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::XyzAngstrom, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::XyzNm, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::XyzMicron, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::XyPm, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::XyAngstrom, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::XyNm, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::XyMicron, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::ZPm, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::ZAngstrom, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::ZNm, spmUnits);
ORVANE_COMMAND(Menu::SpmUnits, Item::ZMicron, spmUnits);
ORVANE_COMMAND(Menu::SpmComp, Item::TiltPlane, compTiltPlane, hasImage);
ORVANE_COMMAND(Menu::SpmComp, Item::QuadraticBackground, compQuadratic, hasImage);
ORVANE_COMMAND(Menu::SpmComp, Item::ThreePointPlane, compThreePoints, hasImage);
// These three differ only in the fit order that compLineByLine looks up from the item: 0, 1 or 2.
ORVANE_COMMAND(Menu::SpmComp, Item::LineByLineOffset, compLineByLine, hasImage);
ORVANE_COMMAND(Menu::SpmComp, Item::LineByLineLinear, compLineByLine, hasImage);
ORVANE_COMMAND(Menu::SpmComp, Item::LineByLineQuadratic, compLineByLine, hasImage);
ORVANE_COMMAND(Menu::SpmComp, Item::NoCompensation, compNone, hasImage);
// Takes its margins from the image's RoiRect, whether or not a selection shows. PictureType 4 is
// replaced in its own window with Undo; other types open the source file again. Compensateeightbit
// sets PictureType to 0, so an image it has levelled takes the second way.
ORVANE_COMMAND(Menu::SpmImage, Item::Recompensate, Recompensate, hasImage);
ORVANE_COMMAND(Menu::SpmImage, Item::RotateToHorizontal, Rotatetohoriz, hasImage);
ORVANE_COMMAND(Menu::SpmImage, Item::MatchLUTs, imageMatchLuts, hasImage);
ORVANE_COMMAND(Menu::SpmImage, Item::TipLocusEffect, Tiplocuseffect, hasImage);
ORVANE_COMMAND(Menu::SpmImage, Item::OverlayGrid, Overlaygrid, hasImage);
ORVANE_COMMAND(Menu::SpmImage, Item::TrimImage, Trimimagecommand, hasImage);
ORVANE_COMMAND(Menu::SpmImage, Item::AddBorder, Addborder);
ORVANE_COMMAND(Menu::SpmImage, Item::DisplayAxes, Displayaxescommand, hasImage);
ORVANE_COMMAND(Menu::SpmCalc, Item::StepHeight, calcStepHeight, hasImage);
ORVANE_COMMAND(Menu::SpmCalc, Item::SurfaceArea, calcSurfaceArea, hasImageToMeasure);
ORVANE_COMMAND(Menu::SpmCalc, Item::SurfaceRoughness, Surfaceroughness, hasImageToMeasure);
ORVANE_COMMAND(Menu::SpmCalc, Item::PoissonZValue, Calcpoissonzvalue, hasImage);
ORVANE_COMMAND(Menu::SpmCalc, Item::FacetCalculator, Researchfacets);
ORVANE_COMMAND(Menu::SpmCalc, Item::FindDomains, Finddomainswithrows, hasImage);
ORVANE_COMMAND(Menu::SpmCalc, Item::WavePacket, Calcwavepacket);
ORVANE_COMMAND(Menu::SpmCalc, Item::EventMontage, Huntthehiggs);
ORVANE_COMMAND(Menu::SpmCalib, Item::RecalibrateXY, Recalibratexy, hasImage);
ORVANE_COMMAND(Menu::SpmCalib, Item::ApplyXYCalibration, Applyxycalib, hasImage);
ORVANE_COMMAND(Menu::SpmCalib, Item::RecalibrateZ, Recalibratez, hasImage);
ORVANE_COMMAND(Menu::SpmCalib, Item::ApplyZCalibration, Applyzcalib, hasImage);
ORVANE_COMMAND(Menu::SpmCalib, Item::SetZScale, Setzscale, hasImage);
ORVANE_COMMAND(Menu::SpmCalib, Item::CalibrateDistortion, Calibdistortion, hasImage);
ORVANE_COMMAND(Menu::SpmCalib, Item::ApplyDistortionCorrection, Applycorrection, hasImage);
ORVANE_COMMAND(Menu::SpmCalib, Item::AspectRatio, Getaspectratio);
ORVANE_COMMAND(Menu::SpmCalib, Item::LoadCalibrationFile, calibLoad);
ORVANE_COMMAND(Menu::SpmCalib, Item::SaveCalibrationFile, calibSave);
ORVANE_COMMAND(Menu::SpmCalib, Item::DistortToFit, Distorttofit, hasSeveralImages);
ORVANE_COMMAND(Menu::SpmParams, Item::DisplayParameters, Displayspmparams, canDisplayParams);
// The two tests differ on purpose of use: with no image this one passes and canDisplayParams
// fails, while with a text window in front of an open image this one fails and the other can still
// pass.
ORVANE_COMMAND(Menu::SpmParams, Item::PrintParameters, Doprintordumpparams, canDumpParams);
ORVANE_COMMAND(Menu::SpmParams, Item::PrintSPMParameters, paramsPrint);
// Scanning-probe analyses in the standard menus.
ORVANE_COMMAND(Menu::Process, Item::Differential, processDifferential, differentialAvailable);
ORVANE_COMMAND(Menu::Process, Item::Curvature, Researchcurvature, hasImage);
ORVANE_COMMAND(Menu::Process, Item::HoughTransform, processHough, hasImage);
ORVANE_COMMAND(Menu::Fft, Item::FFTFilter, fftLowFrequencies, hasImage);
ORVANE_COMMAND(Menu::Specialist, Item::ImageCorrelation, specialistCorrelation, hasStack);
// Asks for an image rather than a stack, since the handler itself separates Hough stacks from
// other images.
ORVANE_COMMAND(Menu::Specialist, Item::SizeDistribution, specialistSizeDistribution, hasImage);
ORVANE_COMMAND(Menu::Specialist, Item::DNAStrandLengths, Researchstrandlengths, hasImage);
ORVANE_COMMAND(Menu::Specialist, Item::QuasicrystalSymmetry, Researchquasisymmetry, hasImage);
ORVANE_COMMAND(Menu::Specialist, Item::EntanglementCoefficient, Researchentanglement, hasImage);
ORVANE_COMMAND(Menu::Specialist, Item::FindMatchingShapes, Researchmatchingshapes, hasImage);
ORVANE_COMMAND(Menu::Specialist, Item::FindXYDisplacements, Researchdisplacements, hasImage);
