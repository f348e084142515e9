/*
 * Extracts an averaged spectrum from a picture of a star trail and checks its wavelength scale.
 * extract takes two clicks, measures levels on the source, makes an inverted crop, finds star and
 * spectrum in it, then averages profiles taken along the trail into User7, from which the plots,
 * text files and colour image are made. The steps share the state in R and work on the image in
 * Info, so their order matters. In the averaged profile the star sits at sample 50 and a
 * wavelength nm at 50 + nm * P; Checkspectrumcalib relies on this when it reads User7.
 */
#include "astro/spectro.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "astro/astro.h"
#include "base/numberfields.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/rgb.h"
#include "display/roislots.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "fileio/import/importcalib.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/plotexport.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "measure/units.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "plots/lineprofiles.h"
#include "plots/plotimage.h"
#include "plots/plotwindow.h"
#include "process/filter.h"
#include "display/closing.h"
#include "shell/floating.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "stacks/stackcommands.h"
#include "state/init.h"
#include "text/textwindows.h"

namespace {

constexpr Specconfiguration kConfigurations[] = {
    {1, Menu::AstroSpec::PentaxK10D200mmLens, "Pentax K-10D + 200mm lens", 3.195, false},
    {3, Menu::AstroSpec::NikonD7100135mmLens, "Nikon D7100 + 135mm lens", 3.35, true},
    {4, Menu::AstroSpec::NikonD7100500mmLens, "Nikon D7100 + 500mm lens", 1.1, true},
    {5, Menu::AstroSpec::NikonD7100SWEq80ED, "Nikon D7100 + SW Eq 80ED", 3.605, true},
    {6, Menu::AstroSpec::NikonD7100MeadeLX200, "Nikon D7100 + Meade LX-200", 2.0, true},
    {8, Menu::AstroSpec::UserDefined, "User Defined", 0.0, false},
};

// A larger dispersion makes the profile from -25 to 750 nm longer than a
// profile can be (kMaxPlotPoints samples).
constexpr double kMaxPixPerNano = 20.0;

}  // namespace

const Specconfiguration* Specconfigurationfor(SInt16 code) {
  for (const Specconfiguration& c : kConfigurations)
    if (c.code == code) return &c;
  return nullptr;
}

const Specconfiguration* Specconfigurationofitem(SInt16 item) {
  for (const Specconfiguration& c : kConfigurations)
    if (c.item == item) return &c;
  return nullptr;
}

// The code is stored before the dispersion is settled, so a cancelled prompt or a refused value
// keeps the new configuration with the dispersion that was in force before.
void Speccameraconfig(SInt16 item) {
  const Specconfiguration* c = Specconfigurationofitem(item);
  if (!c) return;
  AstroSpecConfig = c->code;
  if (c->pixpernano > 0) {
    Astrospecpixpernano = c->pixpernano;
  } else {
    bool cancelled = false;
    const double v =
        Getrealin("Spectrum Calibration (pix/nm)", Astrospecpixpernano, 3, cancelled, 0.001, kMaxPixPerNano);
    if (!cancelled) {
      if (v > 0 && v <= kMaxPixPerNano) Astrospecpixpernano = v;
      else Putmessage("The calibration must lie above 0 and at most 20 pixels per nm.");
    }
  }
  Showmessage(Str255(c->name) + "\r\rPixels per nm = " + Realtostring(Astrospecpixpernano, 5, 3));
}

void Setspecpixpernanofromconfig() {
  // The dispersion itself is not stored: a fixed configuration gives it back.
  const Specconfiguration* c = Specconfigurationfor(AstroSpecConfig);
  if (c && c->pixpernano > 0) Astrospecpixpernano = c->pixpernano;
}

// ---------------------------------------------------------------- steps on arrays

void Wavelengthcolour(SInt32 x, double& r, double& g, double& b) {
  // x counts steps of 0.2 nm from 400 nm, so 0 to 1500 spans 400 to 700. The branches meet without
  // a jump because the breakpoints lie where a cosine reaches 1 or -1: at 300 C3 is 1 (r 0, b 1),
  // at 536 C1 is -1 (r 0), at 1050 C3 is -1 (b 0) and at 1286 C1 is 1 (r 1).
  const double k = 3.14159 / 750;
  const double C1 = std::cos((x + 214) * k), C2 = std::cos(x * k), C3 = std::cos((x - 300) * k);
  g = (1 - C2) / 2;
  if (x <= 300) {
    r = (1 - C3) / 2;
    b = 1;
  } else if (x <= 536) {
    r = 0;
    b = (1 + C3) / 2;
  } else if (x <= 1050) {
    r = (1 + C1) / 2;
    b = (1 + C3) / 2;
  } else if (x <= 1286) {
    r = (1 + C1) / 2;
    b = 0;
  } else {
    r = 1;
    b = 0;
  }
}

// Finds the star's centre as the midpoint between the first and last samples above two thirds of
// the peak, looking no further than 20 samples either side of it. With a peak at 50 and samples 46
// to 52 above the threshold the answer is 49. The midpoint suits a broad or flat-topped star
// better than its brightest sample does. The peak is sought in samples 1 to 256; fewer than two
// samples give 0.
SInt32 Locatestar(const single* s, SInt32 count, bool& peakTooFar, SInt32* peakAt) {
  peakTooFar = false;
  if (peakAt) *peakAt = 0;
  const SInt32 last = std::min<SInt32>(256, count - 1);
  if (last < 1) return 0;
  SInt32 peak = 1;
  for (SInt32 i = 2; i <= last; ++i)
    if (s[i] > s[peak]) peak = i;
  if (peakAt) *peakAt = peak;
  peakTooFar = peak > 200;
  const double threshold = s[peak] * 2.0 / 3.0;
  SInt32 lower = -1, upper = -1;
  for (SInt32 i = std::max<SInt32>(0, peak - 20); i <= std::min<SInt32>(count - 1, peak + 20); ++i)
    if (s[i] > threshold) {
      if (lower < 0) lower = i;
      upper = i;
    }
  // A flat window (nothing above two thirds of its peak) keeps the peak.
  if (lower < 0) return peak;
  return (lower + upper) / 2;
}

