// Average Frames: the selection of the Camera window replaced by the average,
// or the rescaled sum, of successive frames.
#include <algorithm>
#include <limits>
#include <new>
#include <tuple>
#include <vector>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/titles.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "platform/events/events.h"
#include "state/settings.h"
#include "display/stackservices.h"
#include "stacks/video/capture.h"

namespace {

// Redraws all five boxes together, since one click can change several of these settings.
void showboxes(DialogPtr d) {
  Setdlogitem(d, 9, VideoRateAveraging);
  Setdlogitem(d, 10, SumFrames);
  Setdlogitem(d, 11, ShowIntegratedValues);
  Setdlogitem(d, 12, FixIntegrationScale);
  Setdlogitem(d, 15, IntegrateOnChip);
}

}  // namespace

// Returns true only if the dialog was accepted and the chosen settings suit the Framegrabber in
// use. The settings are globals that change as the user clicks, and a refusal after OK switches
// off just the setting refused.
bool Doaveragingoptions() {
  // ShowIntegratedValues and FixIntegrationScale need SumFrames; the clicks below keep this rule.
  // Clearing them before the copy is taken means Cancel does not bring them back.
  if (!SumFrames) {
    ShowIntegratedValues = false;
    FixIntegrationScale = false;
  }
  DialogPtr d = Getgreydialog(kAverageOptionsDialog);
  if (!d) return false;
  // Cancel puts back every setting the clicks and typing changed.
  const auto kept = std::make_tuple(FramesToAverage, VideoRateAveraging, SumFrames, ShowIntegratedValues,
                                    FixIntegrationScale, Integrationmin, Integrationmax, IntegrateOnChip);
  Setdnum(d, 8, FramesToAverage);
  Setdnum(d, 13, Integrationmin);
  Setdnum(d, 14, Integrationmax);
  showboxes(d);
  SelectDialogItemText(d, 8, 0, 32767);
  // Whatever needs a sum calls this, which also ends on-chip integration, as the two exclude each
  // other.
  auto sumson = [] {
    SumFrames = true;
    IntegrateOnChip = false;
  };
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 8: FramesToAverage = Getdnum(d, 8); break;
      case 9:
        VideoRateAveraging = !VideoRateAveraging;
        if (VideoRateAveraging) IntegrateOnChip = false;
        break;
      case 10:
        SumFrames = !SumFrames;
        if (SumFrames) {
          IntegrateOnChip = false;
        } else {
          FixIntegrationScale = false;
          ShowIntegratedValues = false;
        }
        break;
      case 11:
        ShowIntegratedValues = !ShowIntegratedValues;
        if (ShowIntegratedValues) sumson();
        break;
      case 12:
        FixIntegrationScale = !FixIntegrationScale;
        if (FixIntegrationScale) sumson();
        break;
      case 13:
      case 14:
        if (Itemhit == 13) Integrationmin = Getdnum(d, 13);
        else Integrationmax = Getdnum(d, 14);
        // Typing either limit implies a sum with a fixed scale, so both boxes go on by themselves.
        sumson();
        FixIntegrationScale = true;
        break;
      case 15:
        IntegrateOnChip = !IntegrateOnChip;
        if (IntegrateOnChip) {
          SumFrames = false;
          VideoRateAveraging = false;
          FixIntegrationScale = false;
          ShowIntegratedValues = false;
        }
        break;
      default: break;
    }
    showboxes(d);
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  const bool cancelled = Itemhit == 2;
  if (cancelled)
    std::tie(FramesToAverage, VideoRateAveraging, SumFrames, ShowIntegratedValues, FixIntegrationScale, Integrationmin,
             Integrationmax, IntegrateOnChip) = kept;
  // These bounds apply after Cancel too, so a stored frame count of 1 becomes 2 either way.
  if (FramesToAverage < 2) FramesToAverage = 2;
  if (Integrationmin < 0) Integrationmin = 0;
  if (Integrationmax > 32767) Integrationmax = 32767;
  if (cancelled) return false;
  // The card-only settings: this program drives no frame-grabber card.
  if (VideoRateAveraging && Framegrabber != 1 && Framegrabber != 2) {
    VideoRateAveraging = false;
    Puterror("Video rate averaging or summation requires a Scion LG-3 or a Scion AG-5.");
    return false;
  }
  if (IntegrateOnChip && (Framegrabber < 1 || Framegrabber > 3)) {
    IntegrateOnChip = false;
    Puterror("On-chip integration requires a Scion frame grabber.");
    return false;
  }
  return true;
}

