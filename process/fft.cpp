/*
 * Transforms the current image to and from the frequency domain and builds filtering, correlation
 * and line-profile spectra on that. Most commands work on the global Info, which a forward
 * transform of a plain image switches to a new window, so the code reads Info again after such a
 * call. The coefficients in RealData keep their origin in the corner while the displayed spectrum
 * has it in the centre, hence the quadrant swaps. Dofft is the common path: the pass filters paint
 * the display and then call it for a masked inverse, and the image autocorrelation calls it
 * forward, multiplies, and calls it back. Settings such as Passfilterkind, Currentmathop and
 * Swapbeforefilling travel through globals that are set just before a call and reset after it.
 */
#include "process/fft.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/numbers.h"
#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/titles.h"
#include "display/undo.h"
#include "measure/units.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "plots/histogram.h"
#include "plots/lineprofiles.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"
#include "process/filter.h"
#include "process/hartley.h"
#include "process/processing.h"
#include "process/realimage.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// The lower limit of 4 is needed as well, because Ispowerof2 is also true for 0, 1 and negative
// numbers.
bool squarepowerof2(const PicInfo* p) {
  return p->ImageWidth == p->ImageHeight && p->ImageWidth >= 4 && Ispowerof2(p->ImageWidth);
}

// Kind 2: the painted areas made into a mask (black passes; white, when
// there is no black, is removed), its edges softened. False when nothing
// was painted, so nothing is masked.
bool preparemask() {
  Getrecthistogram();
  // A freshly drawn spectrum uses only levels 1 to 254, so a pixel of 0 or 255 can be taken as
  // paint.
  if (Histogram[0] == 0 && Histogram[255] == 0) return false;
  // With black present, everything below 255 becomes 0 and only the black areas pass; white paint
  // then counts the same as unpainted. With white alone, 1 to 255 become 255 and only the white
  // areas are removed.
  if (Histogram[255] > 0) Changevalues(0, 254, 0);
  else Changevalues(1, 255, 255);
  for (SInt16 pass = 0; pass < 3; ++pass) Filter(kSmoothMore, pass);
  Updatepicwindow();
  return true;
}

// Every coefficient weighted by the displayed pixel over it (255 keeps it,
// 0 removes it), the display first brought into the coefficients' layout.
void applymask(PicInfo* p) {
  // This changes the displayed pixels and not the coefficients. The display needs no swap back
  // here, since Dofft redraws it after the inverse unless that was aborted.
  Swapimagequadrants();
  const SInt32 n = p->ImageWidth;
  for (SInt32 y = 0; y < n; ++y) {
    const UInt8* v = Planeof(p).row(y);
    // Widened to 64 bits before the multiplication, so the row offset cannot overflow.
    single* r = p->RealData + SInt64(y) * n;
    for (SInt32 x = 0; x < n; ++x) r[x] = r[x] * single(v[x]) / 255.0f;
  }
}

// Shared by the three filters, which differ in Passfilterkind, the log line and the background
// colour. The mask itself is read from the display by preparemask during Dofft(2).
void passfilter(SInt32 kind, const char* log) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->isFFT || !p->RealData) {
    Putmessage("Real frequency domain image required.");
    return;
  }
  if (Noselection()) return;
  // Set before the inverse, whose window title takes its filter suffix from it.
  Passfilterkind = kind;
  // These are the two levels preparemask looks for: 0 marks what is removed, 255 what passes.
  Setbackgroundcolor(kind == 1 ? 0 : 255);
  Dooperation(3);
  // Without a selection showing, Dofft picks the biggest square afresh and does not take the
  // filter's shape for the area to transform.
  p->RoiShowing = false;
  Sessionlog(log);
  Dofft(2);
  // The background colour is 0 on leaving for each kind; kind 1 has set it already.
  if (kind != 1) Setbackgroundcolor(0);
  Passfilterkind = 0;
}

