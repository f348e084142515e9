#include "spm/strands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/thresholding.h"
#include "display/drawing.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"
#include "process/filter.h"
#include "process/kernels.h"
#include "process/pointops.h"
#include "spm/strandscentres.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt16 kStrandDialog = 3100;
enum : SInt16 {
  kBkThresh = 9, kAnThresh = 10, kMinRatio = 11, kShowUnits = 14, kShowTitle = 15, kReset = 16, kShowResults = 17,
  kHelp = 18
};

// f(d) = floor(3 (2 - |d|) / 2) - 1: 2, 0, -1 at distances 0, 1, 2.
SInt16 f(SInt32 d) { return SInt16((3 * (2 - std::abs(d))) / 2 - 1); }

bool endsWith(const std::string& s, const std::string& e) {
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

void closeQuietly(PicInfo* p) {
  if (p && p != NoInfo && Infoexists(p)) {
    p->Changes = false;
    Getridofwindow(p);
  }
}

// How far above the median of a smoothed curvature image its noise floor
// lies, in spreads of the median over the lower quartile.
constexpr SInt32 kNoiseSpreads = 8;

Str255 field3(SInt32 v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", int(v));
  return Str255(buf);
}

// A copy of src (made off screen) smoothed by the rejoining Gaussian (one
// pixel wide), its strands made ridges of pixel values: the curvature
// kernels answer to ridges, and strands that lie below their background (a
// height image, where grey 1 is the highest, shows raised strands so) are
// inverted first. Null when no copy could be made (SOK false).
PicInfo* smoothedcopy(PicInfo* src) {
  Info = src;
  ORVwindow = true;
  const bool made = Duplicate(src->Title, false);
  ORVwindow = false;
  if (!made) {
    SOK = false;
    return nullptr;
  }
  PicInfo* smooth = Info;
  Doconvolutiontoedge(Rejoinkernel());
  if (Strandsbelowbackground(smooth)) {
    for (SInt32 y = 0; y < smooth->ImageHeight; ++y) {
      UInt8* row = reinterpret_cast<UInt8*>(smooth->PixelBase) + SInt64(y) * smooth->RowBytes;
      for (SInt32 x = 0; x < smooth->ImageWidth; ++x) row[x] = UInt8(255 - row[x]);
    }
  }
  return smooth;
}

// The curvature of the smoothed copy of src: the second derivatives of the
// curvature kernels sharpen pixel noise far more than they sharpen a
// strand, and so a noise of a few percent of a strand's height fills the
// whole curvature image. The curvature image keeps src's title with
// " Curv" and is active; the smoothed copy is handed back for the strands'
// outlines (the caller closes it), null when the run failed.
PicInfo* smoothedcurvature(PicInfo* src) {
  PicInfo* smooth = smoothedcopy(src);
  if (!smooth) return nullptr;
  const bool ok = Curvature();
  PicInfo* curvature = Info;
  if (!ok) {
    closeQuietly(smooth);
    Info = src;
    return nullptr;
  }
  Info = curvature;
  if (Info->Wptr) SelectWindow(Info->Wptr);
  return smooth;
}

// The open image a curvature image titled "<title> Curv" was made from,
// when it is still open and of its size (null otherwise).
PicInfo* curvaturesource(const PicInfo* curv, const std::string& title) {
  for (SInt32 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (p && p != curv && p->PixelBase && p->Title.str() == title && p->ImageWidth == curv->ImageWidth &&
        p->ImageHeight == curv->ImageHeight)
      return p;
  }
  return nullptr;
}

}  // namespace

Kernel Curvaturekernel(SInt32 k) {
  Kernel K;
  K.n = 5;
  K.w.assign(25, 0);
  for (SInt32 r = -2; r <= 2; ++r)
    for (SInt32 c = -2; c <= 2; ++c) {
      SInt16 v = 0;
      switch (k) {
        case 1: v = f(r); break;
        case 2: v = std::max<SInt16>(f(r + c), -1); break;
        case 3: v = f(c); break;
        default: v = std::max<SInt16>(f(r - c), -1); break;
      }
      K.w[size_t(5 * (r + 2) + c + 2)] = v;
    }
  if (k == 2) K.w[size_t(5 * 1 + 3)] = K.w[size_t(5 * 3 + 1)] = 3;
  if (k == 4) K.w[size_t(5 * 1 + 1)] = K.w[size_t(5 * 3 + 3)] = 3;
  return K;
}

