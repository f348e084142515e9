/*
 * Rescales an image's height calibration by a single ratio. Recalibratez gathers recent step
 * heights from the measurement columns, lets the user choose in a dialog which ones count, and
 * takes the ratio either as typed or as a known height divided by their mean. The ratio stays in
 * the global Calstepratio, from which Applyzcalib repeats the correction on another image without
 * a dialog. Both paths end in scaleSlope, which writes a new straight-line calibration into the
 * image record.
 */
#include "spm/zcalib.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/records.h"
#include "display/titles.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "measure/units.h"
#include "platform/dialogs/dialogs.h"
#include "state/settings.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kZCalibDialog = 2800;
// The ten step check boxes are items 5 to 14, so an item number less kFirstStep is the index into
// steps.
constexpr SInt16 kFirstStep = 5, kMeanItem = 15, kHeightItem = 16, kRatioItem = 17, kUseHeight = 19, kUseRatio = 20,
                 kHelpItem = 22;

// Both ends are shut out, so 0 and 100 fail, and so does a NaN. It tests heights already turned
// into nm as well as the bare ratio.
bool acceptable(double v) { return v > 0 && v < 100; }

// Step heights are held to their limits in one unit, nm, whatever unit the
// image shows its heights in (a 0.3 nm step is 300 pm, 0.0003 µm): heights
// in a unit that is no length keep the limits as they are.
double nmPerUnit(const PicInfo* p) {
  const SInt32 code = Unitcode(Str255(p->ZUnit.view()));
  if (code == kUnitOther || code == kUnitPixel) return 1;
  // For pm the quotient is 0.001, so a step of 300 in the image's unit becomes 0.3 nm.
  return Unitfactor("nm") / Unitfactor(Str255(p->ZUnit.view()));
}

Str255 fixed(double v, int width, int decimals) { return Str255(Fixedtext(v, width, decimals)); }

// The image's Z calibration becomes the straight line with its slope times ratio.
void scaleSlope(PicInfo* p, double ratio) {
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[1] *= ratio;
  // The line reaches zero at grey 255: a new slope of -0.01 gives an intercept of 2.55, the value
  // of grey 0. The slope must be scaled first, as the intercept is worked out from it.
  p->Coefficients[0] = -255.0 * p->Coefficients[1];
  for (int i = 2; i < 6; ++i) p->Coefficients[i] = 0;
  p->ZeroClip = false;
  Nknownvalues = 0;
  // Neither this call nor the next takes p, so p has to be the active image, as it is in both
  // callers, and its coefficients must be complete by now.
  Generatevalues();
  Updatetitlebar();
}

struct Step {
  single height;
  bool include;
};

}  // namespace

