/*
 * Measures chains of beads in microfibril images, with the user choosing the beads. Each image is
 * levelled row by row and searched for beads; an event loop then takes clicks and keys, adds beads
 * to the shared trace Mfa and marks them in the window. The trace splits into chains wherever a
 * step is too long, and gives each bead its step length and turning angle. A summary of the longer
 * chains is saved per image. The folder run and the single-image run share these steps and differ
 * in how the image is opened; both set global flags at the start that must be cleared on every way
 * out.
 */
#include "morphology/microfibril.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/filetypes.h"
#include "text/rename.h"
#include "fileio/fileioglobals.h"
#include "base/pathnames.h"
#include "base/keys.h"
#include "shell/floating.h"
#include "measure/readouts.h"
#include "base/ports.h"
#include "measure/outlines.h"
#include "shell/shell.h"
#include "base/filespecs.h"
#include "base/navservices.h"
#include "display/selections.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "base/infowindow.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "cells/resulttables.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/thresholding.h"
#include "display/tools.h"
#include "fileio/open/open.h"
#include "fileio/import/compensation.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "measure/units.h"
#include "morphology/mfarun.h"
#include "morphology/cellwork.h"
#include "morphology/morphshared.h"
#include "morphology/runlog.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "process/binary.h"
#include "process/convolve.h"
#include "process/filter.h"
#include "process/pointops.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "spm/compensate.h"
#include "text/sessionlog.h"

namespace {

constexpr char kTab = '\t';

Str255 fixed(double v, int w, int d) { return Str255(Fixedhalfaway(v, w, d)); }

// The analysed image of the image in hand and its bead-detection copy.
PicInfo* gImage = nullptr;
// Set only once a folder has been chosen, and read when the image is released and when the run
// ends.
bool gBatch = false;

}  // namespace

SInt16 Getmfaver() { return 5; }

namespace {
bool Findsaltcrystals();
void Findbeads();
}  // namespace

bool Mfafindbeads() {
  // The salt step must come first: it levels the pixels and saves the selection outside the
  // crystals, and the bead search uses both.
  if (!Findsaltcrystals()) return false;
  if (Info->Wptr) MoveWindow(Info->Wptr, SInt16(Rleft + Rwidth + 16), Picbasetop, false);
  Findbeads();
  return true;
}

// ---------------------------------------------------------------- the trace

void Mfatrace::Reset() {
  N = 0;
  M = 0;
  S = 1;
  longstep = false;
  rec[0] = Beadrec{};
  // Record 0 is a sentinel far outside the image. The step from it to a first bead at positive
  // coordinates is always long, so that bead opens a chain like any other. The used marks and the
  // bead positions are not touched here.
  rec[0].x = rec[0].y = -999;
}

void Mfatrace::Clearused() { used.fill(false); }

// Returns the squared distance from bead k - 1 to bead k; a caller that wants the length takes the
// root.
double Mfatrace::Stepvector(SInt32 k) const {
  if (k < 1 || k > kMfamaxrecords) return 0;
  const double dx = double(rec[size_t(k)].x) - rec[size_t(k - 1)].x;
  const double dy = double(rec[size_t(k)].y) - rec[size_t(k - 1)].y;
  return dx * dx + dy * dy;
}

// Both sides are squared, so the limit is a straight distance of 200: a step of 150 across and 150
// down gives 45000 against 40000 and is long, while exactly 200 is not.
bool Mfatrace::Longstep(SInt32 k) const { return Stepvector(k) > 200.0 * 200.0; }

double Mfatrace::Turnangle(SInt32 k) const {
  if (k < 1 || k + 1 > kMfamaxrecords) return 0;
  const Beadrec &a = rec[size_t(k - 1)], &b = rec[size_t(k)], &c = rec[size_t(k + 1)];
  const double a1 = Getangle(double(b.x) - a.x, double(b.y) - a.y);
  const double a2 = Getangle(double(c.x) - b.x, double(c.y) - b.y);
  // A straight chain gives 180. Headings of 10 and then 350 give 520, brought back to 160;
  // headings of 350 and then 10 give -160, brought back to 200.
  double t = a2 - a1 + 180;
  if (t < 0) t += 360;
  if (t > 360) t -= 360;
  return t;
}