// Shifts the profile so that its star lands on sample 50 and adds it to the sum. With centre 80,
// sum[0] takes s[30] and the last 30 elements gain nothing. Without this alignment, profiles whose
// stars lie at different samples would blur the lines when summed.
void Addprofile(const single* s, SInt32 count, SInt32 centre, std::vector<single>& sum) {
  if (SInt32(sum.size()) < count) sum.resize(size_t(count), 0.0f);
  SInt32 i = centre - 50;
  for (SInt32 j = 0; j < count; ++j, ++i)
    if (i >= 1 && i <= count - 1) sum[size_t(j)] += s[i];
}

// Models the sky as a straight line through the means around 350 and 725 nm and takes it off in
// place. Expects star-aligned samples, as Addprofile leaves them.
void Subtractprofilebackground(std::vector<single>& u, SInt32 count, double P) {
  count = std::min<SInt32>(count, SInt32(u.size()));
  // The mean of the 41 samples around a wavelength, of those the profile holds.
  auto meanAround = [&](double nm) {
    const SInt32 c = Roundaway(50 + nm * P);
    double sum = 0;
    SInt32 n = 0;
    for (SInt32 i = c - 20; i <= c + 20; ++i)
      if (i >= 0 && i < count) {
        sum += u[size_t(i)];
        ++n;
      }
    return n ? sum / n : 0.0;
  };
  const double m350 = meanAround(350), m725 = meanAround(725);
  const double s = (m725 - m350) / (725 - 350) / P;
  // s is the slope per sample and c the line's value at sample 0. With P = 2 and means of 10 and
  // 25, s = 15 / 375 / 2 = 0.02; 350 nm is sample 750, so c = 10 - 15 = -5, and sample 1500 (725
  // nm) gets back 25.
  const double c = m350 - (50 + 350 * P) * s;
  // Sample 306 is 256 past the star at 50, just beyond the radius within which cropAndInvert
  // halves the levels; the samples before it keep their values.
  for (SInt32 i = 306; i < count; ++i) u[size_t(i)] = single(u[size_t(i)] - (c + s * i));
}

// Resamples 400 to 700 nm onto 1501 points in visible, then turns the first 1500 into one pixel
// row per colour. visible keeps the unscaled profile values, which exportVisible plots later
// through User8; only rows are scaled.
void Makespectrumrows(const std::vector<single>& u, SInt32 count, double P, std::vector<single>& visible,
                      std::vector<UInt8> (&rows)[3]) {
  count = std::min<SInt32>(count, SInt32(u.size()));
  const SInt32 p400 = Roundaway(50 + 400 * P), p700 = Roundaway(50 + 700 * P);
  visible.assign(1501, 0.0f);
  std::vector<double> weights(size_t(1501) * 3);
  auto at = [&](SInt32 i) { return i >= 0 && i < count ? double(u[size_t(i)]) : 0.0; };
  double largest = 0;
  for (SInt32 x = 0; x <= 1500; ++x) {
    // Positions mostly fall between samples, hence the interpolation: with P = 2 the range is
    // samples 850 to 1450, 0.4 of a sample per point, and x = 750 falls on 1150, which is 550 nm.
    const double pos = p400 + (p700 - p400) * double(x) / 1500;
    const SInt32 i = SInt32(std::floor(pos));
    const double f = pos - i;
    const double v = at(i) * (1 - f) + at(i + 1) * f;
    visible[size_t(x)] = single(v);
    double* w = &weights[size_t(x) * 3];
    Wavelengthcolour(x, w[0], w[1], w[2]);
    for (int k = 0; k < 3; ++k) {
      const SInt32 c = Roundaway(v * w[k]);
      if (c >= 0 && c <= 255) largest = std::max(largest, double(c));
    }
  }
  // A spectrum with nothing above zero has no scale of its own: it stays white.
  const double scale = largest > 0 ? 255 / largest : 1.0;
  for (auto& r : rows) r.assign(1500, 0);
  for (SInt32 x = 0; x < 1500; ++x) {
    const double v = visible[size_t(x)];
    // Light is subtracted from 255: with a largest product of 200 the scale is 1.275, so a product
    // of 200 becomes 0, 40 becomes 204 and no light stays 255.
    for (int k = 0; k < 3; ++k)
      rows[k][size_t(x)] = Roundawaybyte(255 - v * scale * weights[size_t(x) * 3 + k]);
  }
}

// Looks for a dip near sample s and refines it to a fraction of a sample; 0 means none. The range
// test keeps the whole window, and the neighbours m - 1 and m + 1, inside the profile.
double Findabsorptionline(const std::vector<single>& u, SInt32 count, SInt32 s) {
  count = std::min<SInt32>(count, SInt32(u.size()));
  if (s >= 32756 || s - 12 < 1 || s + 12 > count - 2) return 0;
  SInt32 m = s - 12;
  for (SInt32 i = s - 11; i <= s + 12; ++i)
    if (u[size_t(i)] < u[size_t(m)]) m = i;
  // The search reaches 12 samples either way but only a minimum within 6 counts: on a plain slope
  // the lowest sample lies at the window's end, and it is rejected here.
  if (m < s - 6 || m > s + 6) return 0;
  const double a = u[size_t(m - 1)], b = u[size_t(m)], c = u[size_t(m + 1)];
  const double d = a + c - 2 * b;
  // A flat bottom has no curvature to refine by.
  if (d == 0) return m;
  // Vertex of the parabola through the three samples: 12, 10, 11 give d = 3 and a shift of 1 / 2 /
  // 3 = 0.17 towards the lower neighbour.
  return m + (a - c) / 2 / d;
}

// Maps a whole nanometre to a known line when it falls in one of the closed ranges, which do not
// overlap: 498 gives 495.9 and 499 gives 500.7. The fallback label is the text Checkspectrumcalib
// compares with to know that no line matched.
Referenceline Referencelinefor(SInt32 nm) {
  static const struct {
    SInt32 lo, hi;
    Referenceline line;
  } kLines[] = {
      {432, 436, {"H-gamma :", 434.0}}, {484, 488, {"H-beta  :", 486.1}}, {494, 498, {"O-III   :", 495.9}},
      {499, 503, {"O-III   :", 500.7}}, {529, 533, {"Fe      :", 531.0}}, {587, 591, {"Na      :", 589.3}},
      {654, 658, {"H-alpha :", 656.3}},
  };
  for (const auto& l : kLines)
    if (nm >= l.lo && nm <= l.hi) return l.line;
  return {"-       :", 0};
}

