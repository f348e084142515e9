/*
 * Reads convolution kernels from text and applies them to the current image. Text from the front
 * window is first written to a temporary file in the folder KernelsFSpec, so it takes the same
 * path as a file the user picks: Convolve reads it, refuses bad sizes and weights, and passes the
 * kernel to Doconvolutiontoedge. Doconvolution is a separate way in for a ready kernel and shrinks
 * the area until the whole kernel fits inside the image.
 */
#include "process/kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <string>

#include "base/filespecs.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackservices.h"
#include "display/undo.h"
#include "fileio/import/textimport.h"
#include "platform/events/events.h"
#include "platform/textedit/textedit.h"
#include "process/processing.h"
#include "state/init.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt32 kMostRows = 63;
constexpr SInt32 kMostElements = 10000;

// Not-a-number is caught first, because clamping would let it through and its conversion to an
// integer is undefined. 2.5 becomes 3, -2.5 becomes -3 and 40000 becomes 32767.
SInt16 weightof(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);  // halves away from zero
  return SInt16(std::clamp(r, -32768.0, 32767.0));
}

std::string field4(SInt32 v) {
  char b[16];
  std::snprintf(b, sizeof b, "%4d", int(v));
  return b;
}

}  // namespace

Kernelcounts Readkerneltext(const std::vector<std::vector<double>>& lines, Kernel& k) {
  k = Kernel{};
  SInt32 elements = 0, rows = 0, n = 0;
  for (const std::vector<double>& line : lines) {
    if (rows > kMostRows) break;
    // Lines before the first holding numbers count for nothing.
    if (elements > 0) ++rows;
    // The first line with numbers is row 0, so the columns are counted on the one after it. Three
    // lines of three give n = 3 and 9 elements, and rows ends at 2, hence the 1 added on return.
    if (rows == 1) n = SInt32(line.size());
    for (double v : line) {
      if (elements >= kMostElements) break;
      k.w.push_back(weightof(v));
      ++elements;
    }
  }
  // The product is taken in 64 bits, as a very long line could overflow 32. Text without numbers
  // passes with n = 0.
  const bool square = SInt64(n) * n == elements;
  k.n = square ? n : 0;
  if (!square) k.w.clear();
  return {rows + 1, n, elements, square};
}

bool Readkernelfile(const FSSpec& spec, Kernel& k) {
  Textnumberreader r;
  k = Kernel{};
  if (!Inittextinput(r, spec)) return false;
  // The first line holding numbers and at most 64 more.
  std::vector<std::vector<double>> lines;
  std::vector<double> line;
  SInt32 after = -1;
  while (!r.eof && after < kMostRows + 1) {
    Getlinefromtext(r, line);
    if (after >= 0 || !line.empty()) {
      ++after;
      lines.push_back(line);
    }
  }
  Closetextinput(r);
  const Kernelcounts c = Readkerneltext(lines, k);
  // A kernel that is not square still returns true, since the file was read; its n of 0 makes
  // Convolve refuse it.
  if (!c.square)
    Showmessage(Str255("Kernel rows = " + field4(c.rows) + "\rKernel cols = " + field4(c.cols) + "\r# elements  = " +
                       field4(c.elements)));
  return true;
}

bool Kernelweightsfit(const Kernel& k) {
  SInt64 most = 0;
  for (SInt16 v : k.w) most += std::abs(SInt32(v));
  // The worst sum is every weight's size times a pixel of 255, so the sizes may add up to 8421504
  // at most.
  return most * 255 <= std::numeric_limits<SInt32>::max();
}

void Convolve(const FSSpec& given) {
  if (Info == NoInfo || Noundo()) return;
  FSSpec spec = given;
  if (spec.name.empty()) {
    if (!Navservopentextfile(spec)) return;
    KernelsFSpec = Getfolderspec(spec);
  }
  Disabledensityslice();
  Kernel k;
  if (!Readkernelfile(spec, k)) {
    Puterror("Unable to open the kernel file.");
    return;
  }
  Updatepicwindow();
  if (k.n < 3 || k.n > 63) {
    Puterror("Kernels must be n x n square matrices with 3 <= n <= 63.");
    return;
  }
  // Weights that could carry the sums past 32 bits are refused.
  if (!Kernelweightsfit(k)) {
    Puterror("The kernel's weights are too large.");
    return;
  }
  Doconvolutiontoedge(k);
}

void Convolveusingtext() {
  if (Info == NoInfo || Noundo()) return;
  Textinforec* t = TextInfo;
  // The kernel folder is made when it is not there yet.
  SInt32 made = 0;
  (void)FSpDirCreate(&KernelsFSpec, 0, &made);
  const FSSpec spec = Makefspecinfolder("TempKernel", KernelsFSpec);
  (void)FSpDelete(&spec);
  SInt16 ref = 0;
  if (!Validfspec(spec) || FSpCreate(&spec, Vireziz, Textost, 0) != noErr || FSpOpenDF(&spec, fsRdWrPerm, &ref) != noErr) {
    Puterror("Unable to open temporary file.");
    return;
  }
  if (t && t->hTE) {
    Handle text = TEGetText(t->hTE);
    SInt32 count = text ? SInt32((**t->hTE).teLength) : 0;
    if (count > 0) FSWrite(ref, &count, *text);
  }
  // Closed before Convolve opens the same file for reading.
  FSClose(ref);
  if (t && t->hTE) Convolve(spec);
  (void)FSpDelete(&spec);
}

void Doconvolution(const Kernel& k) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || k.n < 1) return;
  if (Notinbounds() || Notrectangular()) return;
  Stopdigitizing();
  // Remembers that the selection was made here, so that both ways out remove it and a selection of
  // the user's stays.
  bool made = false;
  if (!p->RoiShowing) {
    Selectall(false);
    made = true;
  }
  Setuporvundo("Convolution");
  p->Changes = true;
  if ((p->LutMode == 3 || p->LutMode == 5) && !p->IdentityFunction) {
    Applylookuptable();
    Keepforundo();
  }
  Rect r = p->RoiRect;
  // For n = 5 half is 2: in an image 100 wide, left 0 becomes 2 and right 100 becomes 98.
  const SInt32 half = k.n / 2;
  if (r.left < half) r.left = SInt16(r.left + half);
  if (r.right > p->ImageWidth - half) r.right = SInt16(r.right - half);
  if (r.top < half) r.top = SInt16(r.top + half);
  if (r.bottom > p->ImageHeight - half) r.bottom = SInt16(r.bottom - half);
  if (r.right - r.left <= 4 || r.bottom - r.top <= 4) {
    Putmessage("Kernel too large for image.");
    if (made) Killroi();
    return;
  }
  // Inside the shrunk rectangle every window lies wholly in the image, so
  // the edge-aware engine uses the whole kernel there.
  Convolverect(k, r, false);
  if (made) Killroi();
}
