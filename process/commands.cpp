// The Process menu's commands and its submenus (Binary, Arithmetic,
// Background, Propagate, FFT), image math, gradients, mineral phases,
// registration and mosaics, the surface plot and the paste control.
#include "shell/commands.h"

#include "base/keys.h"
#include "display/selections.h"
#include "process/background.h"
#include "process/fft.h"
#include "process/gradients.h"
#include "process/imagemath.h"
#include "process/mineralphase.h"
#include "process/mosaic.h"
#include "process/pastecontrol.h"
#include "process/processmenu.h"
#include "process/registration.h"
#include "process/surfaceplot.h"

namespace {

// These adapters give the table below handlers that take no arguments and return nothing, whatever
// the routine behind them returns.
void processImageMath() { Doimagemath(); }
void fftBiggestSquare() { Selectbiggestsquare(); }
void fftLongestLine() { Selectlongestline(); }
void analyzeGradientValues() { Gradientvalues(); }
void analyzeGradientHistogram() { Gradhistogram(); }
// The menu discards the share; the macro function returns it.
void specialistMineralPhase() { Mineralphaseanalysis(); }
void stacksMakeMosaic() { Makemosaic(); }
// With Option: one click per slice instead of fiducial points.
void stacksRegister() {
  // The key state is only read here, not reset, and it alone picks the routine; automatic
  // registration has its own item, whose adapter does not look at the key.
  if (OptionKeyWasDown) Manualregister();
  else Doregister();
}
void stacksAutoRegister() { Autoregister(); }
void analyzeSurfacePlot() { Plotsurface(); }
void windowsPasteControl() {
  // One item both opens and closes the control: while Pastecondlog is set the command closes it,
  // otherwise it shows it.
  if (Pastecondlog) Closepastecontrol();
  else Showpastecontrol();
}

}  // namespace