SInt16 Mfatrace::Nearestbead(double x, double y) const {
  // The distance is squared, so a bead 1000 units away or more is not found. The result 0 means no
  // unused bead is in reach, which is why beads are numbered from 1.
  double best = 999999;
  SInt16 k = 0;
  for (SInt16 i = 1; i <= B; ++i) {
    if (used[size_t(i)]) continue;
    const double dx = x - bx[size_t(i)], dy = y - by[size_t(i)];
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      k = i;
    }
  }
  return k;
}

SInt16 Mfatrace::Clickedbead(double x, double y) const {
  const SInt16 k = Nearestbead(x, y);
  if (k == 0) return 0;
  const double dx = x - bx[size_t(k)], dy = y - by[size_t(k)];
  // The click must fall within 20 units of the bead: 12 across and 16 down is just accepted. Beads
  // already in the trace are not matched, since the search passes over them.
  return dx * dx + dy * dy <= 400.0 ? k : 0;
}

Str255 Mfatrace::Rowtext(SInt32 k, bool withn) const {
  const Beadrec& r = rec[size_t(std::clamp<SInt32>(k, 0, kMfamaxrecords))];
  Str255 s = Str255("+") + kTab + fixed(r.x, 5, 0) + kTab + fixed(r.y, 5, 0) + kTab;
  // While tracing, a chain's length is not known yet, so the column is filled with blanks of the
  // same width to keep the later columns in place.
  s += withn ? Str255(fixed(r.n, 5, 0)) : Str255("     ");
  s += Str255("\t") + fixed(r.p, 6, 1) + kTab + fixed(r.a, 5, 0);
  return s;
}

bool Mfatrace::Add(double cx, double cy, SInt16 P) {
  // The trace is bounded: a full trace takes no further bead.
  if (N >= kMfamaxrecords) return false;
  ++N;
  Beadrec& r = rec[size_t(N)];
  r = Beadrec{};
  r.x = single(cx);
  r.y = single(cy);
  r.bead = P;
  // The bead must be marked before the nearest one is looked up, or it would propose itself at
  // distance 0.
  if (P > 0 && P <= B) used[size_t(P)] = true;
  r.next = Nearestbead(cx, cy);
  longstep = Longstep(N);
  if (longstep) {
    // A long step closes the chain before it, and only now is its length known. If beads 1 to 4
    // form a chain and bead 5 is 300 away, beads 1 to 4 get n = 4, and S = 5 and M = 1 start the
    // next.
    for (SInt32 k = S; k <= S + M - 1; ++k) rec[size_t(k)].n = SInt16(M);
    S = N;
    M = 1;
  } else {
    ++M;
  }
  if (M > 1) r.p = single(std::sqrt(Stepvector(N)));
  // The angle at a bead needs the bead after it, so it is set one bead late, and only when all
  // three are in one chain. The rows are logged one bead behind for the same reason.
  if (M > 2) rec[size_t(N - 1)].a = single(Turnangle(N - 1));
  if (N > 1 && row) {
    row(Rowtext(N - 1, false));
    if (M == 1) row("+");
  }
  return true;
}

bool Mfatrace::Undo() {
  // Stops at the first bead of a chain: S and M of the chain before were overwritten when this one
  // began and could not be brought back.
  if (!(N > 1 && M > 1)) return false;
  const SInt16 b = rec[size_t(N)].bead;
  if (b > 0 && b <= B) used[size_t(b)] = false;
  --N;
  --M;
  // With the removed bead free again this finds the same bead that was proposed before it was
  // added, so the marks on screen and the record agree.
  rec[size_t(N)].next = Nearestbead(rec[size_t(N)].x, rec[size_t(N)].y);
  return true;
}

void Mfatrace::End() {
  // Writes the row that Add holds back and gives the last chain its length, which otherwise only a
  // following long step would do.
  if (row) row(Rowtext(N, false));
  for (SInt32 k = S; k <= S + M - 1; ++k) rec[size_t(k)].n = SInt16(M);
}

// ---------------------------------------------------------------- the run