// Shortens a title to the stem of the result names, so that DSC_0123.tif gives 0123. The cut at 45
// leaves room for the 18 characters of the longest ending: 45 + 18 = 63.
Str255 Spectrumbasename(const Str255& title) {
  std::string b(Removesuffix(title).view());
  if (b.rfind("IMGP", 0) == 0) b.erase(0, 4);
  if (b.rfind("DSC_", 0) == 0) b.erase(0, 4);
  // The results go into the source's folder under this name.
  for (char& c : b)
    if (c == '/' || c == ':') c = '-';
  if (b.empty()) b = "spectrum";
  // The longest result name ("-full-profile.tiff") must still fit a file
  // name of 63 characters, or two results would share one cut name.
  if (b.size() > 45) b.resize(45);
  return Str255(b);
}

// ---------------------------------------------------------------- the extraction

namespace {

struct Pt {
  double h = 0, v = 0;
};

// One run's working state.
struct Run {
  double P = 3.195;
  Str255 base;
  FSSpec source;
  PicInfo* src = nullptr;
  PicInfo* crop = nullptr;
  // Both hold the clicked places in source coordinates until cropAndInvert shifts them into the
  // crop image; findStarAndSpectrum then replaces star with its measured centre.
  Pt star, spectrum;
  // Unit vector from the star to the spectrum, the direction in which wavelength grows.
  double uh = 1, uv = 0;
  Pt endA, endB;  // -25 and 750 nm
  // Levels of the three planes added together, and the factor that spreads their difference over
  // 240 grey levels.
  double background = 0, minimum = 0, contrast = 0;
  SInt32 bandwidth = 0;
  double trailLength = 0, trailWidth = 0, trailAngle = 0;
  double ch = 1, cv = 0;  // offset direction
  bool caps = false;
  PicInfo* work = nullptr;  // the thresholded copy in which the objects are found
  // The source as the user had it, given back when the run fails.
  struct Kept {
    Point at{0, 0};  // the window's content origin
    SInt16 slice = 1;
    bool calibrated = false;
    Str11 unit;
    double xscale = 1, yscale = 1, aspect = 1;
    single stepx = 1, stepy = 1, sizex = 0, sizey = 0, pixpera = 1;
  } kept;
};

Run R;

// The two offsets are rounded separately, so a whole-pixel star gives whole-pixel points: with P =
// 2 and direction (0.6, 0.8), 100 nm lies 120 across and 160 down.
Pt alongLine(const Pt& from, double nm) {
  return {from.h + Roundaway(nm * R.P * R.uh), from.v + Roundaway(nm * R.P * R.uv)};
}

// A zero distance leaves the former direction, which avoids a division by zero.
void setDirection(const Pt& to) {
  const double dh = to.h - R.star.h, dv = to.v - R.star.v;
  const double len = std::sqrt(dh * dh + dv * dv);
  if (len > 0) {
    R.uh = dh / len;
    R.uv = dv / len;
  }
}

void lineEnds() {
  R.endA = alongLine(R.star, -25);
  R.endB = alongLine(R.star, 750);
}

// Acts on the image in Info, so the caller must set that first.
void lineSelection(const Pt& a, const Pt& b) {
  Killroi();
  Info->LineX1 = a.h;
  Info->LineY1 = a.v;
  Info->LineX2 = b.h;
  Info->LineY2 = b.v;
  Info->RoiType = kRoiStraightLine;
  Makeregion();
  Info->RoiShowing = true;
}

bool inside(const PicInfo* p, const Pt& q) {
  return q.h >= 0 && q.v >= 0 && q.h <= p->ImageWidth - 1 && q.v <= p->ImageHeight - 1;
}

Point clickPoint(PicInfo* p) {
  SetPort(GetWindowPort(p->Wptr));
  SetCursor(&Toolcursor[2]);
  Waitformouse();
  Point pt;
  GetMouse(&pt);
  Info = p;
  Screentooffscreen(pt);
  return pt;
}

void progress(const Str255& text, SInt16 step) {
  if (R.caps) return;
  Changeprogresstext(text);
  Updateprogressbar(step, 7);
}

// Clears the ORVwindow and suppression switches that extract sets; every way out of extract ends
// here, directly or through failRun. Astrospecdone is what lets Checkspectrumcalib start.
void endRun() {
  ORVwindow = false;
  SuppressLog = false;
  Suppressmessages = false;
  Astrospecdone = true;
  Mcount = 0;
  Tidyupinfowindow();
  Closeprogressbox();
}

// Must run before Removexyscale, or the user's calibration would be lost. Pixpera is a global and
// not part of the image record, so it is kept here too.
void keepSource(PicInfo* p) {
  Run::Kept& k = R.kept;
  if (p->Wptr) {
    Rect b;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &b);
    k.at = Point{b.top, b.left};
  }
  k.slice = p->StackInfo ? p->StackInfo->CurrentSlice : 1;
  k.calibrated = p->SpatiallyCalibrated;
  k.unit = p->XYUnit;
  k.xscale = p->XScale;
  k.yscale = p->YScale;
  k.aspect = p->PixelAspectRatio;
  k.stepx = p->ScanStepX;
  k.stepy = p->ScanStepY;
  k.sizex = p->ScanSizeX;
  k.sizey = p->ScanSizeY;
  k.pixpera = Pixpera;
}

// The source back as it was: its scale, its slice, its place on the screen, in front.
void giveSourceBack() {
  PicInfo* p = R.src;
  if (!p || !Infoexists(p)) return;
  const Run::Kept& k = R.kept;
  Info = p;
  p->SpatiallyCalibrated = k.calibrated;
  p->XYUnit = k.unit;
  p->XScale = k.xscale;
  p->YScale = k.yscale;
  p->PixelAspectRatio = k.aspect;
  p->ScanStepX = k.stepx;
  p->ScanStepY = k.stepy;
  p->ScanSizeX = k.sizex;
  p->ScanSizeY = k.sizey;
  Pixpera = k.pixpera;
  Killroi();
  Resettocolour(k.slice);
  Updatetitlebar();
  if (p->Wptr) {
    MoveWindow(p->Wptr, k.at.h, k.at.v, true);
    SelectWindow(p->Wptr);
  }
  Updatepicwindow();
}