void passfilterat(SInt32 radius, void (*filter)()) {
  if (Info == NoInfo) return;
  const SInt32 c = Info->ImageWidth / 2;
  const PicInfo* before = Info;
  Dofft(0);
  PicInfo* p = Info;
  // A refused transform leaves Info on the same plain image. The same window is accepted only with
  // RealData, when the transform ran in place.
  if (p == NoInfo || !p->isFFT || (p == before && !p->RealData)) return;
  p->RoiType = 2;
  // A square of side 2 x radius about the zero frequency: radius 10 in a 256 image spans 118 to
  // 138.
  p->RoiRect = MakeRect(SInt16(c - radius), SInt16(c - radius), SInt16(c + radius), SInt16(c + radius));
  Makeregion();
  p->RoiShowing = true;
  filter();
}

// The pixels of 0..127 and of 128..255 over the whole image.
void lightanddark(const PicInfo* p, SInt64& dark, SInt64& light) {
  dark = light = 0;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    const UInt8* r = Planeof(p).row(y);
    // The conditional yields the counter itself, so the addition goes straight into dark or light.
    for (SInt32 x = 0; x < p->ImageWidth; ++x) (r[x] < 128 ? dark : light) += 1;
  }
}

// Plotwindow is tested first, so that no plot and no active window do not compare as equal.
bool plotinfront() { return Plotwindow && Activewindow() == Plotwindow; }
bool profileplotinfront() { return Isprofileplotwindow(Activewindow()); }
bool lineshown() { return Info != NoInfo && Info->RoiShowing && Info->RoiType == kRoiStraightLine; }

}  // namespace

// Runs in stages: settle the square, choose the array (in place for a real image, a new window for
// a plain one), transform, redraw. An inverse is possible only in place. The trig tables made on
// the way are released at the end.
void Dofft(SInt32 kind) {
  if (Info == NoInfo || Isnotimage()) return;
  Fftshowmeter = Selectionbiggerthan(250);
  OrigInfo = Info;
  // A kind left over from a filter would otherwise end up in later titles.
  if (kind == 0) Passfilterkind = 0;
  // A selection of a suitable size is kept; anything else is replaced, so a 300 x 200 image gives
  // its centred 128 x 128 square.
  if (!Info->RoiShowing || !Checkpowerof2size()) {
    Selectbiggestsquare();
    Updatepicwindow();
  }
  if (!Powerof2size()) return;
  const SInt32 start = SInt32(TickCount());
  if (Info->RealData) {
    // In place the array is the whole image: it must be the square itself.
    if (!squarepowerof2(Info)) {
      Putmessage("A square, power-of-two-size image or selection (128x128, 256x256, ...) is required.");
      Abortmacro();
      return;
    }
    Killroi();
    // Besides the title this sets isFFT: true for a forward transform, false for an inverse.
    Setfftwindowname(kind != 0);
  } else if (kind != 0) {
    Puterror("A real image is required to do an inverse transform.");
    Abortmacro();
    return;
  } else {
    // Only diffraction patterns are swapped while the array is filled.
    Swapbeforefilling = false;
    if (!Makefftwindow()) {
      Abortmacro();
      return;
    }
  }
  // Read again, since Makefftwindow has made the new window current.
  PicInfo* p = Info;
  Showwatch();
  const SInt32 n = p->ImageWidth;
  if (!Maketrigtables(n)) return;
  Fftaborted = false;
  if (kind != 0) {
    // Kind 3 skips preparemask and uses the levels as displayed. Kind 2 without paint, and kind 1,
    // invert the coefficients unweighted.
    if (kind == 3 || (kind == 2 && preparemask())) applymask(p);
    Fht2d(p->RealData, true, n);
    // After an abort the array is only partly transformed, so it is not displayed.
    if (!Fftaborted) Scalerealimage(p->RealData);
  } else {
    Fht2d(p->RealData, false, n);
    if (!Fftaborted) Displaypowerspectrum(p->RealData);
  }
  if (Fftaborted && Fftshowmeter) Updatemeter(-1, "Hide");
  if (kind != 0) Checkunits();
  p->Changes = true;
  Updatepicwindow();
  if (!DoingMosaic) Showtime(start, kind != 0 ? "Inverse FFT" : "FFT", MakeRect(0, 0, SInt16(n), SInt16(n)));
  Updatewindowsmenuitem();
  Releasetrigtables();
}