namespace {

void writeHeader() {
  Writerunhead(Str255("Microfibril Analysis v") + Numtogpcstr(Getmfaver()));
  Diagnosticlog(Str255("+") + kTab + " x/nm" + kTab + " y/nm" + kTab + "    n" + kTab + "  p/nm" + kTab + "   a\xA1");
  Diagnosticlog(Str255("+") + kTab + " ----" + kTab + " ----" + kTab + " ----" + kTab + " -----" + kTab + " ----");
}

void Writemfaheader() {
  writeHeader();
  Refreshsessionlog();
  // Set again for each image, because finishing an image clears these three flags.
  SuppressLog = Suppressmessages = ORVwindow = true;
  Suppresscompensation();
  LineByLineFit = true;
  LineFitOrder = 1;
  Mfa.Clearused();
}

void Startmfarun() {
  // Whatever is switched on here must be undone by clearStart, if no folder or image is chosen, or
  // else by Endmfarun; both also restore the compensation.
  DoingBRISCA = Doingmfa = SuppressLog = Suppressmessages = ORVwindow = true;
  Abortanalysis = false;
  Suppresscompensation();
  LineByLineFit = true;
  LineFitOrder = 1;
  PrefUnitsForXY = PrefUnitsForZ = 0;
  FixUnitForXY = FixUnitForZ = true;
  Measurements = Measurementbit(0) | Measurementbit(3);
}

void clearStart() {
  DoingBRISCA = Doingmfa = Doingmfabatch = SuppressLog = Suppressmessages = ORVwindow = false;
  Restorecompensation();
}

void Showmfaprogress(const Str255& name) {
  Str255 s = "Microfibril Analysis\r\rAnalysing image ";
  s += Runimagecount() + "\r\r";
  s += name + "\r\r";
  s += "Click on next bead\rSpace to accept default\rDelete to remove last bead\rEnter to go to next image\r";
  s += "Esc to abort analysis";
  // Kept as well as shown, so that the notice of a full trace can be added below the same text.
  Messagestr = s;
  Showininfo(s);
}

// Flattens the image in place, row by row: each row less the straight line
// fitted to its ground, the row's level brought to 128. The ground is the row
// without the salt crystals (outside) and without what stands off the line
// by more than three times the row's spread (the beads), found again over
// three fits. A line fitted through a row of beads was pulled up by them,
// the ground beside them fell into a trench, and the sharpening made beads
// of the trench's rims (a chain along a row read one bead and four points on
// the ground).
void Flattenrows(PicInfo* p, const std::vector<UInt8>& outside) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  std::vector<double> r(size_t(std::max<SInt32>(w, 0)));
  std::vector<UInt8> use(size_t(std::max<SInt32>(w, 0)));
  for (SInt32 y = 0; y < h; ++y) {
    // Rows are RowBytes apart, which can be more than the width, so the row is addressed by that
    // and not by the pixel count.
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    for (SInt32 x = 0; x < w; ++x) use[size_t(x)] = outside.empty() || !outside[size_t(y) * size_t(w) + size_t(x)];
    double a = 0, b = 0;  // the line a + b x
    for (int fit = 0; fit < 3; ++fit) {
      double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
      for (SInt32 x = 0; x < w; ++x)
        if (use[size_t(x)]) n += 1, sx += x, sy += row[x], sxx += double(x) * x, sxy += double(x) * row[x];
      const double d = n * sxx - sx * sx;
      // With fewer than five ground pixels, or none that differ in x, no line can be trusted or
      // divided out. On a later pass the line of the pass before is kept.
      if (n < 5 || d == 0) break;
      b = (n * sxy - sx * sy) / d;
      a = (sy - b * sx) / n;
      // The spread of the ground about the line: 1.4826 times the median
      // distance, at least a level.
      std::vector<double> dev;
      for (SInt32 x = 0; x < w; ++x) {
        r[size_t(x)] = row[x] - (a + b * x);
        if (use[size_t(x)]) dev.push_back(std::abs(r[size_t(x)]));
      }
      // Only the middle element is needed, so a full sort is spared. The list cannot be empty, as
      // at least five pixels were in use. The factor 1.4826 turns a median distance into a
      // standard deviation for normally distributed noise.
      std::nth_element(dev.begin(), dev.begin() + ptrdiff_t(dev.size() / 2), dev.end());
      const double spread = std::max(1.0, 1.4826 * dev[dev.size() / 2]);
      // Every pixel outside the crystals is judged anew, not just those still in use, so one shut
      // out by a poor first line can return. With a spread of 2, a pixel 7 levels off the line is
      // left out and one 6 off stays.
      for (SInt32 x = 0; x < w; ++x)
        use[size_t(x)] = (outside.empty() || !outside[size_t(y) * size_t(w) + size_t(x)]) && std::abs(r[size_t(x)]) <= 3 * spread;
    }
    // The whole row is shifted, beads and crystals too: where the line reads 90, a pixel of 110
    // becomes 148. Results outside 0 to 255 are cut off.
    for (SInt32 x = 0; x < w; ++x) row[x] = UInt8(std::clamp<SInt32>(Roundaway(row[x] - (a + b * x) + 128), 0, 255));
  }
  p->Changes = true;
}