Kernel Rejoinkernel() {
  Kernel K;
  K.n = 5;
  K.w.assign(25, 0);
  for (SInt32 r = -2; r <= 2; ++r)
    for (SInt32 c = -2; c <= 2; ++c)
      K.w[size_t(5 * (r + 2) + c + 2)] = Roundaway16(7 * std::exp(-r * r / 2.0) * std::exp(-c * c / 2.0));
  return K;
}

UInt8 Curvaturesum(UInt8 p1, UInt8 p2, UInt8 p3, UInt8 p4) {
  // Up to 4 x 127 + 1 = 509: where several directions respond strongly the
  // pixel saturates rather than wrapping round to a low value.
  const SInt32 s = std::min<SInt32>(p1, 127) + std::min<SInt32>(p2, 127) + std::min<SInt32>(p3, 127) +
                   std::min<SInt32>(p4, 127) + 1;
  return UInt8(std::min<SInt32>(s, 255));
}

void Strandstadium(double P, double A, double& L, double& ratio) {
  L = 0;
  ratio = 0;
  const double q = P * P / 4 - M_PI * A;
  if (q < 0) return;
  L = std::sqrt(q);
  if (L < P / 2) {
    const double W = (P - 2 * L) / M_PI;
    ratio = W > 0 ? L / W : 0;
  }
}

namespace {

// The counts of an image's 256 values; false for an image without pixels.
bool valuecounts(const PicInfo* p, SInt64 (&histogram)[256]) {
  std::fill(std::begin(histogram), std::end(histogram), 0);
  if (!p || !p->PixelBase || p->ImageWidth <= 0 || p->ImageHeight <= 0) return false;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + SInt64(y) * p->RowBytes;
    for (SInt32 x = 0; x < p->ImageWidth; ++x) ++histogram[row[x]];
  }
  return true;
}

// The lowest value at or below which a share (num / den) of the counted pixels lie.
SInt32 countedfraction(const SInt64 (&histogram)[256], SInt64 num, SInt64 den) {
  SInt64 n = 0, below = 0;
  for (SInt64 c : histogram) n += c;
  for (SInt32 v = 0; v < 256; ++v) {
    below += histogram[v];
    if (below * den >= n * num) return v;
  }
  return 255;
}

}  // namespace

bool Strandsbelowbackground(const PicInfo* p) {
  SInt64 histogram[256];
  if (!valuecounts(p, histogram)) return false;
  const SInt32 median = countedfraction(histogram, 1, 2);
  // The noise about the background is even; the strands, a small part of
  // the image, are the long tail on one side of it.
  double third = 0;
  for (SInt32 v = 0; v < 256; ++v) third += double(histogram[v]) * std::pow(double(v - median), 3);
  return third < 0;
}

SInt32 Curvaturenoisefloor(const PicInfo* p) {
  SInt64 histogram[256];
  if (!valuecounts(p, histogram)) return 0;
  const SInt32 quartile = countedfraction(histogram, 1, 4), median = countedfraction(histogram, 1, 2);
  return std::min<SInt32>(median + kNoiseSpreads * (median - quartile), 254);
}