void Highpassfilter() { passfilter(1, "High-Pass Filter"); }
void Lowpassfilter() { passfilter(2, "Low-Pass Filter"); }
void Bandpassfilter() { passfilter(3, "Band-Pass Filter"); }
void Lowpassfftat(SInt32 radius) { passfilterat(radius, Lowpassfilter); }
void Highpassfftat(SInt32 radius) { passfilterat(radius, Highpassfilter); }

void Redisplaypowerspectrum() {
  if (Info == NoInfo) return;
  Killroi();
  if (!Powerof2size()) return;
  PicInfo* p = Info;
  if (p->isFFT && p->RealData && squarepowerof2(p)) {
    Displaypowerspectrum(p->RealData);
    Updatepicwindow();
  } else {
    Puterror("Real frequency domain image required.");
  }
}

void Doswapquadrants() {
  if (Info == NoInfo) return;
  Killroi();
  if (!Powerof2size()) return;
  // Has to come before the swap, to keep the pixels that undo brings back.
  Setupundo("Swap Quads");
  Whattoundo = 1;
  Swapimagequadrants();
  Info->Changes = true;
  Updatepicwindow();
}

void Makeleedintofft() {
  if (Info == NoInfo || Isnotimage()) return;
  PicInfo* start = Info;
  // Checked before anything is copied, so that a refusal leaves no window behind.
  if (start->RealData) {
    // Only the start of the title counts: "Inverse FFT 2" gets the second message.
    Putmessage(start->Title.view().substr(0, 4) == "FFT " ? "This image is already an FFT."
                                                          : "This image is a real image, not a LEED pattern.");
    return;
  }
  if (!squarepowerof2(start)) {
    Selectbiggestsquare();
    // Without a selection the side is 0 and falls under the refusal below. A selected square of 16
    // is refused too, while a whole 16 x 16 image never comes here.
    const SInt32 side = start->RoiShowing ? start->RoiRect.right - start->RoiRect.left : 0;
    if (side <= 16) {
      Putmessage("A square, power-of-two-size image (128x128, 256x256, ...) is required to make an FFT.");
      return;
    }
    const std::string s = std::to_string(side);
    Str255 title = Str255(start->Title) + " " + s.c_str() + "x" + s.c_str();
    Truncatestring(title, MaxTitle);
    // The square is copied to a window of its own, which the steps below then work on.
    if (!Duplicate(title, false)) return;
  } else {
    Killroi();
  }
  SInt64 dark = 0, light = 0;
  lightanddark(Info, dark, light);
  if (light > dark) Invertlut();
  // Makes the fill put the pattern's centre at the origin of the array, where the inverse expects
  // the zero frequency. It is cleared right after the call, whether or not that succeeded, so that
  // the next ordinary FFT is not swapped.
  Swapbeforefilling = true;
  const bool made = Makefftwindow();
  Swapbeforefilling = false;
  if (made) {
    // Only the display is swapped, so the pattern looks as it did before.
    Swapimagequadrants();
    Updatepicwindow();
  }
}

void Doifftofleed() {
  if (Info == NoInfo || Isnotimage()) return;
  if (!Info->isFFT) {
    Makeleedintofft();
    // The conversion may have been refused, and then there is nothing to invert.
    if (Info == NoInfo || !Info->isFFT) return;
  }
  Dofft(1);
  // The inverse has its origin in the corner; this shows it in the centre.
  Swapimagequadrants();
  Updatepicwindow();
}

