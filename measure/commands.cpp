// The measuring commands: measurements and the results table, particles,
// profiles, calibration, preset scales, pincushion correction, and the SEM
// menu's calibration bar, phase and particle analyses and options.
#include "shell/commands.h"

#include "base/keys.h"
#include "importers/meanparticle.h"
#include "importers/sam.h"
#include "importers/semtools.h"
#include "measure/calibbar.h"
#include "measure/densitycal.h"
#include "measure/distributions.h"
#include "measure/options.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/pincushion.h"
#include "measure/pointtools.h"
#include "measure/presets.h"
#include "measure/profiles.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "measure/units.h"
#include "plots/histogram.h"

namespace {

// Redo and Delete work on the rows of the results, so this asks for at least one row and not for
// an image.
bool hasMeasurements() { return Mcount > 0; }
// Marking needs an image as well as a row, because the handler passes Mcount on; this condition
// keeps that number at 1 or more.
bool imageWithMeasurements() { return hasImage() && Mcount > 0; }
void analyzeMeasure() { Measure(); }
// OptionKeyWasDown is a stored flag and not the live state of the key, so letting go of Option
// before the handler runs does not change the choice.
void analyzeShowResults() {
  if (OptionKeyWasDown) Analyseresults();
  else Showresults();
}
void analyzeSetScale() { Setscale(); }
void analyzeRedo() { Redomeasurement(); }
void analyzeDelete() { Deletemeasurement(); }
void analyzeReset() { Resetcounter(); }
void analyzeParticles() { Analyzeparticles(); }
void analyzeMarkSelection() { Markselection(Mcount); }
void analyzePlotProfile() { Plotdensityprofile(); }
void optionsProfilePlot() { Doprofileplotoptions(); }
void analyzeMeasurementOptions() { Domeasurementoptions(); }
// Calibrate tests OptionKeyWasDown itself and then removes the calibration without its dialog, so
// there is no branch here.
void analyzeCalibrate() { Calibrate(); }
void binarySkeletonToSelection() { Skeletontoroi(); }
void specialSaveBlankField() { Saveblankfield(); }
// Preset n: with Option the current scale is kept as preset n, with Shift the preset is emptied.
void presetItem(SInt16 item) {
  // The eight preset items share this handler, and only the item number tells them apart. A result
  // of 0 means the item stands for no preset, and nothing is done.
  const SInt16 n = Presetofitem(kPresetitems, item);
  if (!n) return;
  // Option is tested before Shift, so with both keys down the preset is saved and not emptied.
  if (OptionKeyWasDown) Savepresetscale(n);
  else if (ShiftKeyWasDown) Clearpresetscale(n);
  else Setpresetscale(n);
}
// With Option only the settings are asked for; the image is not corrected in the same call.
void processPincushion() {
  if (OptionKeyWasDown) Setpincushionoptions();
  else Pincushiondistortion();
}

// ---------------------------------------------------------------- the SEM menu
void semCalibrationBar() { Displaycalibbar(); }
void semPhasePercentage() { Phasepercentage(); }
void semBlackWhite() { Blackwhite(); }
void semMeanParticleSize() { Calcmeanparticlesize(); }
void semSamOptions() { Samoptionsbox(); }
void semSemOptions() { Semoptionsbox(); }

}  // namespace

// The fourth argument, where there is one, names the condition for the command. Items without one,
// such as Show Results, are registered with no condition here.
ORVANE_COMMAND(Menu::Analyze, Item::Measure, analyzeMeasure, hasImageToMeasure);
ORVANE_COMMAND(Menu::Analyze, Item::AnalyzeParticles, analyzeParticles, hasImageToMeasure);
ORVANE_COMMAND(Menu::Analyze, Item::ShowResults, analyzeShowResults);
ORVANE_COMMAND(Menu::Analyze, Item::PlotProfile, analyzePlotProfile, hasImage);
ORVANE_COMMAND(Menu::Analyze, Item::MeasurementOptions, analyzeMeasurementOptions);
ORVANE_COMMAND(Menu::Analyze, Item::SetScale, analyzeSetScale, hasImage);
ORVANE_COMMAND(Menu::Analyze, Item::Calibrate, analyzeCalibrate, hasImage);
// Redo and Delete depend on the results alone; Mark Selection below also asks for an image.
ORVANE_COMMAND(Menu::Analyze, Item::RedoMeasurement, analyzeRedo, hasMeasurements);
ORVANE_COMMAND(Menu::Analyze, Item::DeleteMeasurement, analyzeDelete, hasMeasurements);
ORVANE_COMMAND(Menu::Analyze, Item::ResetCounter, analyzeReset);
ORVANE_COMMAND(Menu::Analyze, Item::MarkSelection, analyzeMarkSelection, imageWithMeasurements);
ORVANE_COMMAND(Menu::Options, Item::ProfilePlotOptions, optionsProfilePlot);
ORVANE_COMMAND(Menu::Binary, Item::SkeletonToSelection, binarySkeletonToSelection, hasImage);
ORVANE_COMMAND(Menu::Special, Item::SaveBlankField, specialSaveBlankField, cameraImage);
// All eight entries name the same handler, so a further preset needs an entry here and a number
// from Presetofitem.
ORVANE_COMMAND(Menu::Preset, Item::Scale1, presetItem);
ORVANE_COMMAND(Menu::Preset, Item::Scale2, presetItem);
ORVANE_COMMAND(Menu::Preset, Item::Scale3, presetItem);
ORVANE_COMMAND(Menu::Preset, Item::Scale4, presetItem);
ORVANE_COMMAND(Menu::Preset, Item::Scale5, presetItem);
ORVANE_COMMAND(Menu::Preset, Item::Scale6, presetItem);
ORVANE_COMMAND(Menu::Preset, Item::Scale7, presetItem);
ORVANE_COMMAND(Menu::Preset, Item::Scale8, presetItem);
ORVANE_COMMAND(Menu::Process, Item::PincushionDistortion, processPincushion);
// The SEM menu.
ORVANE_COMMAND(Menu::Sem, Item::CalibrationBar, semCalibrationBar, hasImage);
ORVANE_COMMAND(Menu::Sem, Item::PhasePercentage, semPhasePercentage);
ORVANE_COMMAND(Menu::Sem, Item::BlackWhite, semBlackWhite);
ORVANE_COMMAND(Menu::Sem, Item::MeanParticleSize, semMeanParticleSize, hasImage);
ORVANE_COMMAND(Menu::Sem, Item::SAMOptions, semSamOptions);
ORVANE_COMMAND(Menu::Sem, Item::SEMOptions, semSemOptions);