bool Curvature() {
  if (Info == NoInfo || !Info->PixelBase || Isnotimage()) return false;
  Startticks = SInt32(TickCount());
  SuppressLog = true;
  PicInfo* src = Info;
  DoingStrLen = true;
  const bool progress = Selectionbiggerthan(100);
  Openprogressbox("", progress);
  PicInfo* conv[4] = {};
  auto fail = [&] {
    DoingStrLen = false;
    SuppressLog = false;
    Closeprogressbox();
    SOK = false;
    return false;
  };
  for (SInt32 k = 1; k <= 4; ++k) {
    Changeprogresstext(Str255("Processing Convolution ") + Long2str(k) + "...");
    Info = src;
    ORVwindow = true;
    const bool made = Duplicate(Str255("Conv") + Long2str(k), false);
    ORVwindow = false;
    if (!made) return fail();
    conv[k - 1] = Info;
    // The positive part of each response: clipped at 0, never stretched.
    const bool keepScale = ScaleConvolutions;
    ScaleConvolutions = false;
    Doconvolution(Curvaturekernel(k));
    ScaleConvolutions = keepScale;
  }
  Info = src;
  if (src->Wptr) SelectWindow(src->Wptr);
  if (!Duplicate(src->Title + " Curv", false)) {
    for (PicInfo* c : conv) closeQuietly(c);
    return fail();
  }
  PicInfo* res = Info;
  Changeprogresstext("Adding Convolved Images...");
  const SInt32 W = res->ImageWidth, H = res->ImageHeight;
  for (SInt32 y = 0; y < H; ++y) {
    UInt8* out = reinterpret_cast<UInt8*>(res->PixelBase) + SInt64(y) * res->RowBytes;
    const UInt8* row[4];
    for (int k = 0; k < 4; ++k) row[k] = reinterpret_cast<const UInt8*>(conv[k]->PixelBase) + SInt64(y) * conv[k]->RowBytes;
    // The convolution leaves a border of two pixels as it was: no response there.
    const bool edgeRow = y < 2 || y >= H - 2;
    for (SInt32 x = 0; x < W; ++x)
      out[x] = edgeRow || x < 2 || x >= W - 2 ? Curvaturesum(0, 0, 0, 0)
                                              : Curvaturesum(row[0][x], row[1][x], row[2][x], row[3][x]);
    if (y % 5 == 0) {
      if (progress) Updateprogressbar(SInt16(std::min<SInt32>(y, 32767)), SInt16(std::min<SInt32>(H, 32767)));
      Info = res;
      Updatepicwindow();
    }
    if (Commandperiod()) break;
  }
  for (PicInfo* c : conv) closeQuietly(c);
  Closeprogressbox();
  DoingStrLen = false;
  Info = res;
  if (res->Wptr) SelectWindow(res->Wptr);
  res->Changes = true;
  Removedensitycalibration();
  Applyenhancecontrast();
  Updatepicwindow();
  SuppressLog = false;
  Showtime(Startticks, "Curvature Convolution", res->PicRect);
  return true;
}

bool Strandlengthsdialog() {
  DialogPtr d = Getgreydialog(kStrandDialog);
  if (!d) return false;
  Setdnum(d, kBkThresh, StrandBkThresh);
  Setdnum(d, kAnThresh, StrandAnThresh);
  Setdnum(d, kMinRatio, StrandMinAspRatio);
  SelectDialogItemText(d, kBkThresh, 0, 32767);
  do {
    Setdlogitem(d, kShowUnits, StrandShowUnits);
    Setdlogitem(d, kShowTitle, StrandShowTitle);
    Setdlogitem(d, kReset, APReset);
    Setdlogitem(d, kShowResults, StrandShowResults);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case kBkThresh: StrandBkThresh = SInt16(Limit(Getdnum(d, kBkThresh), 1, 99)); break;
      case kAnThresh: StrandAnThresh = SInt16(Limit(Getdnum(d, kAnThresh), 1, 99)); break;
      case kMinRatio: StrandMinAspRatio = SInt16(Limit(Getdnum(d, kMinRatio), 1, 99)); break;
      case kShowUnits: StrandShowUnits = !StrandShowUnits; break;
      case kShowTitle: StrandShowTitle = !StrandShowTitle; break;
      case kReset: APReset = !APReset; break;
      case kShowResults: StrandShowResults = !StrandShowResults; break;
      case kHelp: Dohelpbutton(); break;
      default: break;
    }
    StrandBkThresh = SInt16(Limit(StrandBkThresh, 1, 99));
    StrandAnThresh = SInt16(Limit(StrandAnThresh, 1, 99));
    StrandMinAspRatio = SInt16(Limit(StrandMinAspRatio, 1, 99));
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  DisposeDialog(d);
  return ok;
}

namespace {

// "2, 4 and 7" (the first dozen, then how many more).
std::string labellist(const std::vector<SInt32>& labels) {
  std::string out;
  const size_t shown = std::min<size_t>(labels.size(), 12);
  for (size_t k = 0; k < shown; ++k) {
    if (k > 0) out += k + 1 == labels.size() ? " and " : ", ";
    out += std::to_string(labels[k]);
  }
  if (labels.size() > shown) out += " and " + std::to_string(labels.size() - shown) + " more";
  return out;
}

std::string labelsword(const std::vector<SInt32>& labels) {
  return (labels.size() == 1 ? "label " : "labels ") + labellist(labels);
}

}  // namespace