void Dofftofprofile() {
  // With a plot of the profile in front, the profile stays as it was taken.
  if (!plotinfront() && !Isprofileplotwindow(Activewindow())) {
    if (!lineshown()) return;
    Plotlineprofile();
  }
  SInt32 n = Plotcount;
  if (!Ispowerof2(n)) {
    Showmessage(Str255("Line selection = ") + std::to_string(n).c_str());
    // The nearest power of two by logarithm: 258 gives k = 8 and m = 256, two points off and
    // accepted; 250 also gives 256 but is six off and refused. The floor of 1 keeps the logarithm
    // defined.
    const SInt32 k = Roundaway(std::log(double(std::max<SInt32>(n, 1))) / std::log(2.0));
    const SInt32 m = Roundaway(std::exp(k * std::log(2.0)));
    if (std::abs(n - m) > 2 || m > kMaxPlotPoints) {
      Putmessage("A power-of-two length selection is required for FFTs of line profiles.");
      return;
    }
    // Lengthened, the profile repeats its last value (what follows in the buffer is not the profile's).
    for (SInt32 i = n; i < m; ++i) Plotdata[size_t(i)] = Plotdata[size_t(std::max<SInt32>(n - 1, 0))];
    // A longer profile is simply cut, so 258 points lose their last two.
    Plotcount = n = m;
  }
  // Lengths 0, 1 and 2 pass as powers of two and are stopped here.
  if (n < 4) {
    Putmessage("Sequence Length must be >= 4.");
    return;
  }
  Startticks = SInt32(TickCount());
  // The transform overwrites its input, so it gets a copy and the plotted profile stays.
  std::vector<single> h(Plotdata.begin(), Plotdata.begin() + n);
  Fht(h.data(), false, n);
  Fftplotcount = n / 4;
  for (SInt32 f = 0; f < n; ++f) {
    // The power at f combines a coefficient with its mirror at n - f; the remainder pairs f = 0
    // with itself.
    const single a = h[size_t(f)], b = h[size_t((n - f) % n)];
    Fftplotdata[size_t(f)] = (a * a + b * b) / 2;
  }
  single most = -1e13f;
  // The three lowest frequencies are left out of the scale, so they may exceed 1. With n below 16
  // nothing is compared, most stays negative and the division is skipped.
  for (SInt32 f = 3; f < Fftplotcount; ++f) most = std::max(most, Fftplotdata[size_t(f)]);
  if (most > 0)
    for (SInt32 f = 0; f < n; ++f) Fftplotdata[size_t(f)] /= most;
  Actualfftplotmin = 0;
  Actualfftplotmax = 1;
  Setupfftplot();
  Showtime(Startticks, "FFT of Profile", MakeRect(0, 0, SInt16(Fftplotcount), 2));
}

void Doautocorrprofile() {
  if (!plotinfront() && !Isprofileplotwindow(Activewindow())) {
    if (!lineshown()) return;
    Plotlineprofile();
  }
  // Refreshes the profile's FFT plot when it is already open.
  if (Isprofileplotwindow(Profilefftwindow) && Ispowerof2(Plotcount)) Dofftofprofile();
  Startticks = SInt32(TickCount());
  const SInt32 n = std::clamp<SInt32>(Plotcount, 0, kMaxPlotPoints);
  const double lo = Actualplotmin, hi = Actualplotmax;
  // A flat profile is alike at every shift: its normalised values are all 1.
  for (SInt32 i = 0; i < n; ++i) Avgplotdata[size_t(i)] = hi != lo ? single((Plotdata[size_t(i)] - lo) / (hi - lo)) : 1.0f;
  // Shifts wrap round, so r and n - r give the same sum and half of them are enough.
  Acplotcount = n / 2;
  for (SInt32 r = 0; r < Acplotcount; ++r) {
    double sum = 0;
    // For 1 0 0 0 1 0 0 0 shift 0 sums to 2 and shift 2 to 0.
    for (SInt32 i = 0; i < n; ++i) sum += double(Avgplotdata[size_t((i + r) % n)]) * Avgplotdata[size_t(i)];
    Acplotdata[size_t(r)] = single(sum);
  }
  if (Acplotcount > 0 && Acplotdata[0] != 0) {
    // Element 0 is the divisor, so it is set to 1 only after this loop.
    for (SInt32 r = 1; r < Acplotcount; ++r) Acplotdata[size_t(r)] /= Acplotdata[0];
    Acplotdata[0] = 1;
  }
  Actualacplotmin = 1e13;
  Actualacplotmax = -1e13;
  // Shift 0 is 1 by construction and is left out of the plot's range.
  for (SInt32 r = 1; r < Acplotcount; ++r) {
    Actualacplotmin = std::min(Actualacplotmin, double(Acplotdata[size_t(r)]));
    Actualacplotmax = std::max(Actualacplotmax, double(Acplotdata[size_t(r)]));
  }
  Setupacplot();
  Showtime(Startticks, "Autocorrelation", MakeRect(0, 0, SInt16(n), 1));
}