// Ends a run that cannot go on, saying why; nothing is written. Before the
// source is closed, the work images go and the source comes back as it was;
// after, the crop image stays, on the screen. With Caps Lock the work
// images, shown, stay for a look.
void failRun(const char* why) {
  Suppressmessages = false;
  const bool caps = R.caps;
  if (!caps) {
    if (R.work && Infoexists(R.work)) Getridofwindow(R.work);
    R.work = nullptr;
  }
  if (R.src && Infoexists(R.src)) {
    if (!caps && R.crop && Infoexists(R.crop)) Getridofwindow(R.crop);
    giveSourceBack();
  } else if (R.crop && Infoexists(R.crop) && R.crop->Wptr) {
    Info = R.crop;
    MoveWindow(R.crop->Wptr, Picbaseleft, Picbasetop, true);
    SelectWindow(R.crop->Wptr);
    Updatepicwindow();
  }
  endRun();
  Beep();
  Putmessage(why ? why : "The spectrum could not be extracted.");
}

// Grows a column but does not shrink or clear it, so callers zero the part they use.
bool ensureColumn(std::vector<single>& c, SInt32 n) {
  if (SInt32(c.size()) < n) c.resize(size_t(n), 0.0f);
  return true;
}

void plotStyle() {
  AutoscalePlots = false;
  FixedSizePlot = true;
  ProfilePlotMin = 0;
  ProfilePlotMax = 250;
  ProfilePlotWidth = 1600;
  ProfilePlotHeight = 400;
  Linewidth = 1;
}

// The profile of the current line selection, without redrawing a plot per line.
void profileOfSelection() {
  const bool show = ShowPlot;
  ShowPlot = R.caps && show;
  Plotlineprofile();
  ShowPlot = show;
}

// Adds the profiles of the three colour planes from 350 to 725 nm and derives the grey scale for
// the crop. User7 serves as scratch space here; extract clears it again before averaging. False
// means too few samples or no depth below the sky.
bool measureLevels() {
  PicInfo* p = R.src;
  const Pt a = alongLine(R.star, 350), b = alongLine(R.star, 725);
  Linewidth = 4;
  const SInt32 n = Roundaway((725 - 350) * R.P) + 10;
  ensureColumn(User7, n + 1);
  std::fill(User7.begin(), User7.begin() + n + 1, 0.0f);
  SInt32 count = 0;
  for (SInt32 c = 1; c <= 3; ++c) {
    Info = p;
    Resettocolour(c);
    lineSelection(a, b);
    Plotcount = 0;
    profileOfSelection();
    count = std::min<SInt32>(Plotcount, n + 1);
    for (SInt32 i = 0; i < count; ++i) User7[size_t(i)] += Plotdata[size_t(i)];
    if (R.caps) Wait(30);
  }
  Linewidth = 1;
  if (count < 8) return false;
  const double start = (User7[1] + User7[2] + User7[3] + User7[4]) / 4.0;
  const double end = (User7[size_t(count - 1)] + User7[size_t(count - 2)] + User7[size_t(count - 3)] +
                      User7[size_t(count - 4)]) /
                     4.0;
  // Above the 765 that three byte levels can add up to, so the first sample in range replaces it.
  double minimum = 999;
  for (SInt32 nm = 450; nm <= 650; ++nm) {
    const SInt32 i = Roundaway(R.P * (nm - 350));
    if (i >= 0 && i < count) minimum = std::min(minimum, double(User7[size_t(i)]));
  }
  R.minimum = minimum;
  // The larger end plus 10 is the sky level. With ends of 600 and 610 and a minimum of 380,
  // background is 620 and contrast 240 / 240 = 1. The test that follows also keeps that division
  // from meeting zero.
  R.background = std::max(Roundaway(start), Roundaway(end)) + 10;
  if (R.background - R.minimum <= 0) return false;
  R.contrast = 240 / (R.background - R.minimum);
  return true;
}

// Takes a profile at right angles to the spectrum, through the clicked point on the green plane,
// and measures the span darker than a threshold. The loop lengthens the line until one end leaves
// the image or b reaches 512; the line used is then a little shorter, as it is 10 pixels wide.
void measureTrailWidth() {
  PicInfo* p = R.src;
  Info = p;
  Resettocolour(2);
  const double h = R.spectrum.h, v = R.spectrum.v;
  SInt32 b = 1;
  for (; b < 512; ++b)
    if (!inside(p, {h - b * R.uv, v + b * R.uh}) || !inside(p, {h + b * R.uv, v - b * R.uh})) break;
  R.bandwidth = 0;
  if (b <= 6) return;
  Linewidth = 10;
  const double d = b - 5;
  lineSelection({h - d * R.uv, v + d * R.uh}, {h + d * R.uv, v - d * R.uh});
  Plotcount = 0;
  profileOfSelection();
  Linewidth = 1;
  // background and minimum are sums of three planes and this profile is one plane, so half way
  // would be their sum / 6; dividing by 7 sets the bar a little darker. With 620 and 380 it is
  // 142.9 instead of 166.7.
  const double threshold = (R.background + R.minimum) / 7;
  SInt32 first = -1, last = -1;
  for (SInt32 i = 1; i <= Plotcount - 2; ++i)
    if (Plotdata[size_t(i)] < threshold) {
      if (first < 0) first = i;
      last = i;
    }
  // No sample below the threshold: no band to widen the crop by.
  R.bandwidth = first < 0 ? 0 : last - first;
}

