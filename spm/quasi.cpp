/*
 * Searches an image for points ringed by five or ten evenly spaced atoms, lists them in the
 * results and draws them in a copy of the image. Quasisymmetry settles the options, then tries
 * every radius at every pixel of the scanned rectangle with Quasisample; where the contrast passes
 * the threshold it refines the atom positions and appends one block of QuasiSym + 1 rows.
 * Sortresults and Showquasisymmetry then walk the table in such blocks, so QuasiSym must not
 * change between the scan and them. They also rely on NQuasiSites and OrigInfo, which
 * Quasisymmetry sets just before calling them.
 */
#include "spm/quasi.h"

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
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "base/ports.h"
#include "display/drawing.h"
#include "state/macro.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/dialogs/dialogs.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "state/init.h"
#include "state/settings.h"
#include "spm/hough.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt16 kQuasiDialog = 1250;
// Item numbers of the dialog's controls and fields; items 1 and 2, which end it, are written as
// plain numbers below.
enum : SInt16 {
  kFive = 7, kTen = 8, kRings = 10, kBlobs = 11, kMin = 15, kMax = 16, kMinText = 17, kMaxText = 18, kAvg = 20,
  kThresh = 23, kIdeal = 25, kFound = 26, kHelp = 30
};
// Bounds the rows of one scan, since a low threshold can accept a great many points.
constexpr SInt32 kMaxQuasiRows = 1000;

Str255 fixed(double v, int decimals) { return Str255(Fixedtext(v, 0, std::clamp(decimals, 0, 9))); }

bool calibrated(const PicInfo* p) { return p->SpatiallyCalibrated && p->XScale != 0; }

Str255 unitText(const PicInfo* p, SInt32 v) {
  if (!calibrated(p)) return "pixels";
  return Str255("pix = ") + fixed(v / p->XScale, Precx) + " " + Str255(p->XYUnit);
}

// Pixels beyond the image edge read as the nearest edge pixel.
SInt32 edgePixel(const PicInfo* p, SInt32 x, SInt32 y) {
  x = std::clamp<SInt32>(x, 0, p->ImageWidth - 1);
  y = std::clamp<SInt32>(y, 0, p->ImageHeight - 1);
  // PixelBase holds plain chars, so without the cast a value such as 200 could read as negative.
  return UInt8(p->PixelBase[SInt64(y) * p->RowBytes + x]);
}

// Sums a square of side 2a + 1 around (x, y). At the largest atom radius, 20, that is at most 1681
// * 255 = 428655, well within the type.
SInt32 boxSum(const PicInfo* p, SInt32 x, SInt32 y, SInt32 a) {
  SInt32 s = 0;
  for (SInt32 dy = -a; dy <= a; ++dy)
    for (SInt32 dx = -a; dx <= a; ++dx) s += edgePixel(p, x + dx, y + dy);
  return s;
}

// Why a scan ended early: the row bound was reached, or the results table has no room for another
// site. The loops of the scan test it in their conditions, so setting it ends all of them.
enum class Stop { none, tooMany, tableFull };

}  // namespace