// Adds up FramesToAverage frames over the selection, or over the whole window if there is none,
// then writes the result into the same pixels. The sums stay in a separate buffer until the last
// frame is in, so Command-period stops before any averaged pixel is written.
void Averageframes() {
  PicInfo* p = Info;
  if (!Iscamerawindow(p)) {
    Puterror("You must have an active Camera window (created using Start Capturing) in order to average frames.");
    Abortmacro();
    return;
  }
  if (p->RoiShowing && (Notrectangular() || Notinbounds())) return;
  if (!OptionKeyWasDown && !Macro && !Doaveragingoptions()) return;
  PicInfo* blank = BlankFieldInfo;
  // BlankFieldInfo is nil only while Stopdigitizing runs. It must be put back, because the
  // flat-field correction at the end tests it.
  BlankFieldInfo = nullptr;
  Stopdigitizing();
  BlankFieldInfo = blank;
  OptionKeyWasDown = false;
  // The Option key and macros skip the dialog and with it these checks, so they are repeated here.
  if (Framegrabber != 1 && Framegrabber != 2) VideoRateAveraging = false;
  if (Framegrabber < 1 || Framegrabber > 3) IntegrateOnChip = false;
  if (FramesToAverage < 2) FramesToAverage = 2;
  Showwatch();
  Showtriggermessage();
  // A selection made here is removed again on every later way out; one made by the user stays.
  const bool madeSelection = !p->RoiShowing;
  if (madeSelection) Selectall(true);
  Whattoundo = 0;
  ContinuousHistogram = false;
  Drawlabels("Frame:", "Total:", "");
  const Rect r = p->RoiRect;
  const SInt32 w = r.right - r.left, h = r.bottom - r.top;
  auto endselection = [&] {
    if (madeSelection) Killroi();
  };
  // The sums are 32-bit: 16-bit ones overflow past 128 bright frames.
  std::vector<SInt32> sums;
  try {
    // Four bytes a pixel: a 640 x 480 selection needs 1200 Kb.
    sums.assign(size_t(w) * size_t(h), 0);
  } catch (const std::bad_alloc&) {
    Puterror(Str255("There is not enough memory to average the frames. It needs ") +
             Long2str(SInt32(std::min<SInt64>(SInt64(w) * h * 4 / 1024, std::numeric_limits<SInt32>::max()))) +
             " Kb.");
    endselection();
    return;
  }
  p->Title = "Camera";
  Updatetitlebar();
  const SInt32 start = SInt32(TickCount());
  const SInt32 n = FramesToAverage;
  for (SInt32 i = 1; i <= n; ++i) {
    Show2values(i, n);
    Getframe();
    // Info is set again for each frame, so that Copyoffscreen runs with the Camera window as the
    // current picture.
    Info = p;
    Copyoffscreen(r, r);
    for (SInt32 y = 0; y < h; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(r.top + y) * p->RowBytes + r.left;
      SInt32* s = sums.data() + size_t(y) * size_t(w);
      for (SInt32 x = 0; x < w; ++x) s[x] += row[x];
    }
    if (Commandperiod()) {
      Beep();
      endselection();
      Updatepicwindow();
      return;
    }
  }
  SInt64 lo = 2000000000, hi = 0;
  for (SInt32 v : sums) {
    lo = std::min<SInt64>(lo, v);
    hi = std::max<SInt64>(hi, v);
  }
  // Keeps the true extremes, which the message shows in brackets beside a fixed scale.
  const SInt64 dataLo = lo, dataHi = hi;
  if (SumFrames && FixIntegrationScale) {
    lo = Integrationmin;
    hi = Integrationmax;
  }
  // Equal limits would divide by zero in the rescaling; a plain average does not use them.
  if (SumFrames && hi - lo == 0) {
    Beep();
    endselection();
    Updatepicwindow();
    return;
  }
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(r.top + y) * p->RowBytes + r.left;
    const SInt32* s = sums.data() + size_t(y) * size_t(w);
    for (SInt32 x = 0; x < w; ++x) {
      if (!SumFrames) {
        // The division drops the fraction: 10 and 11 over two frames give 21 / 2 = 10.
        row[x] = UInt8(s[x] / n);
      } else {
        // Maps lo to 1 and hi to 254. With lo = 1000 and hi = 3530, a sum of 2265 gives 1265 * 253
        // / 2530 + 1 = 127. Under a fixed scale sums can lie outside the limits, hence the clamp
        // to a byte.
        const SInt64 v = (SInt64(s[x]) - lo) * 253 / (hi - lo) + 1;
        row[x] = UInt8(std::clamp<SInt64>(v, 0, 255));
      }
    }
  }
  // TickCount runs at 60 ticks a second.
  const double seconds = (SInt32(TickCount()) - start) / 60.0;
  Str255 text = Long2str(n) + " frames\r";
  if (SumFrames) {
    if (FixIntegrationScale) {
      text += Str255("min=") + Long2str(SInt32(lo)) + " (" + Long2str(SInt32(dataLo)) + ")\r";
      text += Str255("max=") + Long2str(SInt32(hi)) + " (" + Long2str(SInt32(dataHi)) + ")\r";
    } else {
      text += Str255("min=") + Long2str(SInt32(lo)) + "\r" + "max=" + Long2str(SInt32(hi)) + "\r";
    }
  }
  text += Realtostring(seconds, 1, 2) + " seconds\r";
  Showframerate(text, start, n);
  Updatepicwindow();
  endselection();
  if (BlankFieldInfo) Flatfieldcorrect();
  if (SumFrames && ShowIntegratedValues) {
    // The inverse of the scaling above, so that readouts give sums again. For limits 1000 and
    // 3530, b is 10 and the constant 990: pixel 1 reads 1000 and pixel 254 reads 3530.
    const double b = double(hi - lo) / 253.0;
    p->DensityFunction = 0;  // a straight line
    p->NCoefficients = 2;
    p->Coefficients[0] = double(lo) - b;
    p->Coefficients[1] = b;
    p->ZeroClip = false;
    Nknownvalues = 0;
    Updatetitlebar();
    if (Macro) Generatevalues();
  } else if (SumFrames) {
    // Rescaled sums no longer fit an earlier calibration. A plain average stays on the old grey
    // scale and keeps it.
    Removedensitycalibration();
  }
}
