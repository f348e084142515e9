/*
 * Supplies the image handling that cell analyses share: scaled copies, blank images, region masks
 * and fills, and the start of a run on one image. Most functions work on the current image, Info,
 * and those that create an image leave it current, so callers must keep their own pointer to the
 * earlier one. Isworkimage is the common guard, telling whether a pointer still belongs to an open
 * window. Beginoneimagerun sets Cellsingleimage, which Keeporclosemap later reads to decide the
 * fate of the map.
 */
#include "morphology/cellwork.h"

#include <algorithm>
#include <cstring>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/messages.h"
#include "base/strings.h"
#include "cells/celldialogs.h"
#include "cells/cellrun.h"
#include "cells/resulttables.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "morphology/folderrun.h"
#include "morphology/parasites.h"
#include "morphology/runlog.h"
#include "process/neighbourhood.h"
#include "process/scalerotate.h"
#include "display/closing.h"

namespace {

// A view, not a copy: writing through it changes the image. Rows lie RowBytes apart, which need
// not equal ImageWidth.
Pixelplane planeof(const PicInfo* p) {
  return Pixelplane{reinterpret_cast<UInt8*>(p->PixelBase), p->RowBytes, p->ImageWidth, p->ImageHeight};
}

PicInfo* scaled(const Str255& title, double f, SInt32 method) {
  PicInfo* src = Info;
  if (!Isworkimage(src)) return nullptr;
  // Fractions are cut off, so a width of 41 halves to 20, and a side of 1 stays 1 instead of
  // vanishing. The limit below keeps both sides within SInt16.
  const SInt32 w = std::max<SInt32>(1, SInt32(src->ImageWidth * f)), h = std::max<SInt32>(1, SInt32(src->ImageHeight * f));
  if (w > 32767 || h > 32767) return nullptr;
  const bool keep = ORVwindow;
  ORVwindow = true;
  const bool made = Newpicwindow(Str255(title.view().substr(0, MaxTitle)), SInt16(w), SInt16(h));
  ORVwindow = keep;
  if (!made) {
    // The source is made current again, so a failure leaves the caller where it was.
    Info = src;
    return nullptr;
  }
  PicInfo* dst = Info;
  Resample rs;
  rs.hscale = rs.vscale = f;
  rs.method = method;
  const Rect sr{0, 0, SInt16(src->ImageHeight), SInt16(src->ImageWidth)};
  const Rect dr{0, 0, SInt16(h), SInt16(w)};
  // Each target pixel copies one source pixel: at f = 2, columns 4 and 5 both read column 2. No
  // values are mixed, and the min keeps the index inside the source.
  if (method == kRsNearest) {
    const Pixelplane s = planeof(src), d = planeof(dst);
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x)
        d.row(y)[x] = s.row(std::min<SInt32>(SInt32(y / f), s.height - 1))[std::min<SInt32>(SInt32(x / f), s.width - 1)];
  } else {
    Scalelinesplane(planeof(src), sr, planeof(dst), dr, rs);
  }
  return dst;
}

}  // namespace

// p is compared with the open windows and not read through, so asking about an image that has
// since been closed gives false.
bool Isworkimage(const PicInfo* p) {
  if (!p || p == NoInfo) return false;
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k]) == p) return true;
  return false;
}

void Selectcellimage(PicInfo* p) {
  if (Isworkimage(p)) Info = p;
}

// The caller's pointer is not reset; later calls rely on Isworkimage to turn it away.
void Closeworkimage(PicInfo* p) {
  if (Isworkimage(p)) {
    p->Changes = false;
    Getridofwindow(p);
  }
}

PicInfo* Halveimage(const Str255& title) { return scaled(title, 0.5, kRsBilinear); }
PicInfo* Doubleimage(const Str255& title) { return scaled(title, 2.0, kRsNearest); }

void Paintregion(RgnHandle rgn, SInt16 index) {
  if (!rgn || EmptyRgn(rgn) || !Isworkimage(Info) || !Info->OffscreenPort) return;
  CGrafPtr savePort;
  GDHandle saveDevice;
  // The drawing port is program-wide state, so it is saved here and put back after painting.
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(Info->OffscreenPort, Osgdevice);
  PenNormal();
  PmForeColor(index);
  PaintRgn(rgn);
  SetGWorld(savePort, saveDevice);
}

// A negative size counts as 0 and gives an empty mask. The mask is row by row, w bytes a row
// without padding, so its index differs from that of the pixels in an image.
std::vector<UInt8> Regionmask(RgnHandle rgn, SInt32 w, SInt32 h) {
  std::vector<UInt8> mask(size_t(std::max<SInt32>(w, 0)) * size_t(std::max<SInt32>(h, 0)), 0);
  if (!rgn || EmptyRgn(rgn) || mask.empty()) return mask;
  Rect b;
  GetRegionBounds(rgn, &b);
  // Only the part of the region's box inside the image is tested: a box from -3 to 10 on a width
  // of 8 covers columns 0 to 7.
  const SInt32 top = std::max<SInt32>(b.top, 0), bottom = std::min<SInt32>(b.bottom, h);
  const SInt32 left = std::max<SInt32>(b.left, 0), right = std::min<SInt32>(b.right, w);
  for (SInt32 y = top; y < bottom; ++y)
    for (SInt32 x = left; x < right; ++x)
      if (PtInRgn(Point{SInt16(y), SInt16(x)}, rgn)) mask[size_t(y) * size_t(w) + size_t(x)] = 1;
  return mask;
}