// False, with why set, when no crop image could be made.
bool cropAndInvert(const char*& why) {
  PicInfo* p = R.src;
  lineEnds();
  // (-uv, uh) is at right angles to the spectrum, so the box takes in the line ends moved by the
  // bandwidth to both sides, plus 64 pixels, clamped to the frame.
  const double dh = Roundaway(-R.bandwidth * R.uv), dv = Roundaway(R.bandwidth * R.uh);
  const double hs[] = {R.endA.h + dh, R.endA.h - dh, R.endB.h + dh, R.endB.h - dh};
  const double vs[] = {R.endA.v + dv, R.endA.v - dv, R.endB.v + dv, R.endB.v - dv};
  const SInt32 W = p->ImageWidth, H = p->ImageHeight;
  const SInt32 left = std::clamp<SInt32>(SInt32(*std::min_element(hs, hs + 4)) - 64, 0, W - 1);
  const SInt32 top = std::clamp<SInt32>(SInt32(*std::min_element(vs, vs + 4)) - 64, 0, H - 1);
  const SInt32 right = std::clamp<SInt32>(SInt32(*std::max_element(hs, hs + 4)) + 64, 0, W - 1);
  const SInt32 bottom = std::clamp<SInt32>(SInt32(*std::max_element(vs, vs + 4)) + 64, 0, H - 1);
  const SInt32 cw = right - left, ch = bottom - top;
  why = "The spectrum's line from the star runs outside the frame: there is nothing to crop.";
  if (cw < 2 || ch < 2) return false;
  Info = p;
  Killroi();
  why = "No room for the crop image of the spectrum.";
  if (!Newpicwindow(Str255(p->Title), SInt16(cw), SInt16(ch))) return false;
  R.crop = Info;
  // From here positions are in crop coordinates, so lineEnds has to be called again to follow
  // them.
  R.star.h -= left;
  R.star.v -= top;
  R.spectrum.h -= left;
  R.spectrum.v -= top;
  lineEnds();
  if (!R.caps) Openprogressbox("Cropping and inverting image ...", true);
  // A spectrum running left, or straight up or down, is turned by 180 degrees, so that wavelength
  // grows to the right wherever the line has a horizontal part.
  const bool turn = !(R.uh > 0);
  PicInfo* c = R.crop;
  const UInt8* planes[3];
  for (int k = 0; k < 3; ++k) planes[k] = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[k + 1]);
  for (SInt32 i = 0; i < ch; ++i) {
    UInt8* out = reinterpret_cast<UInt8*>(c->PixelBase) + size_t(turn ? ch - 1 - i : i) * size_t(c->RowBytes);
    const size_t at = size_t(top + i) * size_t(p->RowBytes) + size_t(left);
    for (SInt32 x = 0; x < cw; ++x) {
      // Inverts and stretches: a sum equal to background becomes 0 and one equal to minimum
      // becomes 240. With background 620 and contrast 1, a sum of 500 gives 120.
      double v = (R.background - planes[0][at + size_t(x)] - planes[1][at + size_t(x)] - planes[2][at + size_t(x)]) *
                 R.contrast;
      const double dy = R.star.v - i, dx = R.star.h - x;
      // Pixels less than 256 from the star are halved, which lowers the star against its spectrum.
      if (dy * dy + dx * dx <= 65535) v /= 2;
      out[turn ? cw - 1 - x : x] = Roundawaybyte(v);
    }
    if (!R.caps && (i & 31) == 0) Updateprogressbar(SInt16(i), SInt16(ch));
  }
  if (turn) {
    R.star = {double(cw - 1) - R.star.h, double(ch - 1) - R.star.v};
    R.spectrum = {double(cw - 1) - R.spectrum.h, double(ch - 1) - R.spectrum.v};
    setDirection(R.spectrum);
    lineEnds();
  }
  c->Changes = true;
  Info = c;
  // Shown at work: the crop image at its home place.
  if (R.caps) Movebacktohome();
  Updatepicwindow();
  return true;
}

// False, with why set, when the star and its spectrum are not found as two objects.
bool findStarAndSpectrum(const char*& why) {
  Info = R.crop;
  why = "No room for the work copy in which the star and its spectrum are looked for.";
  PicInfo* crop = R.crop;
  // Smoothing and thresholding alter pixels, so they run on a copy; the profiles are later read
  // from the unaltered crop. An Info that still points at the crop counts as failure, since the
  // steps below would then change the crop itself.
  if (!Duplicate(Str255(R.crop->Title) + " objects", false) || Info == crop) return false;
  PicInfo* work = Info;
  R.work = work;
  Resizeorvwindow(2);
  for (int k = 0; k < 10; ++k) Smooth();
  Applylutatthresh(100);
  SInt32 count = 0;
  Dopartanalysisellipse(128, 99, 999999, count);
  if (count < 2 || count > 16) Beep();
  // Only the particles this analysis found are looked at.
  const SInt32 n = std::min<SInt32>(count, 16);
  SInt32 starObject = 0, specObject = 0;
  double nearStar = 999999, nearSpec = 999999;
  // Results start at index 1. One pass finds the particle nearest the star and the one nearest the
  // clicked spectrum, by squared distance, which orders them as the distance would.
  for (SInt32 i = 1; i <= n && i < SInt32(Xcenter.size()); ++i) {
    const double x = Xcenter[size_t(i)], y = Ycenter[size_t(i)];
    const double ds = (x - R.star.h) * (x - R.star.h) + (y - R.star.v) * (y - R.star.v);
    const double dp = (x - R.spectrum.h) * (x - R.spectrum.h) + (y - R.spectrum.v) * (y - R.spectrum.v);
    if (ds < nearStar) {
      nearStar = ds;
      starObject = i;
    }
    if (dp < nearSpec) {
      nearSpec = dp;
      specObject = i;
    }
  }
  if (count < 1 || starObject == 0 || specObject == 0) {
    why = "Neither the star nor a spectrum was found: nothing in the frame stands out from the sky.";
    return false;
  }
  if (starObject == specObject) {
    why = count == 1 ? "Only one object was found: the star or its spectrum is too faint to stand out from the sky."
                     : "The star and the spectrum clicked lie nearest one object: click the star, then its spectrum.";
    return false;
  }
  // The measured centre replaces the click, and the direction is taken again from the two measured
  // centres, so the profiles no longer depend on how exactly the user clicked.
  R.star = {double(Roundaway(Xcenter[size_t(starObject)])), double(Roundaway(Ycenter[size_t(starObject)]))};
  R.trailLength = Majoraxis[size_t(starObject)];
  R.trailWidth = Minoraxis[size_t(starObject)];
  R.trailAngle = Orientation[size_t(starObject)];
  const Pt centre = {double(Roundaway(Xcenter[size_t(specObject)])),
                     double(Roundaway(Ycenter[size_t(specObject)]))};
  setDirection(centre);
  lineEnds();
  // Unit step along the trail: takeProfile moves its line by k of these steps. The angle is in
  // degrees and counted upwards, hence the minus sign there on the row offset.
  R.ch = std::cos(R.trailAngle * 3.14159 / 180);
  R.cv = std::sin(R.trailAngle * 3.14159 / 180);
  if (!R.caps) {
    Getridofwindow(work);
    R.work = nullptr;
    Info = R.crop;
  }
  return true;
}