// Takes 40 samples 9 degrees apart and adds those that lie one atom spacing apart, so S[j] is the
// sum over a regular polygon turned by j samples. Each polygon is compared with the one half a
// spacing further round. sym must be 5 or 10: S has room for the 8 orientations of the pentagon,
// and the decagon has 4.
Quasifold Quasisample(const Quasipixel& px, SInt32 x, SInt32 y, SInt32 r, SInt32 sym, SInt32 avg, bool invert) {
  double v[40];
  for (SInt32 k = 0; k < 40; ++k) {
    const SInt32 sx = x + Roundaway(r * std::cos(k * M_PI / 20)), sy = y + Roundaway(r * std::sin(k * M_PI / 20));
    double s = px(sx, sy);
    if (avg > 0)
      for (SInt32 dy = -avg; dy <= avg; ++dy)
        for (SInt32 dx = -avg; dx <= avg; ++dx) s += px(sx + dx, sy + dy);
    // The sum is not divided by the number of pixels, because the contrast is a ratio and the
    // factor cancels.
    v[k] = s;
  }
  const SInt32 step = 40 / sym, h = step / 2;
  double S[8] = {};
  for (SInt32 j = 0; j < step; ++j)
    for (SInt32 m = 0; m < sym; ++m) S[j] += v[j + m * step];
  // A ring whose two halves sum to nothing has no contrast to speak of.
  auto ratio = [](double a, double b) { return a + b != 0 ? (a - b) / (a + b) : 0.0; };
  // Each comparison serves two orientations, as swapping the halves only changes the sign. With
  // S[0] = 900 and S[4] = 300, orientation 0 scores 600 / 1200 = 0.5 and orientation 4 scores
  // -0.5. The best contrast is therefore never negative, and a flat ring gives 0.
  double cand[4];
  SInt32 idx[4];
  if (sym == 5) {
    const double c0 = ratio(S[0], S[4]), c2 = ratio(S[2], S[6]);
    cand[0] = c0, cand[1] = c2, cand[2] = -c0, cand[3] = -c2;
    idx[0] = 0, idx[1] = 2, idx[2] = 4, idx[3] = 6;
  } else {
    const double c0 = ratio(S[0], S[2]), c1 = ratio(S[1], S[3]);
    cand[0] = c0, cand[1] = c1, cand[2] = -c0, cand[3] = -c1;
    idx[0] = 0, idx[1] = 1, idx[2] = 2, idx[3] = 3;
  }
  Quasifold f;
  f.contrast = cand[0];
  f.p = idx[0];
  for (int i = 1; i < 4; ++i)
    if (cand[i] > f.contrast) {
      f.contrast = cand[i];
      f.p = idx[i];
    }
  // p points to the larger sum; inverting turns it half a spacing to the smaller one. It may pass
  // the last orientation, which does no harm: for a pentagon 6 + 4 = 10 is 90 degrees, the same
  // five points as 2, or 18 degrees.
  if (invert) f.p += h;
  return f;
}