// Finds the salt crystals, keeps selections with and without them and
// re-flattens the image; false when the image cannot be worked on.
bool Findsaltcrystals() {
  Showininfo("Finding salt crystals...");
  Moveoffscreen();
  PicInfo* analysed = Info;
  // The crystals are found on a binary copy of the pixels; the flattening
  // needs the heights, which a file that is not re-read keeps only here.
  const SInt64 bytes = SInt64(Info->RowBytes) * Info->ImageHeight;
  std::vector<char> heights(Info->PixelBase, Info->PixelBase + std::max<SInt64>(bytes, 0));
  Invertlut254();
  Enablethresholding(128);
  Updatelut();
  Applylookuptable();
  // The number of passes grows with the image: 512 rows give 4, fewer than 128 give none.
  Dodilationwithcountiter(3, SInt16(std::max<SInt32>(Info->ImageHeight / 128, 0)));
  SInt32 count = 0;
  Doparticleanalysisxy(128, 256, 99999, count);
  if (Pmargn) {
    Saveroirgn(Pmargn, 1, "MFA salt crystal");
    Restorefromroiarray(1);
    Invertroi();
    if (Info->RoiRgn) Saveroirgn(Info->RoiRgn, 2, "MFA image - salt");
  }
  Killroi();
  Showininfo("Finding salt crystals...\rReflattening image...");
  // The heights go back only if the image still exists with the same byte size; otherwise the copy
  // could write past its pixels.
  if (Infoexists(analysed) && SInt64(analysed->RowBytes) * analysed->ImageHeight == bytes)
    std::copy(heights.begin(), heights.end(), analysed->PixelBase);
  Info = analysed;
  Flattenrows(analysed, Pmargn ? Regionmask(Pmargn, analysed->ImageWidth, analysed->ImageHeight) : std::vector<UInt8>{});
  Updatepicwindow();
  OrigInfo = Info;
  return Info != NoInfo;
}

void Findbeads() {
  Showininfo("Finding salt crystals...\rReflattening image...\rFinding microfibril beads...");
  Invertlut254();
  Smooth();
  // The contrast is set with the selection outside the salt in place; it is dropped before the
  // table is applied.
  Restorefromroiarray(2);
  Enhancecontrast();
  Killroi();
  Applylookuptable();
  ORVwindow = true;
  PicInfo* orig = Info;
  Unsharpmask15x15();
  PicInfo* temp = Info;
  // Cleared first, so that if the sharpening yields no new image, no beads of the previous image
  // remain.
  Mfa.B = 0;
  if (temp != orig && temp != NoInfo) {
    // The threshold lies 64 levels above the commonest grey: a mode of 100 gives 164, one of 230
    // would give 294 and is held at 254.
    const SInt16 m = Maxbininhistogram();
    // A mode near white leaves no grey level to threshold above it: the
    // highest level that still marks pixels is used instead.
    const SInt32 level = std::min<SInt32>(m + 64, 254);
    SInt32 count = 0;
    Doparticleanalysisxy(level, 1, 100, count);
    if (count > kMfamaxbeads) {
      Diagnosticlog(Str255("+** Beads found = ") + Numtogpcstr(count) + ", the first " + Numtogpcstr(kMfamaxbeads) +
                    " kept **");
      count = kMfamaxbeads;
    }
    for (SInt32 i = 1; i <= count && size_t(i) < Xcenter.size() && size_t(i) < Ycenter.size(); ++i) {
      Mfa.bx[size_t(i)] = Xcenter[size_t(i)];
      Mfa.by[size_t(i)] = Ycenter[size_t(i)];
      // Follows the copying, so B is the number of beads really stored even if the centre arrays
      // end before the count.
      Mfa.B = SInt16(i);
    }
    Getridofwindow(temp);
  }
  Info = orig;
  OrigInfo = orig;
}