// The profile line drawn over the crop image's window for a tick and taken
// away again, at work with Caps Lock; the image's pixels are not touched.
void showLine(const Pt& a, const Pt& b) {
  PicInfo* c = R.crop;
  if (!c || !c->Wptr) {
    Wait(1);
    return;
  }
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(c->Wptr));
  Info = c;
  Point p = {SInt16(Roundaway(a.v)), SInt16(Roundaway(a.h))}, q = {SInt16(Roundaway(b.v)), SInt16(Roundaway(b.h))};
  Offscreentoscreen(p);
  Offscreentoscreen(q);
  PenNormal();
  PenMode(patXor);
  const auto draw = [&] {
    MoveTo(p.h, p.v);
    LineTo(q.h, q.v);
    QDFlushPortBuffer(GetWindowPort(c->Wptr), nullptr);
  };
  draw();
  Wait(1);
  draw();
  PenNormal();
  SetPort(saved);
}

// Profile k of the trail: its total, 0 when its line leaves the image.
double takeProfile(SInt32 k, bool show = false) {
  Showmessage(Str255("Profile #") + Realtostring(k, 4, 0));
  const double dh = Roundaway(k * R.ch), dv = -Roundaway(k * R.cv);
  const Pt a = {R.endA.h + dh, R.endA.v + dv}, b = {R.endB.h + dh, R.endB.v + dv};
  Info = R.crop;
  // Plotdata and Plotcount still hold the former profile after this return, so a caller must judge
  // by the total of 0.
  if (!inside(R.crop, a) || !inside(R.crop, b)) return 0;
  lineSelection(a, b);
  Plotcount = 0;
  if (show) Plotlineprofile();
  else profileOfSelection();
  if (R.caps) showLine(a, b);
  double total = 0;
  for (SInt32 i = 1; i < Plotcount; ++i) total += Plotdata[size_t(i)];
  return total;
}

// Lists the eight files a run writes and asks once, at the first that exists, for the whole set;
// with none there it answers true unasked.
bool resultsMayBeWritten() {
  static const char* const kSuffixes[] = {"-full-profile.tiff", "-full-profile.txt", "-full-bkgsub.tiff",
                                          "-full-bkgsub.txt",   "-spec.tiff",        "-spectick.tiff",
                                          "-spec-profile.tiff", "-spec-profile.txt"};
  for (const char* s : kSuffixes)
    if (Fileexists(Replacename(R.source, R.base + s)))
      return Putmessagewithcancel(Str255("Replace the earlier spectrum files of \"") + R.base + "\"?") == 1;
  return true;
}

void saveResult(const Str255& name) {
  Wait(60);
  Saveaswhat = 0;
  Saveas(Replacename(R.source, name));
}

// The text file beside a saved plot. Named from the whole file name, not
// from the title (cut to 31 characters), so that the two profiles of a long
// name do not write one file.
void exportText(const Str255& name) {
  ExShowHeader = false;
  ExShowColTitles = false;
  ExBlankLine = false;
  ExTabColumns = true;
  ExFixedPrec = true;
  ExPrec = 3;
  Exportplottotext(Replacename(R.source, Removesuffix(name) + ".txt"), 'g');
}

// Plots the first Plotcount samples of User7, so extract sets Plotcount again before each call.
// The class, unit and vertical scale are changed only after the picture and its text are saved.
void exportProfile(const Str255& name, SInt16 step, const char* text) {
  progress(text, step);
  if (!Plotusercolumnimage(R.base + " full spectrum", 7, Plotcount, 1.0, 0.0, "pix", "")) return;
  PicInfo* plot = Info;
  if (Infowindow && plot->Wptr) Movewindowtorightof(plot->Wptr, Infowindow);
  saveResult(R.base + name);
  exportText(R.base + name);
  // Its horizontal scale stays the pixels per sample the plot was drawn with.
  plot->ImageClass = 15;
  plot->XYUnit = "";
  plot->YScale = ProfilePlotHeight / ProfilePlotMax;
  Info = plot;
  Moveoffscreen();
}

// Writes a two-pixel frame and wavelength ticks into the three planes themselves, which is why the
// plain image is saved first. At 0.2 nm a column, 50 columns are 10 nm; the longer, thicker ticks
// at 500 and 1000 mark 500 and 600 nm. put drops pixels outside the image.
void drawTicks(PicInfo* s) {
  const SInt32 W = s->ImageWidth, H = s->ImageHeight;
  for (SInt32 slice = 1; slice <= 3; ++slice) {
    UInt8* px = reinterpret_cast<UInt8*>(*s->StackInfo->PicBaseH[slice]);
    auto put = [&](SInt32 x, SInt32 y) {
      if (x >= 0 && y >= 0 && x < W && y < H) px[size_t(y) * size_t(s->RowBytes) + size_t(x)] = 255;
    };
    for (SInt32 x = 0; x < W; ++x)
      for (SInt32 t = 0; t < 2; ++t) {
        put(x, t);
        put(x, H - 1 - t);
      }
    for (SInt32 y = 0; y < H; ++y)
      for (SInt32 t = 0; t < 2; ++t) {
        put(t, y);
        put(W - 1 - t, y);
      }
    for (SInt32 x = 50; x <= 1400; x += 50) {
      const bool longTick = x == 500 || x == 1000;
      const SInt32 len = longTick ? 15 : 8, pen = longTick ? 2 : 1;
      for (SInt32 y = 0; y < len; ++y)
        for (SInt32 w = 0; w < pen; ++w) {
          put(x + w, y);
          put(x + w, H - 1 - y);
        }
    }
  }
  Info = s;
  Resettocolour(s->StackInfo->CurrentSlice);
  Updatepicwindow();
}