void Fftproduct(const single* a, const single* b, single* out, SInt32 n, SInt32 op) {
  // In place (out being a or b) every coefficient still needs its mirror's old value.
  std::vector<single> keep;
  // One copy serves both inputs when a, b and out are all the same array.
  if (out == a || out == b) keep.assign(out, out + SInt64(n) * n);
  if (out == a) a = keep.data();
  if (out == b) b = keep.data();
  if (op != 2 && op != 3 && op != 9) return;
  // Each worker writes only its own rows but reads mirrored rows anywhere in a and b, which is why
  // these must not change meanwhile.
  Parallelfor(n, Fftworkers(n), [&](SInt64 first, SInt64 last, SInt32) {
    for (SInt64 r = first; r < last; ++r) {
      const SInt64 rm = (n - r) % n;
      for (SInt32 c = 0; c < n; ++c) {
        const SInt32 cm = (n - c) % n;
        const single av = a[r * n + c], am = a[rm * n + cm], bv = b[r * n + c], bm = b[rm * n + cm];
        // The even and odd parts of b. With bv = 3, bm = 1, av = 5 and am = 4, e is 2 and o is 1:
        // multiplying gives 10 + 4 = 14, the conjugate product 10 - 4 = 6.
        const single e = (bv + bm) / 2, o = (bv - bm) / 2;
        single v;
        if (op == 2) {
          v = e * av + o * am;
        } else if (op == 9) {
          v = e * av - o * am;
        } else {
          single d = bv * bv + bm * bm;
          // Keeps the division defined where b has no power; with both values 0 the result is 0.
          if (d < 1e-20f) d = 1e-20f;
          // The halves cancel against d, which is twice the power of b: with the numbers above (4
          // x 5 - 2 x 4) / 10 = 1.2, that is 6 / 5.
          v = ((bv + bm) * av - (bv - bm) * am) / d;
        }
        out[r * n + c] = v;
      }
    }
  });
}

void Dofftmath(PicInfo* A, PicInfo* B, PicInfo* R) {
  if (!A || !B || !R || !A->RealData || !B->RealData || !R->RealData) return;
  const SInt32 n = A->ImageWidth;
  // The three images must be squares of one size, as the product indexes them all with the same n.
  if (B->ImageWidth != n || R->ImageWidth != n || A->ImageHeight != n || B->ImageHeight != n || R->ImageHeight != n)
    return;
  Fftproduct(A->RealData, B->RealData, R->RealData, n, Currentmathop);
  Info = R;
  Displaypowerspectrum(R->RealData);
  // Marks R as a spectrum, which the menu and the filters ask for.
  Setfftwindowname(false);
  Updatepicwindow();
}