Point beadPoint(double x, double y) {
  const PicInfo* p = gImage;
  // Scales are pixels per unit: 50 units at scale 2 is pixel 100. With y inverted in an image 512
  // high, row 100 becomes 411. The limits below keep the values within a Point's 16 bits, and
  // Point takes v before h.
  SInt32 h = Roundaway(x * p->XScale);
  SInt32 v = Roundaway(y * p->YScale);
  if (InvertYCoordinates) v = p->ImageHeight - 1 - v;
  Point pt{SInt16(std::clamp<SInt32>(v, -32000, 32000)), SInt16(std::clamp<SInt32>(h, -32000, 32000))};
  Offscreentoscreen(pt);
  return pt;
}

// The marks are drawn in exclusive-or into the window, over the image: a
// second drawing takes them away and the pixels are never touched.
void withMarks(const std::function<void()>& draw) {
  if (!gImage || !gImage->Wptr) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(gImage->Wptr));
  PenSize(2, 2);
  PenMode(patXor);
  draw();
  // The pen belongs to the current port, so it is reset before the caller's port is put back.
  PenNormal();
  SetPort(saved);
}

void Circlebead(SInt16 i) {
  // Number 0, no bead proposed, draws nothing, so callers pass the next bead without testing it.
  if (i <= 0 || i > Mfa.B) return;
  withMarks([&] {
    const Point c = beadPoint(Mfa.bx[size_t(i)], Mfa.by[size_t(i)]);
    Rect r{SInt16(c.v - 9), SInt16(c.h - 9), SInt16(c.v + 9), SInt16(c.h + 9)};
    FrameOval(&r);
  });
}

void Drawbeadlink(SInt32 k) {
  if (k <= 1 || Mfa.Longstep(k)) return;
  withMarks([&] {
    const Point a = beadPoint(Mfa.rec[size_t(k - 1)].x, Mfa.rec[size_t(k - 1)].y);
    const Point b = beadPoint(Mfa.rec[size_t(k)].x, Mfa.rec[size_t(k)].y);
    MoveTo(a.h, a.v);
    LineTo(b.h, b.v);
  });
}

void Drawbeadstep(SInt32 k) {
  // As the marks are exclusive-or, this first circle erases the old proposal; the link and the new
  // proposal are then drawn.
  Circlebead(Mfa.rec[size_t(k - 1)].next);
  Drawbeadlink(k);
  Circlebead(Mfa.rec[size_t(k)].next);
}

void Undrawbeadstep(SInt32 k) {
  Circlebead(Mfa.rec[size_t(k)].next);
  Drawbeadlink(k);
  Circlebead(Mfa.rec[size_t(k - 1)].next);
}

void Clicktounits(Point pt, double& x, double& y) {
  const PicInfo* p = gImage;
  // The reverse of beadPoint; a scale that is not positive counts as 1, which avoids dividing by
  // zero.
  const double xs = p->XScale > 0 ? p->XScale : 1.0, ys = p->YScale > 0 ? p->YScale : 1.0;
  x = pt.h / xs;
  y = InvertYCoordinates ? (p->ImageHeight - pt.v - 1) / ys : pt.v / ys;
}

void addBead(double cx, double cy, SInt16 P) {
  if (!Mfa.Add(cx, cy, P)) {
    Beep();
    Showininfo(Messagestr + "\r\rThe trace is full (" + Numtogpcstr(kMfamaxrecords) + " beads).");
    return;
  }
  Drawbeadstep(Mfa.N);
}