// A point outside the image reads as 0, the same as a pixel holding 0.
UInt8 Pixelat(const PicInfo* p, SInt32 x, SInt32 y) {
  if (!p || x < 0 || y < 0 || x >= p->ImageWidth || y >= p->ImageHeight) return 0;
  return reinterpret_cast<const UInt8*>(p->PixelBase)[ptrdiff_t(y) * p->RowBytes + x];
}

SInt64 Refillarea(SInt32 x, SInt32 y, UInt8 index) {
  PicInfo* p = Info;
  if (!Isworkimage(p) || x < 0 || y < 0 || x >= p->ImageWidth || y >= p->ImageHeight) return 0;
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  const UInt8 from = base[ptrdiff_t(y) * p->RowBytes + x];
  // Without this return a refilled pixel would still match from, and the loop would never end.
  if (from == index) return 0;
  SInt64 n = 0;
  std::vector<std::pair<SInt32, SInt32>> todo{{x, y}};
  base[ptrdiff_t(y) * p->RowBytes + x] = index;
  while (!todo.empty()) {
    const auto [cx, cy] = todo.back();
    todo.pop_back();
    ++n;
    const SInt32 nx[4] = {cx + 1, cx - 1, cx, cx}, ny[4] = {cy, cy, cy + 1, cy - 1};
    for (int k = 0; k < 4; ++k) {
      if (nx[k] < 0 || ny[k] < 0 || nx[k] >= p->ImageWidth || ny[k] >= p->ImageHeight) continue;
      UInt8& v = base[ptrdiff_t(ny[k]) * p->RowBytes + nx[k]];
      if (v != from) continue;
      // Marked before it is queued, so no pixel enters the list twice and n counts each changed
      // pixel once.
      v = index;
      todo.emplace_back(nx[k], ny[k]);
    }
  }
  return n;
}

// A pixel of 200 inside becomes 55. With an empty region the mask is all 0, and the whole image is
// cleared.
void Invertinside(PicInfo* p, RgnHandle rgn) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  const std::vector<UInt8> inside = Regionmask(rgn, w, h);
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    for (SInt32 x = 0; x < w; ++x) row[x] = inside[size_t(y) * size_t(w) + size_t(x)] ? UInt8(255 - row[x]) : 0;
  }
}

void Analyseatlevel(SInt16 level) {
  Enablethresholding(level);
  // Cleared before the analysis and again after it, so neither the old rows nor the new working
  // ones count as unsaved.
  UnsavedResults = false;
  Analyzeparticles();
  UnsavedResults = false;
}

// ORVwindow is still true on return, whether or not the image was made.
PicInfo* Newblankimage(const Str255& title, SInt16 w, SInt16 h) {
  ORVwindow = true;
  if (!Newpicwindow(title, w, h)) return nullptr;
  PicInfo* p = Info;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) std::memset(p->PixelBase + ptrdiff_t(y) * p->RowBytes, 0, size_t(p->ImageWidth));
  Killroi();
  return p;
}

void Keeporclosemap(SInt16 position) {
  // The map has to be current first, as Keepwindow and Resetgraymap are not told which image to
  // act on.
  Selectcellimage(Mapinfo);
  if (Cellsingleimage) {
    Keepwindow(false, position);
  } else {
    Resetgraymap();
    Closeworkimage(Mapinfo);
    Mapinfo = nullptr;
  }
}

void Markmaptitle(const Str255& mark) {
  const Str255 padded = Leftstr(Mapinfo->Title + Titlepadspaces(), 31);
  Mapinfo->Title = Str31(Leftstr(padded + mark, 31).view());
  Updatetitlebar();
}

// The steps run in order and stop at the first refusal, so cancelling the options brings up no
// Open dialog. Once an image is open, each refusal closes it before returning. On success
// Cellsingleimage stays true for the rest of the run.
bool Beginoneimagerun(SInt32 kind, SInt16 version, const Str255& prompt, bool (*rightkind)(const PicInfo*)) {
  Cellsingleimage = true;
  if (Celloptionsdialog(kind, version) == 2 || !Offerunsavedresults() || !Openoneimage(prompt)) {
    Cellsingleimage = false;
    return false;
  }
  if (!rightkind(Info)) {
    Closeworkimage(Info);
    Cellsingleimage = false;
    return false;
  }
  // An image the undo and clipboard buffers cannot hold is not analysed:
  // the user is told so, and why, at once.
  if (const Str255 lack = Bufferlack(Info); !lack.empty()) {
    Messagestr = FileSpec.name + " cannot be analysed: " + lack + ". " + Bufferadvice(lack);
    Putmessage(Messagestr);
    Closeworkimage(Info);
    Cellsingleimage = false;
    return false;
  }
  // The run is counted as a batch of one. For a1.tif in folder Raw the prefix is "a1" and the
  // progress text "Raw / a1.tif ".
  Cellstotalnumimages = 1;
  Filesdoneinprevfolders = 0;
  Cellsnumfiles = 1;
  Cellsfileprefix = Removesuffix(FileSpec.name);
  Longestfilename = SInt16(FileSpec.name.length());
  Progressstr = Getfolderspec(FileSpec).name + " / " + FileSpec.name + " ";
  return true;
}

bool Openoneimage(const Str255& title) {
  Navservwintitle = title;
  PicInfo* before = Info;
  const SInt16 npics = Npics;
  ORVwindow = true;
  // Info is compared with its earlier value because a true result must also have brought a new
  // image: either Info differs or Npics has grown.
  const bool opened = Doopennavserv() && Info != NoInfo && (Info != before || Npics > npics);
  ORVwindow = false;
  return opened;
}
