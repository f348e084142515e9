// The menu state of process's items that follows the front window, the
// current image and the modifier keys: the filters, the FFT menu, the
// gradients, mineral phases, and registration and mosaics of a stack (steps of
// shell/menuitemstate.h).
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "plots/plotwindow.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"
#include "text/textwindows.h"

namespace {

using namespace Menu;

constexpr Fft::Item kFftItems[] = {Fft::FFT,          Fft::InverseFFT,      Fft::RedisplayPowerSpectrum,
                                   Fft::SwapQuadrants, Fft::SelectLargestSquare, Fft::SelectLongestLine,
                                   Fft::Autocorrelation, Fft::DiffractionImageToFFT,
                                   Fft::DiffractionImageToFFTAndInverse};

const Optiontext kTexts[] = {
    {Analyze::GradientValues, "Gradient Values...", nullptr, "Gradient Values", nullptr},
    {Analyze::GradientHistogram, "Gradient Histogram...", nullptr, "Gradient Histogram", nullptr},
    {Process::Smooth, "Smooth", "Smooth Less", "Smooth More", nullptr},
    {Process::FindEdges, "Find Edges", nullptr, "Find Edges (5x5)", nullptr},
    {Process::UnsharpMask, "Unsharp Mask", "Unsharp Mask  15x15", "Unsharp Mask  7x7", "Unsharp Mask  31x31"},
    {Process::RotatingMask, "Rotating Mask", "Rotating Mask  15x15", "Rotating Mask  7x7", "Rotating Mask  31x31"},
    {Fft::FFT, "FFT", nullptr, "FFT and Show Phase", nullptr},
    {Stacks::Register, "Register...", nullptr, "Register XY only", nullptr},
    {Stacks::MakeMosaic, "Make Mosaic...", nullptr, "Make Mosaic", nullptr},
};

void imageInFront() {
  const PicInfo* p = Info;
  const StackInfo* s = p->StackInfo;
  Enableitems({Process::UnsharpMask, Process::RotatingMask});
  Enableitems({Fft::FFT, Fft::SelectLargestSquare, Fft::SelectLongestLine, Fft::Autocorrelation,
               Fft::DiffractionImageToFFT, Fft::DiffractionImageToFFTAndInverse});
  // A spectrum, not the result of an inverse.
  Enableitems({Fft::InverseFFT, Fft::RedisplayPowerSpectrum, Fft::SwapQuadrants}, p->isFFT && p->RealData);
  Enableitems({Analyze::GradientValues, Analyze::GradientHistogram});
  Enableitem(Specialist::MineralPhaseAnalysis);
  Enableitems({Stacks::AutoRegister, Stacks::MakeMosaic}, s && s->nSlices >= 2);
  Setitemkey(Fft::InverseFFT, p->isFFT ? 'I' : 0);
}

}  // namespace

void Updateprocessitems() {
  Enableitems({Process::UnsharpMask, Process::RotatingMask}, false);
  for (Fft::Item i : kFftItems) Enableitem(i, false);
  Enableitems({Analyze::GradientValues, Analyze::GradientHistogram}, false);
  Enableitem(Specialist::MineralPhaseAnalysis, false);
  Enableitems({Stacks::AutoRegister, Stacks::MakeMosaic}, false);
  if (Zoominfront()) return;
  if (Imageinfront()) imageInFront();
  const SInt16 front = Frontwindowkind();
  // The profile's plots take its FFT and autocorrelation again.
  if (front == kPlotWindowKind || front == kFftPlotWindowKind || front == kAcPlotWindowKind)
    Enableitems({Fft::FFT, Fft::RedisplayPowerSpectrum, Fft::Autocorrelation});
  Setitemkey(Fft::FFT, front == kTextWindowKind ? 0 : 'F');  // F is Find in a text window
  Setoptionitemtexts(kTexts);
}
ORVANE_MENU_UPDATE(Updateprocessitems);