// The dialog writes straight into the option globals, and each pass of the loop redraws the
// controls from them. The copies taken at the start are what Cancel puts back. False also comes
// back when the dialog cannot be opened.
bool Quasisymmetrydialog() {
  DialogPtr d = Getgreydialog(kQuasiDialog);
  if (!d) return false;
  const SInt16 sSym = QuasiSym, sMin = QuasiMin, sMax = QuasiMax, sAvg = QuasiPixAvg, sCon = QuasiConThresh;
  const bool sRings = ShowQuasiRings, sBlobs = ShowQuasiBlobs, sIdeal = ShowQuasiIdeal;
  Setdnum(d, kMin, QuasiMin);
  Setdnum(d, kMax, QuasiMax);
  Setdnum(d, kAvg, QuasiPixAvg);
  Setdnum(d, kThresh, QuasiConThresh);
  SelectDialogItemText(d, kMin, 0, 32767);
  auto enable = [&](SInt16 item, bool on) {
    if (on) Enablenmdlogcon(d, item);
    else Disablenmdlogcon(d, item);
  };
  do {
    Setdlogitem(d, kFive, QuasiSym == 5);
    Setdlogitem(d, kTen, QuasiSym == 10);
    Setdlogitem(d, kRings, ShowQuasiRings);
    Setdlogitem(d, kBlobs, ShowQuasiBlobs);
    Setdlogitem(d, kIdeal, ShowQuasiIdeal);
    Setdlogitem(d, kFound, !ShowQuasiIdeal);
    enable(kIdeal, ShowQuasiBlobs);
    enable(kFound, ShowQuasiBlobs);
    Setnmdlogtext(d, kMinText, unitText(Info, QuasiMin));
    Setnmdlogtext(d, kMaxText, unitText(Info, QuasiMax));
    const bool valid = QuasiMin >= 5 && QuasiMin <= 100 && QuasiMax >= 5 && QuasiMax <= 100 && QuasiMax >= QuasiMin &&
                       QuasiPixAvg >= 0 && QuasiPixAvg <= 9;
    // OK is disabled while a number is out of range, and the switch turns a hit on it into 0 as
    // well, so the loop cannot end with options that failed the check.
    enable(1, valid);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case kFive: QuasiSym = 5; break;
      case kTen: QuasiSym = 10; break;
      case kRings: ShowQuasiRings = !ShowQuasiRings; break;
      case kBlobs: ShowQuasiBlobs = !ShowQuasiBlobs; break;
      // Only held to what the type can store, not to 5 to 100, so that a number can pass through
      // short values while it is typed; the valid check judges it.
      case kMin: QuasiMin = SInt16(Limit(Getdnum(d, kMin), -32768, 32767)); break;
      case kMax: QuasiMax = SInt16(Limit(Getdnum(d, kMax), -32768, 32767)); break;
      case kAvg: QuasiPixAvg = SInt16(Limit(Getdnum(d, kAvg), -32768, 32767)); break;
      // Held to its range at once, which is why the valid check leaves it out: typing 150 stores
      // 99.
      case kThresh: QuasiConThresh = SInt16(Limit(Getdnum(d, kThresh), 1, 99)); break;
      case kIdeal: case kFound: ShowQuasiIdeal = !ShowQuasiIdeal; break;
      case kHelp: Dohelpbutton(); break;
      case 1:
        if (!valid) Itemhit = 0;
        break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  DisposeDialog(d);
  if (!ok) {
    QuasiSym = sSym, QuasiMin = sMin, QuasiMax = sMax, QuasiPixAvg = sAvg, QuasiConThresh = sCon;
    ShowQuasiRings = sRings, ShowQuasiBlobs = sBlobs, ShowQuasiIdeal = sIdeal;
  }
  return ok;
}

// Bubble sort of whole sites by rising contrast. A site's key is its centre row, row 1 of its
// block: with five atoms, rows 1, 7, 13 and so on. The entire block moves together in every column
// the scan fills, or atoms would end up under another site's centre. Sites of equal contrast keep
// their order.
void Sortresults() {
  const SInt32 n = NQuasiSites, k = QuasiSym + 1;
  if (n < 2) return;
  std::vector<single>* cols[] = {&Xcenter, &Ycenter, &User3, &User4, &User5};
  auto con = [&](SInt32 site) { return User5[size_t(site * k + 1)]; };
  for (SInt32 pass = 0; pass < n - 1; ++pass)
    for (SInt32 s = 0; s < n - 1 - pass; ++s)
      if (con(s) > con(s + 1))
        for (SInt32 j = 1; j <= k; ++j)
          for (std::vector<single>* c : cols) std::swap((*c)[size_t(s * k + j)], (*c)[size_t((s + 1) * k + j)]);
}

// Draws the sites of the results table into a copy of OrigInfo and leaves that copy as Info, so
// the caller has to make its own image active again. Sites come in table order, so after sorting
// those of higher contrast are painted over weaker ones.
void Showquasisymmetry() {
  PicInfo* src = OrigInfo;
  if (!src || !Infoexists(src)) return;
  Info = src;
  Rect wr = {};
  if (src->Wptr) Getwindowrect(src->Wptr, wr);
  HoughWindowRect = wr;
  // The copy holds the selected part: the sites are drawn relative to its origin.
  const SInt32 ox = src->RoiShowing ? src->RoiRect.left : 0, oy = src->RoiShowing ? src->RoiRect.top : 0;
  // Both flags are held just for the copying and cleared before the result is looked at, so a
  // failed copy does not leave them set.
  ORVwindow = SuppressLog = true;
  const bool made = Duplicate(src->Title + " QC", false);
  ORVwindow = SuppressLog = false;
  if (!made) return;
  PicInfo* q = Info;
  const UInt8 back = QuasiInvert ? 255 : 0;
  Placebesidehoughsource();
  const double xs = calibrated(src) ? src->XScale : 1, ys = calibrated(src) ? src->YScale : 1;
  QuasiMaxContrast = 0;
  for (SInt32 i = 1; i <= Mcount; ++i) QuasiMaxContrast = std::max<double>(QuasiMaxContrast, User5[size_t(i)]);
  for (SInt32 y = 0; y < q->ImageHeight; ++y)
    std::fill_n(reinterpret_cast<UInt8*>(q->PixelBase) + SInt64(y) * q->RowBytes, q->ImageWidth, back);
  const SInt32 w = QuasiAtomRadius, step = QuasiSym + 1;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(q->OffscreenPort, Osgdevice);
  PenNormal();
  for (SInt32 i = 1; i + QuasiSym <= Mcount; i += step) {
    // The strongest site gets the full grey of 255 and the others their share: a contrast of 0.45
    // against a maximum of 0.6 gives 191, or 64 when inverted.
    SInt32 g = QuasiMaxContrast > 0 ? Roundaway(User5[size_t(i)] / QuasiMaxContrast * 255) : 255;
    g = std::clamp<SInt32>(QuasiInvert ? 255 - g : g, 0, 255);
    PmForeColor(SInt16(g));
    // The table holds calibrated values, so they are multiplied back to pixels before the origin
    // of the copied part is taken off.
    const SInt32 f = Roundaway(xs * User3[size_t(i)]);
    const SInt32 X = Roundaway(xs * Xcenter[size_t(i)]) - ox, Y = Roundaway(ys * Ycenter[size_t(i)]) - oy;
    if (ShowQuasiRings) {
      // Coordinates are limited before the narrowing to 16 bits, where a large value would
      // otherwise wrap to the opposite side.
      Rect r = MakeRect(SInt16(Limit(Y - f, -32000, 32000)), SInt16(Limit(X - f, -32000, 32000)),
                        SInt16(Limit(Y - f + 2 * f + 1, -32000, 32000)), SInt16(Limit(X - f + 2 * f + 1, -32000, 32000)));
      FrameOval(&r);
    }
    if (ShowQuasiBlobs) {
      for (SInt32 k = 1; k <= QuasiSym; ++k) {
        SInt32 left, top;
        if (ShowQuasiIdeal) {
          // The centre row's User4 is the orientation index in fortieths of a turn, so 2 stands
          // for 18 degrees. Atom k follows at k spacings from there, and the result is the regular
          // polygon, not the atoms as found.
          const double t = 2 * M_PI * (Roundaway(User4[size_t(i)]) / 40.0 + double(k) / QuasiSym);
          left = Roundaway(X - w + f * std::cos(t));
          top = Roundaway(Y - w + f * std::sin(t));
        } else {
          left = Roundaway(xs * Xcenter[size_t(i + k)]) - w - ox;
          top = Roundaway(ys * Ycenter[size_t(i + k)]) - w - oy;
        }
        Rect r = MakeRect(SInt16(Limit(top, -32000, 32000)), SInt16(Limit(left, -32000, 32000)),
                          SInt16(Limit(top + 2 * w + 1, -32000, 32000)), SInt16(Limit(left + 2 * w + 1, -32000, 32000)));
        PaintOval(&r);
      }
    }
  }
  PenNormal();
  // The port and device saved above have to come back before anything else draws, as drawing would
  // otherwise still go to the copy's offscreen port.
  SetGWorld(savePort, saveDevice);
  Info = q;
  Updatepicwindow();
  q->Changes = false;
}

void Quasisymmetry() {
  if (Info == NoInfo || !Info->PixelBase || Isnotimage()) return;
  PicInfo* p = Info;
  const std::string title = p->Title.str();
  // Showquasisymmetry gives its drawings this ending, which is how they are recognised and refused
  // here.
  if (title.size() >= 3 && title.compare(title.size() - 3, 3, " QC") == 0) {
    Putmessage("You want to analyse a quasicrystal tiling simulation? I didn't think so.");
    return;
  }
  if (p->RoiShowing && p->RoiType != kRoiRectangle) {
    Putmessage("Selections must be rectangular to analyse quasicrystals.");
    return;
  }
  if (!Macro && !OptionKeyWasDown) {
    if (!Quasisymmetrydialog()) return;
    Updatepicwindow();
  }
  OptionKeyWasDown = false;
  // The options may come from a preferences file or a macro: keep them in their ranges.
  QuasiSym = QuasiSym == 10 ? 10 : 5;
  QuasiMin = SInt16(Limit(QuasiMin, 5, 100));
  // The lower limit is the minimum just settled, so QuasiMin has to be corrected first; otherwise
  // the radius loop could have nothing to run over.
  QuasiMax = SInt16(Limit(QuasiMax, QuasiMin, 100));
  QuasiPixAvg = SInt16(Limit(QuasiPixAvg, 0, 9));
  QuasiConThresh = SInt16(Limit(QuasiConThresh, 1, 99));
  Startticks = SInt32(TickCount());
  DoingQuasi = true;
  const bool cal = calibrated(p);
  const double xs = cal ? p->XScale : 1, ys = cal ? p->YScale : 1;
  double f = 0;
  const std::string unit = Str255(p->XYUnit).str();
  if (unit == "\x81") f = 1.1;
  else if (unit == "nm") f = 0.11;
  else if (unit == "\xB5m") f = 0.00011;
  // The atom radius in pixels: in nm at 20 pixels to the unit, 0.11 * 20 = 2.2 gives 2. Units not
  // listed above fall back to 3.
  SInt32 w = f > 0 ? Roundaway(f * xs) : 3;
  w = std::clamp<SInt32>(w, 1, 20);
  QuasiAtomRadius = SInt16(w);
  if (!p->RoiShowing) Selectall(false);
  Rect s = p->RoiRect;
  // The scan stays QuasiMax pixels off the image edges so that the largest ring fits around every
  // scanned point. The image's own selection is changed to this rectangle. On a small image it can
  // come out empty, and then the loops below do nothing.
  s.left = SInt16(std::max<SInt32>(s.left, QuasiMax));
  s.top = SInt16(std::max<SInt32>(s.top, QuasiMax));
  s.right = SInt16(std::min<SInt32>(s.right, p->ImageWidth - QuasiMax - 1));
  s.bottom = SInt16(std::min<SInt32>(s.bottom, p->ImageHeight - QuasiMax - 1));
  p->RoiRect = s;
  Makeregion();
  Mcount = 0;
  UnsavedResults = false;
  Measurements = Measurementbit(3) | Measurementbit(14) | Measurementbit(15) | Measurementbit(16);
  User3label = " Rad";
  User4label = " Phi";
  User5label = " Con";
  const SInt32 sym = QuasiSym;
  const double thresh = QuasiConThresh / 100.0;
  const SInt32 area = SInt32(std::max(0, s.right - s.left)) * std::max(0, s.bottom - s.top);
  // The division is in whole numbers. One radius without averaging needs more than 100000 points
  // for a bar, while with more than ten radii the limit is 0 and any scanned area shows it.
  const bool progress =
      SInt64(area) > SInt64((10 / (QuasiMax - QuasiMin + 1)) / (QuasiPixAvg + 1)) * 10000;
  Openprogressbox("", progress);
  const Quasipixel px = [p](SInt32 x, SInt32 y) { return edgePixel(p, x, y); };
  Stop stop = Stop::none;
  bool aborted = false;
  const SInt32 rowsPer = std::max(1, s.bottom - s.top);
  for (SInt32 r = QuasiMin; r <= QuasiMax && stop == Stop::none && !aborted; ++r) {
    Str255 m = Str255("Radius = ") + Long2str(r) + " pixels\r";
    if (cal) m += Str255("       = ") + fixed(r / xs, Precx) + " " + Str255(p->XYUnit) + "\r";
    Showmessage(m);
    Changeprogresstext(Str255("Analysing Quasicrystal  r=") + fixed(r / xs, Precx));
    for (SInt32 y = s.top; y < s.bottom && stop == Stop::none; ++y) {
      if (progress)
        Updateprogressbar(SInt16((SInt64(r - QuasiMin) * rowsPer + (y - s.top)) * 1000 /
                                 (SInt64(QuasiMax - QuasiMin + 1) * rowsPer)),
                          1000);
      for (SInt32 x = s.left; x < s.right && stop == Stop::none; ++x) {
        const Quasifold fold = Quasisample(px, x, y, r, sym, QuasiPixAvg, QuasiInvert);
        if (!(fold.contrast > thresh)) continue;
        // The atoms near the ideal ring points, each at the darkest-summed box.
        SInt32 ax[10], ay[10], ix[10], iy[10];
        for (SInt32 k = 0; k < sym; ++k) {
          const double t = 2 * M_PI * (fold.p / 40.0 + double(k) / sym);
          ix[k] = Roundaway(x + r * std::cos(t));
          iy[k] = Roundaway(y + r * std::sin(t));
          SInt32 best = 0;
          bool have = false;
          ax[k] = ix[k], ay[k] = iy[k];
          // Tries every box position within w pixels of the ideal point and keeps the smallest
          // sum; the first one wins a tie. The work grows with the fourth power of 2w + 1: 2401
          // pixel reads per atom at w = 3, but about 2.8 million at 20.
          for (SInt32 dy = -w; dy <= w; ++dy)
            for (SInt32 dx = -w; dx <= w; ++dx) {
              const SInt32 b = boxSum(p, ix[k] + dx, iy[k] + dy, w);
              if (!have || b < best) {
                best = b, have = true;
                ax[k] = ix[k] + dx, ay[k] = iy[k] + dy;
              }
            }
        }
        // The centre is taken again from the atoms found, so neighbouring scan points that see the
        // same ring arrive at nearly the same centre and the duplicate test can catch them.
        double mx = 0, my = 0;
        for (SInt32 k = 0; k < sym; ++k) mx += ax[k], my += ay[k];
        const SInt32 xc = Roundaway(mx / sym), yc = Roundaway(my / sym);
        double mr = 0;
        for (SInt32 k = 0; k < sym; ++k) mr += std::hypot(double(ix[k] - xc), double(iy[k] - yc));
        const SInt32 rc = Roundaway(mr / sym);
        // Compares with the centre rows only, in pixels. At w = 3 a site is dropped if x, y and
        // radius all differ by less than 6 from one already listed. The first one found stays,
        // even if a later one has more contrast.
        bool dup = false;
        for (SInt32 i = 1; i <= Mcount && !dup; i += sym + 1)
          dup = std::fabs(xc - xs * Xcenter[size_t(i)]) < 2 * w && std::fabs(yc - ys * Ycenter[size_t(i)]) < 2 * w &&
                std::fabs(rc - xs * User3[size_t(i)]) < 2 * w;
        if (dup) continue;
        // Room for the complete site is checked before its first row is written, so this stop
        // leaves no partial block behind.
        if (Mcount + sym + 2 > MaxMeasLong || SInt64(Xcenter.size()) < Mcount + sym + 2) {
          stop = Stop::tableFull;
          break;
        }
        auto put = [&](double X, double Y, double rad, double phi) {
          ++Mcount;
          const size_t i = size_t(Mcount);
          Xcenter[i] = single(X / xs);
          Ycenter[i] = single(Y / ys);
          User3[i] = single(rad);
          User4[i] = single(phi);
          User5[i] = single(fold.contrast);
        };
        // Only the centre row carries radius and orientation; atom rows have 0 there but repeat
        // the site's contrast.
        put(xc, yc, rc / xs, fold.p);
        for (SInt32 k = 0; k < sym; ++k) {
          put(ax[k], ay[k], 0, 0);
          // With blocks of 6 rows the bound is met at row 1001, inside site 167, and the trimming
          // below goes back to 996. With blocks of 11, row 1001 completes site 91 and nothing is
          // lost.
          if (Mcount >= kMaxQuasiRows + 1) {
            stop = Stop::tooMany;
            break;
          }
        }
      }
      if (Commandperiod()) aborted = true;
    }
    Updateresultswindow();
  }
  Closeprogressbox();
  if (stop == Stop::tooMany) {
    // A site cut short by the bound is not a whole site: it goes.
    Mcount = (Mcount / (sym + 1)) * (sym + 1);
    Putmessage("Quasicrystal order apparently found at a large number of sites.\r\rTry increasing the threshold.");
  } else if (stop == Stop::tableFull) {
    Putmessage(Str255("The number of results has exceeded the maximum value of ") + Long2str(MaxMeasLong) +
               ". This value can be increased from the Measurement Options dialog box.");
  }
  // Sortresults needs the site count, and Showquasisymmetry needs the source image and the sorted
  // rows, which fixes the order of these steps.
  OrigInfo = p;
  NQuasiSites = SInt16(Mcount / (sym + 1));
  UnsavedResults = Mcount > 0;
  Sortresults();
  if (Mcount == 0) Putmessage("No quasicrystal order found.\r\rTry decreasing the threshold.");
  else if (ShowQuasiRings || ShowQuasiBlobs) Showquasisymmetry();
  Updateresultswindow();
  // Drawing the sites makes the copy active, so the analysed image is put back before its window
  // is selected.
  Info = p;
  if (p->Wptr) SelectWindow(p->Wptr);
  DoingQuasi = false;
  Currenttool = 1;
  Showtime(Startticks, "Quasicrystal Symmetry", p->PicRect);
  if (Mcount >= 1) Sessionlog(Str255("+") + Long2str(QuasiSym) + "-fold sites = " + Long2str(NQuasiSites));
}