void Recalibratez() {
  if (Isnotimage()) return;
  PicInfo* p = Info;
  if (Mcount == 0) {
    Putmessage("Recalibration of the Z axis requires measurements of step heights.");
    return;
  }
  // Heights are held to their limits in nm, whatever unit the image shows.
  const double toNm = nmPerUnit(p);
  std::vector<Step> steps;
  // The newest measurements come first: with 14 usable rows, rows 14 down to 5 are listed.
  for (SInt32 i = Mcount; i >= 1 && steps.size() < 10; --i) {
    if (size_t(i) >= User3.size() || size_t(i) >= User4.size()) continue;
    // Steps of 0.01 nm or less, negative ones included, are left out. A row marked as not flat is
    // still listed, but starts unchecked.
    if (User3[size_t(i)] * toNm > 0.01 && User4[size_t(i)] != 0.0f)
      steps.push_back({User3[size_t(i)], !(size_t(i) < User6.size() && User6[size_t(i)].view() == "* NOT FLAT *")});
  }
  if (steps.empty()) {
    Messagestr = "To calibrate the Z scale requires at least one measurement of a step height.";
    Putmessage(Messagestr);
    return;
  }
  // With no step included the mean is 0, which fails the height test and so keeps OK disabled.
  auto mean = [&]() {
    double s = 0;
    int n = 0;
    for (const Step& st : steps)
      if (st.include) s += st.height, ++n;
    return n ? s / n : 0.0;
  };
  Displaydialog(kZCalibDialog);
  if (!Dlogref) return;
  const Str255 unit(p->ZUnit.view());
  for (SInt16 k = 0; k < 10; ++k) {
    const SInt16 item = SInt16(kFirstStep + k);
    if (size_t(k) < steps.size()) {
      Setdialogcontroltitle(item, fixed(steps[size_t(k)].height, 6, 2) + " " + unit);
      Setdialogcontrol(item, steps[size_t(k)].include ? 1 : 0);
    } else {
      Setdialogcontroltitle(item, "   \xD1");  // an em dash
      Setdialogcontrol(item, 0);
      Disabledialogcontrol(item);
    }
  }
  auto height = [&](double v) { return acceptable(v * toNm); };
  double m = mean();
  // Static texts have no handle: their text is set and the dialog drawn again.
  auto showMean = [&]() {
    SetItemText(Dlogref, kMeanItem, fixed(m, 5, 2));
    DrawDialog(Dlogref);
  };
  SetItemText(Dlogref, 21, unit);
  showMean();
  Calstepheight = single(m);
  Setdialogreal(kHeightItem, Calstepheight, 4, 2);
  Setdialogreal(kRatioItem, Calstepratio, 4, 2);
  auto showRadios = [&]() {
    Setdialogcontrol(kUseHeight, UseCalibHeight ? 1 : 0);
    Setdialogcontrol(kUseRatio, UseCalibHeight ? 0 : 1);
  };
  showRadios();
  Selectalldialogitemtext(UseCalibHeight ? kHeightItem : kRatioItem);
  do {
    // The quantity not being entered follows from the other: a mean of 0.3 and a known height of
    // 0.25 give a ratio of about 0.83. The 9.99 stands in when the input is out of range, which
    // also avoids dividing by a zero mean.
    if (UseCalibHeight) {
      Calstepratio = height(m) ? single(Calstepheight / m) : 9.99f;
      Setdialogreal(kRatioItem, Calstepratio, 4, 2);
    } else {
      Calstepheight = acceptable(Calstepratio) ? single(Calstepratio * m) : 9.99f;
      Setdialogreal(kHeightItem, Calstepheight, 4, 2);
    }
    if (height(m) && height(Calstepheight) && acceptable(Calstepratio)) Enabledialogcontrol(1);
    else Disabledialogcontrol(1);
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit >= kFirstStep && Itemhit < kFirstStep + 10 && size_t(Itemhit - kFirstStep) < steps.size()) {
      Step& st = steps[size_t(Itemhit - kFirstStep)];
      st.include = !st.include;
      Setdialogcontrol(Itemhit, st.include ? 1 : 0);
      m = mean();
      showMean();
    } else if (Itemhit == kHeightItem) {
      Calstepheight = single(Getdreal(Dlogref, kHeightItem));
    } else if (Itemhit == kRatioItem) {
      Calstepratio = single(Getdreal(Dlogref, kRatioItem));
    } else if (Itemhit == kUseHeight || Itemhit == kUseRatio) {
      UseCalibHeight = !UseCalibHeight;
      showRadios();
      Selectalldialogitemtext(UseCalibHeight ? kHeightItem : kRatioItem);
    } else if (Itemhit == kHelpItem) {
      Dohelpbutton();
    }
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();
  if (Itemhit == 2) return;
  // OK is enabled only for an acceptable mean, so the quotient is finite.
  const double ratio = UseCalibHeight ? Calstepheight / m : Calstepratio;
  scaleSlope(p, ratio);
  Sessionlog(Str255("Recalibrate Z  x") + fixed(ratio, 5, 3));
}

void Applyzcalib() {
  if (Isnotimage()) return;
  // A ratio this close to 1 leaves the image untouched, so its existing calibration function is
  // not replaced by a straight line for nothing.
  if (std::fabs(double(Calstepratio) - 1.0) < 0.001) return;
  scaleSlope(Info, Calstepratio);
  Showmessage(Str255("Z scale recalibrated\rCalibration ratio:   x ") + fixed(Calstepratio, 4, 2));
  Sessionlog(Str255("Apply Z Recal  x") + fixed(Calstepratio, 5, 3));
}