void Tracefibrils() {
  OrigInfo = Info;
  gImage = Info;
  if (!Mfafindbeads()) return;
  // Taken again because the search sets Info itself, and all marks and clicks are converted
  // through gImage.
  gImage = Info;
  Showmfaprogress("");
  Mfa.Reset();
  Mfa.row = [](const Str255& s) { Diagnosticlog(s); };
  SetCursor(&Toolcursor[1]);
  for (;;) {
    EventRecord e{};
    if (!WaitNextEvent(everyEvent, &e, 2, nullptr)) continue;
    if (e.what == mouseDown) {
      WindowPtr w = nullptr;
      FindWindow(e.where, &w);
      if (w && w == Mapwindow) {
        Domousedowninmap();
        continue;
      }
      if (!gImage->Wptr) continue;
      GrafPtr saved;
      GetPort(&saved);
      SetPort(GetWindowPort(gImage->Wptr));
      Point pt = e.where;
      GlobalToLocal(&pt);
      SetPort(saved);
      Screentooffscreen(pt);
      double x = 0, y = 0;
      Clicktounits(pt, x, y);
      // A click near a free bead takes that bead's centre; any other click adds its own position
      // with bead number 0.
      const SInt16 P = Mfa.Clickedbead(x, y);
      if (P > 0)
        addBead(Mfa.bx[size_t(P)], Mfa.by[size_t(P)], P);
      else
        addBead(x, y, 0);
    } else if (e.what == keyDown || e.what == autoKey) {
      const UInt8 c = UInt8(e.message & charCodeMask);
      const SInt16 P = Mfa.rec[size_t(Mfa.N)].next;
      if (c == ' ') {
        if (P > 0)
          addBead(Mfa.bx[size_t(P)], Mfa.by[size_t(P)], P);
        else
          Beep();
      } else if (c == 8) {
        if (Mfa.N > 1 && Mfa.M > 1) {
          Beep();
          // Must come before Undo, which lowers N: the marks can be erased only while the records
          // they were drawn from are unchanged.
          Undrawbeadstep(Mfa.N);
          Mfa.Undo();
        }
      } else if (c == 13 || c == 3 || c == 27) {
        // Return, Enter and Esc all close the trace, so the beads placed before an abort still
        // reach the summary. The events left over are flushed so that they do not act on the next
        // image.
        Mfa.End();
        if (c == 27) Abortanalysis = true;
        FlushEvents(everyEvent, 0);
        break;
      }
      // Any other key adds nothing: a stray key must not put a second bead
      // on the last position.
    }
  }
  Mfa.row = nullptr;
}

void Writemfasummary() {
  Slogarrayonreset();
  writeHeader();
  for (SInt32 k = 1; k <= Mfa.N; ++k) {
    const Beadrec& r = Mfa.rec[size_t(k)];
    // Leaves out chains of one or two beads, which have no turning angle.
    if (r.n <= 2) continue;
    // The ends of a chain have no angle, so two zeros in a row mark the border between chains and
    // get a separating line.
    if (r.a == 0 && Mfa.rec[size_t(k - 1)].a == 0) Diagnosticlog("+");
    Diagnosticlog(Mfa.Rowtext(k, true));
  }
  Diagnosticlog("+");
  Saveslogtoarray = false;
  Saveslogarray();
}

void Finishmfaimage() {
  SuppressLog = Suppressmessages = ORVwindow = false;
  Diagnosticlog("+");
  Closesessionlog();
  // The name is read while the image is still there; it is released further down, and gImage is
  // then cleared so that nothing draws through it.
  const Str255 name = gImage && gImage != NoInfo ? Str255(gImage->SourceFile.name) : Str255(FileSpec.name);
  SLogArrayFSpec = Makefspecinfolder(Safefilename(Str255("MFA-") + name + ".txt"), CellsSaveFolder);
  Writemfasummary();
  if (gImage && gImage != NoInfo) Releaserunimage(gImage, gBatch);
  gImage = nullptr;
}

void Endmfarun() {
  if (gBatch) Closesessionlog();
  Restorecompensation();
  Doingmfabatch = Doingmfa = DoingBRISCA = SuppressLog = Suppressmessages = false;
  Messagestr = Str255("Microfibril Analysis\r\r") + (Abortanalysis ? "Analysis aborted" : "Analysis complete");
  Showmessage(Messagestr);
  gBatch = false;
}

}  // namespace

void Microfibrilanalysis() {
  Startmfarun();
  if (!Chooserunfolder(false)) {
    clearStart();
    return;
  }
  // Set only after the choice, so a cancelled run never counts as a batch.
  Doingmfabatch = gBatch = true;
  Numfilesinbatch = Cellstotalnumimages;
  Runmorphfolders([] {},
                  [](const FSSpec& f) {
                    Showmfaprogress(Str255(Natostr(f.name)));
                    Writemfaheader();
                  },
                  [] {
                    Tracefibrils();
                    Finishmfaimage();
                  });
  Endmfarun();
}

void Microfibrilsingle() {
  Startmfarun();
  if (!Openrunimage("Open One Image For MFA")) {
    clearStart();
    return;
  }
  Writemfaheader();
  Doingmfabatch = gBatch = false;
  // A single image is entered as a run of one file, replacing the counts of an earlier folder run.
  Numfilesinbatch = Fileindexinthisfolder = 1;
  Filesdoneinprevfolders = 0;
  Tracefibrils();
  Finishmfaimage();
  Endmfarun();
}