PicInfo* makeSpectrumImage() {
  progress("Making Spectrum Image ...", 4);
  std::vector<UInt8> rows[3];
  // User8 receives the 1501 visible samples that exportVisible needs, so this step must come
  // before it.
  Makespectrumrows(User7, Plotcount, R.P, User8, rows);
  if (!Newpicwindow(R.base, 1500, 200)) return nullptr;
  PicInfo* single = Info;
  if (!Makergbstack(R.base)) {
    Getridofwindow(single);
    return nullptr;
  }
  PicInfo* s = Info;
  Getridofwindow(single);
  Info = s;
  s->StackInfo->StackType = 1;
  for (SInt32 k = 0; k < 3; ++k) {
    UInt8* px = reinterpret_cast<UInt8*>(*s->StackInfo->PicBaseH[k + 1]);
    for (SInt32 y = 0; y < 200; ++y) std::memcpy(px + size_t(y) * size_t(s->RowBytes), rows[k].data(), 1500);
  }
  Resettocolour(1);
  s->ImageClass = 30;
  s->ScanStepX = s->ScanStepY = 0.2f;
  s->XYUnit = "nm";
  s->PlotXOffset = 400;
  Doxycalib();
  Updatepicwindow();
  saveResult(R.base + "-spec.tiff");
  progress("Making Spectrum Image ...", 5);
  drawTicks(s);
  saveResult(R.base + "-spectick.tiff");
  return s;
}

void exportVisible(PicInfo* spectrum) {
  progress("Exporting 400-700nm  Spectrum ...", 6);
  ProfilePlotWidth = 750;
  // Sample 0 is 400 nm and the step 0.2, so the last of 1501 samples is 400 + 1500 * 0.2 = 700 nm.
  if (!Plotusercolumnimage(R.base + " spectrum", 8, 1501, 0.2, 400.0, "nm ", "")) return;
  PicInfo* plot = Info;
  if (Infowindow && plot->Wptr) Movewindowtorightof(plot->Wptr, Infowindow);
  saveResult(R.base + "-spec-profile.tiff");
  exportText(R.base + "-spec-profile.tiff");
  plot->ImageClass = 15;
  plot->YScale = ProfilePlotHeight / ProfilePlotMax;
  (void)spectrum;
}

void extract() {
  PicInfo* p = Info;
  R = Run{};
  R.P = Astrospecpixpernano > 0 ? Astrospecpixpernano : 3.195;
  R.caps = Capslockkeywasdown;
  R.src = p;
  R.base = Spectrumbasename(Str255(p->Title));
  R.source = p->SourceFile;
  if (R.source.name.empty()) R.source = Replacename(DefaultFSpec, Str255(p->Title));
  keepSource(p);
  ORVwindow = true;
  SuppressLog = true;
  Removexyscale();
  InvertYCoordinates = false;
  Resettocolour(2);
  // The green slice stretched from its darkest populated level to the sky, so
  // that the star and the faint spectrum show for the clicks.
  const SInt16 sky = Maxbininhistogram();
  if (Histofirstbin + 16 < sky) {
    p->LutMode = 3;
    p->LutStart = Histofirstbin + 16;
    p->LutEnd = sky;
    Updatelut();
    Updatepicwindow();
  }
  Showmessage("Click on centre of star trail");
  const Point a = clickPoint(p);
  R.star = {double(a.h), double(a.v)};
  Showmessage("Click on centre of spectrum");
  const Point b = clickPoint(p);
  R.spectrum = {double(b.h), double(b.v)};
  Info = p;
  Resetgraymap();
  Moveoffscreen();
  Tidyupinfowindow();
  Suppressmessages = true;
  if (a.h == b.h && a.v == b.v) return failRun("The spectrum must be clicked away from the star.");
  setDirection(R.spectrum);
  plotStyle();
  ORVwindow = !R.caps;
  if (!measureLevels()) return failRun("No spectrum was found along the line from the star.");
  measureTrailWidth();
  const char* why = nullptr;
  if (!cropAndInvert(why)) return failRun(why);
  if (!findStarAndSpectrum(why)) return failRun(why);
  // The crop now holds what is needed, and from here on failRun keeps the crop instead of
  // restoring the source.
  Getridofwindow(R.src);
  R.src = nullptr;
  Info = R.crop;
  if (R.crop->Wptr) SelectWindow(R.crop->Wptr);
  Resizeorvwindow(2);
  // The crop image takes the source's place on the screen, made off it as a
  // work window is: it is the user's image from now on.
  if (R.crop->Wptr) {
    Rect b;
    GetWindowBounds(R.crop->Wptr, kWindowContentRgn, &b);
    if (b.left < 0) MoveWindow(R.crop->Wptr, Picbaseleft, Picbasetop, true);
  }
  plotStyle();
  // The profile through the trail's centre is the yardstick: its total and length decide which of
  // the others are averaged.
  const double centreTotal = takeProfile(0, true);
  const SInt32 count = Plotcount;
  if (centreTotal <= 0 || count < 2) return failRun("No profile of the spectrum could be used.");
  Savetoroiarray(1);
  if (Plotwindow && Infowindow) Movewindowtorightof(Plotwindow, Infowindow);
  if (!R.caps) Updateplotwindow();
  ensureColumn(User7, count + 1);
  // Clears the levels measureLevels left, or they would be added to the sum.
  std::fill(User7.begin(), User7.begin() + count + 1, 0.0f);
  Suppressmessages = false;
  // Half the trail's length in pixels, so k covers it from end to end: a length of 40 gives N = 20
  // and 41 profiles.
  const SInt32 N = Roundaway(R.trailLength / 2);
  SInt32 used = 0;
  for (SInt32 k = -N; k <= N; ++k) {
    if (!R.caps) {
      Changeprogresstext(Str255("Averaging Profiles (") + Long2str(k + N) + "/" + Long2str(2 * N + 1) + ") ...");
      Updateprogressbar(SInt16(k + N), SInt16(std::max<SInt32>(2 * N, 1)));
    }
    const double total = takeProfile(k);
    if (k == -N) Savetoroiarray(2);
    if (k == N) Savetoroiarray(3);
    // Lines past the trail's ends are weaker and would dilute the mean; a centre total of 50000
    // admits only totals above 45000. Equal length keeps the samples comparable one by one.
    if (total > 0.9 * centreTotal && Plotcount == count) {
      bool far = false;
      SInt32 peak = 0;
      const SInt32 centre = Locatestar(Plotdata.data(), Plotcount, far, &peak);
      // Shown at work, a star whose centre stands off its brightest sample is told too.
      if (far || (R.caps && std::abs(centre - peak) > 4)) Beep();
      Addprofile(Plotdata.data(), Plotcount, centre, User7);
      ++used;
    }
  }
  Info = R.crop;
  Killroi();
  Showmessage(Str255("Spectra Total = ") + Realtostring(2 * N + 1, 2, 0) + "\rSpectra Used  = " + Realtostring(used, 2, 0));
  // The centre profile always counts, so used is at least 1 here.
  if (used == 0) return failRun("No profile of the spectrum could be used.");
  for (SInt32 i = 0; i <= count; ++i) User7[size_t(i)] /= single(used);
  Plotcount = count;
  // Refusing to replace the files is a choice, not a failure, so the run ends without an error
  // message.
  if (!resultsMayBeWritten()) return endRun();
  if (!R.caps) Openprogressbox("Exporting Full Profile ...", true);
  exportProfile("-full-profile.tiff", 1, "Exporting Full Profile ...");
  progress("Subtracting Profile Background ...", 2);
  Wait(30);
  Subtractprofilebackground(User7, count, R.P);
  Plotcount = count;
  exportProfile("-full-bkgsub.tiff", 3, "Exporting Full Profile ...");
  PicInfo* spectrum = makeSpectrumImage();
  if (!spectrum) return failRun("No room for the spectrum image.");
  Info = spectrum;
  Convertrgbto24bit();
  Openonly24 = false;
  // Kept because exportVisible makes its own plot the current image, and the colour image has to
  // come back to the front afterwards.
  PicInfo* colour = Info;
  Tidyupinfowindow();
  exportVisible(spectrum);
  Info = colour;
  if (colour->Wptr) {
    Resizeorvwindow(2);
    if (Infowindow) {
      Rect r;
      GetWindowBounds(Infowindow, kWindowStructureRgn, &r);
      MoveWindow(colour->Wptr, SInt16(r.right + 50 + Hgrout), SInt16(std::max<SInt32>(r.top - 70, 40)), true);
    }
    ShowWindow(colour->Wptr);
    SelectWindow(colour->Wptr);
    Updatepicwindow();
  }
  progress("Exporting 400-700nm  Spectrum ...", 7);
  Wait(30);
  endRun();
}