void Doautocorrimage() {
  Startticks = SInt32(TickCount());
  const bool savedLog = SuppressLog;
  // Each way out below has to restore this.
  SuppressLog = true;
  PicInfo* orig = Info;
  OrigInfo = orig;
  const Str255 title = orig->Title;
  if (!orig->RoiShowing || !Checkpowerof2size()) {
    Selectbiggestsquare();
    Updatepicwindow();
  }
  const bool savedOrv = ORVwindow;
  ORVwindow = true;
  Dofft(0);
  ORVwindow = savedOrv;
  PicInfo* F = Info;
  // Also ends an in-place transform, where F is the source itself and must not be closed further
  // down.
  if (F == orig || F == NoInfo || !F->RealData) {
    SuppressLog = savedLog;
    return;
  }
  const SInt32 n = F->ImageWidth;
  if (!Newrealwindow("FFTsquared", n, n)) {
    SuppressLog = savedLog;
    return;
  }
  PicInfo* P = Info;
  const SInt32 savedOp = Currentmathop;
  // The conjugate product of F with itself is its power spectrum, whose inverse is the
  // autocorrelation.
  Currentmathop = 9;
  Dofftmath(F, F, P);
  Currentmathop = savedOp;
  Selectbiggestsquare();
  Dofft(1);
  // Brings shift 0 from the corner to the centre, for example to (64, 64) of 128.
  Doswapquadrants();
  Getridofwindow(F);
  SuppressLog = savedLog;
  if (Infoexists(orig)) {
    // The time is reported with the source's selection, which is then removed.
    Info = orig;
    Showtime(Startticks, "Autocorrelation", orig->RoiRect);
    Killroi();
  }
  if (Infoexists(P)) {
    Info = P;
    if (P->Wptr) SelectWindow(P->Wptr);
    Str255 t = Str255(title) + " AC";
    Setthiswindowtitle(t);
    Updatepicwindow();
  }
}

void Doautocorrelation() {
  // Asked before Info, since a plot can be in front with no image open.
  if (plotinfront() || Isprofileplotwindow(Activewindow())) {
    Doautocorrprofile();
    return;
  }
  if (Info == NoInfo) return;
  if (!Imageis2d()) {
    Putmessage("Autocorrelation of one-dimensional data is implemented only for Profiles Plots.");
    return;
  }
  if (lineshown()) Doautocorrprofile();
  else Doautocorrimage();
}

void Dofftitem(SInt16 item) {
  switch (item) {
    case Menu::Fft::FFT:
      if (plotinfront() || profileplotinfront() || lineshown()) Dofftofprofile();
      else Dofft(0);
      break;
    // Without paint on the spectrum this is the plain inverse.
    case Menu::Fft::InverseFFT: Dofft(2); break;
    case Menu::Fft::RedisplayPowerSpectrum:
      if (plotinfront()) Dofftofprofile();
      else Redisplaypowerspectrum();
      break;
    case Menu::Fft::SwapQuadrants: Doswapquadrants(); break;
    case Menu::Fft::Autocorrelation: Doautocorrelation(); break;
    case Menu::Fft::DiffractionImageToFFT: Makeleedintofft(); break;
    case Menu::Fft::DiffractionImageToFFTAndInverse: Doifftofleed(); break;
    default: break;
  }
}

bool Fftitemavailable(SInt16 item) {
  // The plots come first, as these items work on them without any image.
  if ((item == Menu::Fft::FFT || item == Menu::Fft::RedisplayPowerSpectrum || item == Menu::Fft::Autocorrelation) && (plotinfront() || profileplotinfront())) return true;
  if (Info == NoInfo) return false;
  // Only a spectrum can be shown again, swapped or inverted; the spatial
  // result of an inverse keeps real values but is none.
  const bool spectrum = Info->isFFT && Info->RealData;
  switch (item) {
    case Menu::Fft::FFT: case Menu::Fft::Autocorrelation: case Menu::Fft::DiffractionImageToFFT: case Menu::Fft::DiffractionImageToFFTAndInverse: return true;
    case Menu::Fft::InverseFFT: case Menu::Fft::RedisplayPowerSpectrum: case Menu::Fft::SwapQuadrants: return spectrum;
    default: return false;
  }
}

void Updatefftmenu() {
  if (Fftmenuh) SetMenuItemText(Fftmenuh, Menu::Fft::FFT, Str255(OptionKeyWasDown ? "FFT and Show Phase" : "FFT").pascal());
}

// True means the key was taken, even if the filter then refused for want of a selection. After a
// successful filter the image is no spectrum any more, so the same key then returns false.
bool Dofftkey(UInt8 keyCode) {
  if (Info == NoInfo || !Info->isFFT) return false;
  switch (keyCode) {
    case kVK_ANSI_H: Highpassfilter(); return true;
    case kVK_ANSI_B: Bandpassfilter(); return true;
    case kVK_ANSI_L: Lowpassfilter(); return true;
    default: return false;
  }
}