// Each entry ties a menu item to the routine that runs it and, where a last argument is given, to
// the test of whether it can be chosen. Items listed with Doprocessitem share that one function,
// so the work depends on which item was chosen.
ORVANE_COMMAND(Menu::Process, Item::Smooth, Doprocessitem, Processimageopen);
ORVANE_COMMAND(Menu::Process, Item::Sharpen, Doprocessitem, Processimageopen);
ORVANE_COMMAND(Menu::Process, Item::Shadow, Doprocessitem, Processimageopen);
ORVANE_COMMAND(Menu::Process, Item::FindEdges, Doprocessitem, Processimageopen);
ORVANE_COMMAND(Menu::Process, Item::RankFilters, Doprocessitem, Processimageopen);
ORVANE_COMMAND(Menu::Process, Item::Dither, Doprocessitem, Processimageopen);
// Has a test of its own because the kernel size comes from the selection: a 9 x 9 selection gives
// a 9 x 9 Gaussian, and the width has to be odd and at most 99.
ORVANE_COMMAND(Menu::Process, Item::Convolve, Doprocessitem, Gaussianavailable);
// Bypasses Doprocessitem: this item has its own adapter and the hasImage test.
ORVANE_COMMAND(Menu::Process, Item::ImageMath, processImageMath, hasImage);
ORVANE_COMMAND(Menu::Process, Item::EnhanceContrast, Doprocessitem, Processimageopen);
ORVANE_COMMAND(Menu::Process, Item::Equalize, Doprocessitem, Processimageopen);
ORVANE_COMMAND(Menu::Process, Item::UnsharpMask, Doprocessitem, Processimageopen);
ORVANE_COMMAND(Menu::Process, Item::RotatingMask, Doprocessitem, Processimageopen);
ORVANE_COMMAND(Menu::Arithmetic, Item::Add, Doarithmeticitem, Processimageopen);
ORVANE_COMMAND(Menu::Arithmetic, Item::Subtract, Doarithmeticitem, Processimageopen);
ORVANE_COMMAND(Menu::Arithmetic, Item::Multiply, Doarithmeticitem, Processimageopen);
ORVANE_COMMAND(Menu::Arithmetic, Item::Divide, Doarithmeticitem, Processimageopen);
// The constant comes from a dialog that proposes 240; accepting it turns a pixel of 200 into 200 &
// 240 = 192.
ORVANE_COMMAND(Menu::Arithmetic, Item::AND, Doarithmeticitem, Processimageopen);
ORVANE_COMMAND(Menu::Arithmetic, Item::OR, Doarithmeticitem, Processimageopen);
ORVANE_COMMAND(Menu::Arithmetic, Item::XOR, Doarithmeticitem, Processimageopen);
ORVANE_COMMAND(Menu::Arithmetic, Item::Log, Doarithmeticitem, Processimageopen);
// Pixels at or above the threshold level become 255 and the rest 0, so with a level of 100, 99
// turns to 0 and 100 to 255. Erosion, dilation and the skeleton commands work on those two values.
ORVANE_COMMAND(Menu::Binary, Item::MakeBinary, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::Erode, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::Dilate, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::Open, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::Close, Dobinaryitem, Processimageopen);
// This item and the next only store settings for later erosions and dilations, yet carry the same
// test as the items that change pixels.
ORVANE_COMMAND(Menu::Binary, Item::SetCount, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::SetIterations, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::Outline, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::Skeletonize, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::PruneSkeleton, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::DistanceMap, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::UltimatePoints, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Binary, Item::Watershed, Dobinaryitem, Processimageopen);
ORVANE_COMMAND(Menu::Background, Item::Horizontal1D, Dobackgrounditem, Processimageopen);
ORVANE_COMMAND(Menu::Background, Item::Vertical1D, Dobackgrounditem, Processimageopen);
ORVANE_COMMAND(Menu::Background, Item::RollingBall2D, Dobackgrounditem, Processimageopen);
ORVANE_COMMAND(Menu::Background, Item::RemoveStreaks, Dobackgrounditem, Processimageopen);
// No test is given for this item or the next, unlike the four above, so Dobackgrounditem can't
// rely on Processimageopen having passed for them.
ORVANE_COMMAND(Menu::Background, Item::FasterBackgroundSubtraction, Dobackgrounditem);
ORVANE_COMMAND(Menu::Background, Item::SetRadius, Dobackgrounditem);
ORVANE_COMMAND(Menu::Propagate, Item::LUT, Dopropagateitem, Propagateavailable);
ORVANE_COMMAND(Menu::Propagate, Item::SpatialCalibration, Dopropagateitem, Propagateavailable);
ORVANE_COMMAND(Menu::Propagate, Item::DensityCalibration, Dopropagateitem, Propagateavailable);
ORVANE_COMMAND(Menu::Propagate, Item::Selection, Dopropagateitem, Propagateavailable);
ORVANE_COMMAND(Menu::Special, Item::PhotoMode, Dophotomodeitem, Processimageopen);
// The FFT submenu; the two selections need no transform.
ORVANE_COMMAND(Menu::Fft, Item::FFT, Dofftitem, Fftitemavailable);
// FFT leaves a new window in front, and the inverse starts from that front window, so the order in
// which the two are chosen matters.
ORVANE_COMMAND(Menu::Fft, Item::InverseFFT, Dofftitem, Fftitemavailable);
ORVANE_COMMAND(Menu::Fft, Item::RedisplayPowerSpectrum, Dofftitem, Fftitemavailable);
ORVANE_COMMAND(Menu::Fft, Item::SwapQuadrants, Dofftitem, Fftitemavailable);
ORVANE_COMMAND(Menu::Fft, Item::SelectLargestSquare, fftBiggestSquare);
ORVANE_COMMAND(Menu::Fft, Item::SelectLongestLine, fftLongestLine);
ORVANE_COMMAND(Menu::Fft, Item::Autocorrelation, Dofftitem, Fftitemavailable);
ORVANE_COMMAND(Menu::Fft, Item::DiffractionImageToFFT, Dofftitem, Fftitemavailable);
ORVANE_COMMAND(Menu::Fft, Item::DiffractionImageToFFTAndInverse, Dofftitem, Fftitemavailable);
ORVANE_COMMAND(Menu::Analyze, Item::GradientValues, analyzeGradientValues, hasImage);
ORVANE_COMMAND(Menu::Analyze, Item::GradientHistogram, analyzeGradientHistogram, hasImage);
ORVANE_COMMAND(Menu::Analyze, Item::SurfacePlot, analyzeSurfacePlot, hasImage);
ORVANE_COMMAND(Menu::Specialist, Item::MineralPhaseAnalysis, specialistMineralPhase, hasImage);
// Registration and mosaics work across slices, hence hasStack and not the hasImage of the analyses
// above.
ORVANE_COMMAND(Menu::Stacks, Item::Register, stacksRegister, hasStack);
ORVANE_COMMAND(Menu::Stacks, Item::AutoRegister, stacksAutoRegister, hasStack);
ORVANE_COMMAND(Menu::Stacks, Item::MakeMosaic, stacksMakeMosaic, hasStack);
// Carries no image test; its handler looks only at whether the control is already open.
ORVANE_COMMAND(Menu::Windows, Item::ShowPasteControl, windowsPasteControl);