void Strandlengths() {
  if (Info == NoInfo || !Info->PixelBase || Isnotimage()) return;
  if (!Macro && !OptionKeyWasDown && !Strandlengthsdialog()) return;
  OptionKeyWasDown = false;
  const SInt32 start = SInt32(TickCount());
  Updatepicwindow();
  PicInfo* src = Info;
  DoingStrLen = true;
  const bool progress = Selectionbiggerthan(100);
  Openprogressbox("", progress);
  const std::string title = src->Title.str();
  Str255 strandsTitle;
  // The image smoothed, its strands high: their outlines are measured on it.
  PicInfo* smooth = nullptr;
  bool sourceopen = true;
  if (!endsWith(title, " Curv")) {
    smooth = smoothedcurvature(src);
    if (!smooth) {
      DoingStrLen = false;
      Closeprogressbox();
      return;
    }
    DoingStrLen = true;
    strandsTitle = src->Title + " Strands";
  } else {
    strandsTitle = Str255(title.substr(0, title.size() - 5)) + " Strands";
    if (PicInfo* from = curvaturesource(src, title.substr(0, title.size() - 5))) smooth = smoothedcopy(from);
    sourceopen = smooth != nullptr;
    Info = src;
    if (src->Wptr) SelectWindow(src->Wptr);
  }
  PicInfo* curvature = Info;
  if (!Duplicate(strandsTitle, false)) {
    closeQuietly(smooth);
    Info = curvature;
    DoingStrLen = false;
    Closeprogressbox();
    return;
  }
  PicInfo* strands = Info;
  // The strands are where the curvature is high, and they are what the
  // thresholds keep: an inverted curvature image would make its background
  // the particles wherever that background is not exactly flat.
  Smooth();
  const SInt32 asked = StrandBkThresh * 255 / 100;
  const SInt32 level = std::max(asked, Curvaturenoisefloor(strands));
  Enablethresholding(SInt16(level));
  Applylookuptable();
  Changeprogresstext("Rejoining Strand Fragments...");
  Doconvolution(Rejoinkernel());
  Closeprogressbox();
  Measurements |= Measurementbit(5) | Measurementbit(14);
  if (StrandShowUnits) Measurements |= Measurementbit(16);
  if (StrandShowTitle) Measurements |= Measurementbit(17);
  const SInt32 first = APReset ? 1 : Mcount + 1;
  DoingHough = true;
  Info = strands;
  Enablethresholding(SInt16(StrandAnThresh * 255 / 100));
  // The particles as the analysis will tell them apart, before it fills them.
  const SInt32 W = strands->ImageWidth, H = strands->ImageHeight;
  std::vector<UInt8> mask(size_t(W) * size_t(H));
  Findthresholdingmode();
  for (SInt32 y = 0; y < H; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(strands->PixelBase) + SInt64(y) * strands->RowBytes;
    for (SInt32 x = 0; x < W; ++x) mask[size_t(y) * size_t(W) + size_t(x)] = Isparticlepixel(row[x]) ? 1 : 0;
  }
  Analyzeparticles();
  DoingHough = false;
  DoingStrLen = false;
  for (SInt32 i = first; i <= Mcount; ++i) User4[size_t(i)] = single(i);
  const bool calibrated = strands->SpatiallyCalibrated && strands->XScale != 0 && strands->YScale != 0;
  const double xunit = calibrated ? 1.0 / strands->XScale : 1.0, yunit = calibrated ? 1.0 / strands->YScale : 1.0;
  const Strandcentres centres = Tracestrandcentres(mask.data(), W, H, xunit, yunit);
  // The thresholded curvature reaches past each strand's sides and ends
  // (the kernels are five pixels wide, and answer most where a strand
  // ends); its outline at half its height on the smoothed image is the
  // strand's own.
  Strandhalves halves;
  const bool outlined = smooth && Infoexists(smooth) && smooth->ImageWidth == W && smooth->ImageHeight == H;
  if (outlined) {
    std::vector<UInt8> values(size_t(W) * size_t(H));
    for (SInt32 y = 0; y < H; ++y)
      std::copy_n(reinterpret_cast<const UInt8*>(smooth->PixelBase) + SInt64(y) * smooth->RowBytes, W,
                  values.begin() + ptrdiff_t(y) * W);
    halves = Measureathalfheight(centres, values.data(), W, H, xunit, yunit);
  }
  closeQuietly(smooth);
  smooth = nullptr;
  // The rejoining blur spreads every pixel the background threshold keeps
  // over its footprint before the analysis threshold, and a strand however
  // short or thin keeps many: a particle of fewer pixels is a peak of the
  // noise that only just crossed the thresholds.
  SInt32 footprint = 0;
  for (SInt16 w : Rejoinkernel().w) footprint += w != 0;
  // Each row's strand: the one holding the pixel its tracing started from.
  std::vector<double> length, ratio;
  std::vector<bool> speck;
  for (SInt32 i = first; i <= Mcount; ++i) {
    const SInt32 x = SInt32(Xinside[size_t(i)]), y = SInt32(Yinside[size_t(i)]);
    const SInt32 id = x >= 0 && y >= 0 && x < W && y < H ? centres.label[size_t(y) * size_t(W) + size_t(x)] : 0;
    const double L = id <= 0 ? 0 : outlined ? halves.length[size_t(id)] : centres.length[size_t(id)];
    const double A = id <= 0 ? 0 : double(outlined ? halves.pixels[size_t(id)] : centres.pixels[size_t(id)]) * xunit * yunit;
    length.push_back(L);
    speck.push_back(id <= 0 || centres.pixels[size_t(id)] < footprint);
    // Length over mean width (the area spread along the centre line).
    ratio.push_back(A > 0 ? L * L / A : 0);
  }
  // A strand lies within the image: a length beyond the image's diagonal
  // (in the units of the rows) is background or noise joined into one
  // particle by the thresholds, no strand measured, and is left out.
  const double diagonal = std::hypot(W * xunit, H * yunit);
  const SInt32 particles = Mcount - first + 1;
  std::vector<SInt32> specks, roundish, overlong;  // the labels left out
  for (SInt32 i = first, k = 0; i <= Mcount; ++k) {
    const double L = length[size_t(k)];
    std::vector<SInt32>* out = speck[size_t(k)]                   ? &specks
                               : ratio[size_t(k)] < StrandMinAspRatio ? &roundish
                               : L > diagonal                         ? &overlong
                                                                      : nullptr;
    if (out) {
      out->push_back(SInt32(User4[size_t(i)]));
      Removeresultrow(i);
    } else {
      User3[size_t(i)] = single(L);
      ++i;
    }
  }
  // A strand the strands image labels has its row, or the table says why not.
  std::string why;
  auto say = [&](const std::vector<SInt32>& labels, const std::string& reason) {
    if (labels.empty()) return;
    why += (why.empty() ? "" : "; ") + labelsword(labels) + " (" + reason + ")";
  };
  say(specks, "fewer than " + std::to_string(footprint) + " pixels: noise");
  say(roundish, "length under " + std::to_string(StrandMinAspRatio) + " times the width");
  say(overlong, "longer than the image's diagonal");
  Resultsnote = why.empty() ? Str255() : Str255(("Strand Lengths left out " + why + ".").c_str());
  User3label = "StrL";
  User4label = "Label#";
  UnsavedResults = Mcount > 0;
  if (StrandShowResults) {
    if (Resultswindow) Err = OSErr(Closeawindow(Resultswindow));
    Showresults();
  } else {
    Updateresultswindow();
  }
  Info = strands;
  Showtime(start, "Strand Lengths", strands->PicRect);
  Sessionlog(Str255("+Thresholds =") + field3(StrandBkThresh) + field3(StrandAnThresh) + field3(StrandMinAspRatio));
  if (level > asked)
    Sessionlog(Str255("+Background threshold raised to ") + Long2str(std::min<SInt32>(level, 254) * 100 / 255) +
               " %, above the curvature of the image's noise");
  // What was not measured is said, not left to an empty or shorter table.
  if (!specks.empty() || !roundish.empty() || !overlong.empty())
    Sessionlog(Str255("+Left out: ") + Long2str(SInt32(specks.size())) + " too small, " +
               Long2str(SInt32(roundish.size())) + " too round, " + Long2str(SInt32(overlong.size())) + " too long");
  if (!sourceopen)
    Sessionlog("+Lengths along the thresholded curvature (the image it was made from is not open): each runs past "
               "its strand's ends by about the strand's width");
  if (Mcount < first) {
    Messagestr = particles == 0 ? Str255("No strand could be traced: the thresholds found no particle.")
                                : Str255("No strand could be traced: of the particles found (") +
                                      Long2str(particles) + "), " + Long2str(SInt32(specks.size())) +
                                      " too small, " + Long2str(SInt32(roundish.size())) +
                                      " not elongated enough and " + Long2str(SInt32(overlong.size())) +
                                      " longer than the image's diagonal (noise or background joined to them).";
    Putmessage(Messagestr);
  }
}