// ---------------------------------------------------------------- the check

// True when Escape was pressed; another key is answered with a hint.
bool checkForEscape() {
  // Waits up to 2 ticks for an event, which also paces the loop in Checkspectrumcalib.
  EventRecord e;
  if (!WaitNextEvent(everyEvent, &e, 2, nullptr)) return false;
  if (e.what != keyDown && e.what != autoKey) return false;
  if ((e.message & charCodeMask) == 27) return true;
  Beep();
  Showmessage("Press 'esc' to exit calibration");
  return false;
}

SInt32 mouseX() {
  PicInfo* p = Info;
  if (!p->Wptr) return 0;
  GrafPtr save;
  GetPort(&save);
  SetPort(GetWindowPort(p->Wptr));
  Point pt;
  GetMouse(&pt);
  Screentooffscreen(pt);
  SetPort(save);
  return pt.h;
}

}  // namespace

// Runs only on an RGB stack with its three slices, since extract reads planes 1 to 3 directly.
void Extractspectrum() {
  PicInfo* p = Info;
  if (!p || p == NoInfo || !p->StackInfo || p->StackInfo->StackType != 1 || p->StackInfo->nSlices < 3) return;
  extract();
}

// Follows the mouse over an image until Escape and reports the wavelength under it, a dip close by
// in User7 and the known line that dip matches. The profile comes from an earlier run, hence the
// test of Astrospecdone.
void Checkspectrumcalib() {
  if (!Astrospecdone) return;
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  const double P = Astrospecpixpernano > 0 ? Astrospecpixpernano : 3.195;
  SInt32 count = 0;
  // The profile's length is not stored; it is taken as one past the last sample that is not zero.
  for (SInt32 i = SInt32(User7.size()) - 1; i >= 0 && count == 0; --i)
    if (User7[size_t(i)] != 0) count = i + 1;
  Str31 previous = "-       :";
  bool done = false;
  do {
    done = checkForEscape();
    Info = p;
    const SInt32 x = mouseX();
    // A plot image knows where its axis starts; any other image is taken
    // as 300 nm wide from 400 nm at its left edge.
    const double S = p->XScale != 0 ? p->XScale : 1.0;
    const bool axis = p->ImageClass == 15 && p->PlotAxisValues[0] != 0;
    // With 300 nm over the width, x0 lies 400 nm left of the edge. A width of 1500 and S = 5 give
    // x0 = -2000, so column 750 reads 2750 / 5 = 550 nm.
    const double x0 = axis ? p->PlotAxisValues[0] : -p->ImageWidth * 4.0 / 3.0;
    const double lm = (x - x0) / S;
    const SInt32 s = Roundaway(lm * P + 50);
    const double line = Findabsorptionline(User7, count, s);
    const double ll = line > 0 ? (line - 50) / P : 0;
    const Referenceline ref = Referencelinefor(Roundaway(ll));
    const Str31 label = ref.label;
    // Beeps once on reaching a line, not on each pass while the mouse stays on it.
    if (label.view() != previous.view() && label.view() != "-       :") Beep();
    previous = label;
    // The last value is the dispersion the spectrum itself shows: a dip at sample 1362.6 matched
    // to 656.3 nm gives 1312.6 / 656.3 = 2 pixels per nm, to compare with P.
    Speccheck = {x, lm, line, ll, label, ref.nm, ref.nm > 0 && line > 0 ? (line - 50) / ref.nm : 0};
    Drawlabels("Mouse   :", "AbsLine :", label);
    Str255 text = Str255("Mouse   : ") + Realtostring(lm, 7, 2) + " nm\rAbsLine : " +
                  (line > 0 ? Realtostring(ll, 7, 2) + " nm" : Str255("-")) + "\r" + label;
    if (Speccheck.dispersion > 0)
      text = text + " " + Realtostring(ref.nm, 6, 1) + " nm  " + Realtostring(Speccheck.dispersion, 6, 3) + " pix/nm";
    Showmessage(text);
  } while (!done);
  Tidyupinfowindow();
}

void Extractorcheckspectrum() {
  if (OptionKeyWasDown) Checkspectrumcalib();
  else Extractspectrum();
}
