#include "morphology/parasites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "cells/celldialogs.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "cells/histotools.h"
#include "cells/resulttables.h"
#include "cells/useradjust.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "display/undo.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "morphology/cellwork.h"
#include "morphology/folderrun.h"
#include "morphology/folderstats.h"
#include "morphology/parasitecriteria.h"
#include "morphology/runlog.h"
#include "plots/histogram.h"
#include "process/background.h"
#include "process/filter.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace {

PicInfo* Inforgb = nullptr;
PicInfo* Cinfo = nullptr;
PicInfo* Pinfo = nullptr;
SInt32 Celldrops = 0;  // cells of the image outside the cell size limits

SInt16 roundhalf(double v) { return SInt16(std::clamp<double>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5), -32768, 32767)); }
SInt16 clampthr(double v) { return SInt16(std::clamp<SInt32>(roundhalf(v), 28, 228)); }
Point roundpoint(single x, single y) { return Point{roundhalf(y), roundhalf(x)}; }

// The particle analysis of the current image at level.
void analyse(SInt16 level, SInt32 minSize, SInt32 maxSize) {
  MinParticleSize = minSize;
  MaxParticleSize = maxSize;
  Analyseatlevel(level);
}

// The entries of the parasites just measured (rows 1 to Mcount).
void recordparasites() {
  const SInt32 k = Mcount;
  Numparasiterecs = SInt16(std::clamp<SInt32>(k, 0, 32767));
  if (k <= 0) return;
  // Each area is judged against the image's typical single parasite: the
  // median, over the objects below, of the area of a disc as wide as the object
  // (its minor axis), or of its own area where that is smaller. A clump of
  // touching parasites is as wide as one of them, so the typical parasite
  // holds where clumps are common: the median area itself was then a clump's
  // (pairs counted 16 for 32). The mean is pulled down by specks and up by
  // stain artefacts.
  // Taking part: the objects under three times as long as wide and not too
  // small for their axes to mean much (a cell's rim leaves long thin
  // crescents); where rows of touching parasites (longer, but not thin:
  // shape factor 48 at most) outnumber them three to one, the rows.
  std::vector<double> areas, rows, all;
  for (SInt32 i = 1; i <= k; ++i) {
    const double minor = Minoraxis[size_t(i)], area = Marea[size_t(i)];
    const double a = std::min<double>(area, minor > 0 ? M_PI * minor * minor / 4 : area);
    all.push_back(a);
    if (!(minor > 0 && area >= kParasiteshapearea)) continue;
    const double f = double(Perimlen[size_t(i)]) * Perimlen[size_t(i)] / area;
    if (Majoraxis[size_t(i)] / minor < kParasiterowaxisratio) areas.push_back(a);
    else if (f <= 48) rows.push_back(a);
  }
  if (rows.size() > 3 * areas.size()) areas = rows;
  if (areas.empty()) areas = all;
  std::sort(areas.begin(), areas.end());
  const size_t h = areas.size() / 2;
  const double mean = areas.size() % 2 ? areas[h] : (areas[h - 1] + areas[h]) / 2.0;
  for (SInt32 i = 1; i <= std::min<SInt32>(k, kMaxParasiterecs); ++i) {
    Parasiterec& r = Parasiterecs[size_t(i)];
    const double a = Marea[size_t(i)], minor = Minoraxis[size_t(i)];
    r.relarea = mean > 0 ? a / mean : 0;
    r.shape = a > 0 ? double(Perimlen[size_t(i)]) * Perimlen[size_t(i)] / a : 0;
    r.axisratio = minor > 0 ? Majoraxis[size_t(i)] / minor : 0;
    r.centre = roundpoint(Xcenter[size_t(i)], Ycenter[size_t(i)]);
    r.inside = roundpoint(Xinside[size_t(i)], Yinside[size_t(i)]);
    r.ringed = false;
    r.small = a < kParasiteshapearea;
  }
}

SInt16 recorded() { return SInt16(std::min<SInt32>(Numparasiterecs, kMaxParasiterecs)); }

// Marks small parasites with an interior particle at their centre (colour path).
void matchinteriors(bool colour, const std::vector<Point>& interiors) {
  for (SInt16 j = 1; j <= recorded(); ++j) Parasiterecs[size_t(j)].ringed = false;
  if (!colour) return;
  for (const Point& p : interiors)
    for (SInt16 j = 1; j <= recorded(); ++j) {
      Parasiterec& r = Parasiterecs[size_t(j)];
      if (r.relarea < 1.0 && std::abs(p.h - r.centre.h) <= 5 && std::abs(p.v - r.centre.v) <= 5) r.ringed = true;
    }
}

// The parasite step on Pinfo (current): threshold, both analyses, regions.
bool findparasites(SInt16 n, bool colour) {
  if (colour) Appenddottoprogress();
  Selectcellimage(Pinfo);
  if (colour) {
    Medianfilter();
    Pcacellbkgd = Maxbininhistogram();
    Threshptcl = clampthr(Pcacellbkgd + DlogThreshPtcl * 128.0 / 100.0);
  }
  if (Useradjthrptcl) Threshptcl = Useradjust(Threshptcl, DlogThreshPtcl, 3);
  const SInt32 div = colour ? 4 : 1;
  Numparasiterejects = 0;
  if (colour) CellsIncEdges = false;
  analyse(Threshptcl, MinSizePtcl / div, MaxSizePtcl / div);
  Disablethresholding();
  Undo();
  Imageparacount[size_t(n)] = Mcount;
  Imagerejectcount[size_t(n)] = Numparasiterejects;
  recordparasites();
  if (Pmargn) CopyRgn(Pmargn, Ptcloutlinergn);
  Saveroirgn(Ptcloutlinergn, 2, "Parasite Outline");
  Killroi();
  if (Cellsingleimage && colour) Keepwindow(false, 2);

  // The interior particles: pale areas enclosed by parasite outlines.
  ORVwindow = true;
  if (!Duplicate(Leftstr(Cellsfileprefix + "-Parasite Interior", 31), false)) return false;
  PicInfo* piinfo = Info;
  Invertinside(piinfo, Ptcloutlinergn);
  const SInt32 keepmax = MaxParticleSize;
  analyse(SInt16(255 - Threshptcl), colour ? 4 : MinSizePtcl / 2, keepmax);
  Disablethresholding();
  const SInt32 holes = Mcount;
  std::vector<Point> centres;
  for (SInt32 i = 1; i <= Mcount; ++i) centres.push_back(roundpoint(Xcenter[size_t(i)], Ycenter[size_t(i)]));
  Imageparacount[size_t(n)] -= holes;
  Imagerejectcount[size_t(n)] += holes;
  matchinteriors(colour, centres);
  if (Pmargn) CopyRgn(Pmargn, Ptclinteriorrgn);
  if (Cellsingleimage) Saveroirgn(Ptclinteriorrgn, 3, "Parasite Interior");
  DiffRgn(Ptcloutlinergn, Ptclinteriorrgn, Ptclrgn);
  if (Cellsingleimage && colour) Saveroirgn(Ptclrgn, 4, "Parasite Final");
  Killroi();
  Closeworkimage(piinfo);
  if (colour && !Cellsingleimage) {
    Closeworkimage(Pinfo);
    Pinfo = nullptr;
  }
  return true;
}

bool makemapimage(bool colour) {
  const SInt32 w = colour ? Inforgb->ImageWidth / 2 : Inforgb->ImageWidth;
  const SInt32 h = colour ? Inforgb->ImageHeight / 2 : Inforgb->ImageHeight;
  PicInfo* map = Newblankimage(Leftstr(Cellsfileprefix, 31), SInt16(std::max<SInt32>(w, 1)), SInt16(std::max<SInt32>(h, 1)));
  if (!map) return false;
  Mapinfo = map;
  if (colour) Paintregion(Cellrgn, ColourIndexCells);
  Paintregion(Ptclrgn, ColourIndexPtcl);
  Paintregion(Ptclinteriorrgn, 0);
  Switchcolortables(Menu::ColorTables::Spectrum, true);
  return true;
}

// The nearest point on the diagonals of base (distances from far to near)
// that shows the parasite colour; false when none does.
bool probe(Point base, SInt32 from, Point& hit) {
  bool found = false;
  for (SInt32 d = from; d >= 1; --d) {
    const SInt32 dx[4] = {d, d, -d, -d}, dy[4] = {d, -d, -d, d};
    for (int k = 0; k < 4; ++k)
      if (Pixelat(Mapinfo, base.h + dx[k], base.v + dy[k]) == UInt8(ColourIndexPtcl)) {
        hit = Point{SInt16(base.v + dy[k]), SInt16(base.h + dx[k])};
        found = true;
      }
  }
  return found;
}

void classifyparasites(SInt16 n) {
  Selectcellimage(Mapinfo);
  const UInt8 ptcl = UInt8(ColourIndexPtcl);
  for (SInt16 j = 1; j <= recorded(); ++j) {
    const Parasiterec& r = Parasiterecs[size_t(j)];
    const Point p = r.inside;
    switch (Classifyparasite(r)) {
      case Parasiteclass::Clump: {
        Point at = p;
        if (Pixelat(Mapinfo, p.h, p.v) == ptcl || probe(p, 6, at)) {
          ForegroundIndex = ColourIndexNorP;
          Refillarea(at.h, at.v, UInt8(ColourIndexNorP));
        } else {
          ++Imageerrorcount[size_t(n)];
        }
        const SInt32 e = Clumpparasites(r) - 1;
        Imageparacount[size_t(n)] += e;
        Imagetouchcount[size_t(n)] += e;
        break;
      }
      case Parasiteclass::Thin:
        if (Pixelat(Mapinfo, p.h, p.v) == ptcl) Refillarea(p.h, p.v, 255);
        --Imageparacount[size_t(n)];
        break;
      case Parasiteclass::Single:
        break;
    }
  }
  Imageresult = Imageparacount[size_t(n)];
}

bool countcolour(SInt16 n) {
  PicInfo* rgb = Info;
  Inforgb = rgb;
  rgb->SpatiallyCalibrated = false;
  Dummyrect = Rect{0, 0, SInt16(rgb->ImageHeight), SInt16(rgb->ImageWidth)};
  Clearimageentries(n);
  Userveto = false;
  Celldrops = 0;
  Enhancergbcontrast();

  // Cells: the green slice, filtered and halved.
  Selectcellimage(rgb);
  Selectslice(2);
  Medianfilter();
  Smooth();
  Cinfo = Halveimage(Cellsfileprefix + "-Cells");
  if (!Cinfo) return false;
  Appenddottoprogress();
  Medianfilter();
  Smooth();
  Threshcell = clampthr(Histogrampc(DlogThreshCell));
  if (Useradjthrcell) Threshcell = Useradjust(Threshcell, DlogThreshCell, 1);
  Getsmoothhistogram();
  DoingPCA = false;
  CellsIncEdges = true;
  analyse(Threshcell, MinSizeCell / 4, MaxSizeCell / 4);
  DoingPCA = true;
  Disablethresholding();
  // The particle analysis marks what it measured: the pixels come back.
  Undo();
  Imagecellscount[size_t(n)] = Mcount;
  Celldrops = Sizerejects;
  if (Pmargn) CopyRgn(Pmargn, Cellrgn);
  if (Cellsingleimage) {
    Saveroirgn(Cellrgn, 1, "Cell Outline");
    Killroi();
    Keepwindow(false, 1);
  }
  if (Abortbrisca()) return false;

  // Parasites: the sum of the three background-subtracted channels.
  std::array<PicInfo*, 4> ch{};
  for (SInt16 s = 1; s <= 3; ++s) {
    Appenddottoprogress();
    Selectcellimage(rgb);
    Selectslice(s);
    Medianfilter();
    Smooth();
    ch[size_t(s)] = Halveimage(Cellsfileprefix + "-" + Numw(s, 1));
    if (!ch[size_t(s)]) {
      for (PicInfo* p : ch) Closeworkimage(p);
      return false;
    }
    Subback2d(10);
    Medianfilter();
    Smooth();
  }
  Selectcellimage(ch[2]);
  ORVwindow = true;
  if (!Duplicate(Leftstr(Cellsfileprefix + "-Parasites", 31), false)) {
    for (PicInfo* p : ch) Closeworkimage(p);
    return false;
  }
  Pinfo = Info;
  for (SInt32 y = 0; y < Pinfo->ImageHeight; ++y) {
    UInt8* out = reinterpret_cast<UInt8*>(Pinfo->PixelBase) + ptrdiff_t(y) * Pinfo->RowBytes;
    const UInt8* r = reinterpret_cast<const UInt8*>(ch[1]->PixelBase) + ptrdiff_t(y) * ch[1]->RowBytes;
    const UInt8* g = reinterpret_cast<const UInt8*>(ch[2]->PixelBase) + ptrdiff_t(y) * ch[2]->RowBytes;
    const UInt8* b = reinterpret_cast<const UInt8*>(ch[3]->PixelBase) + ptrdiff_t(y) * ch[3]->RowBytes;
    for (SInt32 x = 0; x < Pinfo->ImageWidth; ++x) out[x] = UInt8(std::min<SInt32>(SInt32(r[x]) + g[x] + b[x], 254));
  }
  for (SInt16 s = 1; s <= 3; ++s) Closeworkimage(ch[size_t(s)]);
  if (!Cellsingleimage) {
    Closeworkimage(Cinfo);
    Cinfo = nullptr;
  }
  if (Abortbrisca()) return false;
  if (!findparasites(n, true)) return false;
  if (Abortbrisca()) return false;
  if (!makemapimage(true)) return false;
  classifyparasites(n);
  PicInfo* half = Mapinfo;
  PicInfo* full = Doubleimage(Cellsfileprefix);
  Closeworkimage(half);
  Mapinfo = full;
  if (!full) return false;
  Switchcolortables(Menu::ColorTables::Spectrum, true);
  return true;
}

bool countgrey(SInt16 n) {
  PicInfo* img = Info;
  Inforgb = img;
  Pinfo = img;
  img->SpatiallyCalibrated = false;
  Dummyrect = Rect{0, 0, SInt16(img->ImageHeight), SInt16(img->ImageWidth)};
  Clearimageentries(n);
  Userveto = false;
  Subback2d(50);
  Getsmoothhistogram();
  SInt16 back = 0, modal = 0;
  Findbackandmodalgrey(back, modal);
  Threshptcl = clampthr(back + double(SInt32(modal - 56) * DlogThreshPtcl) / 100.0);
  if (!findparasites(n, false)) return false;
  Selectcellimage(img);
  if (!makemapimage(false)) return false;
  classifyparasites(n);
  return true;
}

void finishimage(SInt16 n, bool colour) {
  Selectcellimage(Mapinfo);
  if (Userveto) Imageresult = -std::abs(Imageresult);
  if (Cellsingleimage && !Useradjthrcell && !Useradjthrnucl && !Useradjthrptcl) {
    Diagnosticlog("+");
    if (colour) Diagnosticlog(Str255("+Cell Thr = ") + Numw(Threshcell, 3));
    Diagnosticlog(Str255("+Para Thr = ") + Numw(Threshptcl, 3));
    Diagnosticlog("+");
  }
  // Cells the size limits left out are not counted; the user is told how many.
  if (colour && Celldrops > 0)
    Diagnosticlog(Str255("+") + Long2str(Celldrops) + (Celldrops == 1 ? " cell" : " cells") +
                  " outside the cell size limits (" + Long2str(MinSizeCell) + " to " + Long2str(MaxSizeCell) +
                  " pixels) not counted");
  // Objects too small for their shape to tell a clump from a single parasite.
  SInt32 small = 0;
  for (SInt16 j = 1; j <= recorded(); ++j) small += Parasiterecs[size_t(j)].small;
  if (small > 0)
    Diagnosticlog(Str255("+") + Long2str(small) + (small == 1 ? " object" : " objects") + " under " +
                  Long2str(SInt32(kParasiteshapearea)) + " pixels of the working image, too small to tell a clump: counted one each");
  Markmaptitle(Userveto ? Str255(" uVeto") : Titlehistobar(Imageresult / 5.0));
  Diagnosticlog(Str255("+\t") + Numw(n, 3) + "\t" + Numw(Imagecellscount[size_t(n)], 5) + "\t" +
                Numw(Imagetouchcount[size_t(n)], 4) + "\t" + Numw(Imageresult, 5) + "\t");
  // The image is accepted unless the user vetoed it: a vetoed image keeps
  // its count but stays out of the folder's statistics.
  Imagestatus[size_t(n)] = Userveto ? Imagestate::Rejected : Imagestate::Accepted;
  Savemaps(Mapinfo, Thisoutfolder);
  Showtimeremaining(n, Mapinfo->Title, Imageresult);
  Keeporclosemap(3);
  // A grey run's image is its own parasite image: a single run keeps it.
  if (colour || !Cellsingleimage) Closeworkimage(Inforgb);
  Inforgb = nullptr;
  Refreshsessionlog();
}

bool rightkind(const PicInfo* p) {
  const bool stack = p->StackInfo && p->StackInfo->nSlices >= 3;
  if (CellsGreyscale && p->StackInfo) {
    Putmessage("Image is not greyscale.");
    return false;
  }
  if (!CellsGreyscale && !stack) {
    Putmessage("Image is not an RGB TIFF image.");
    return false;
  }
  return true;
}

}  // namespace

SInt16 Getpcaver() { return kPcaVersion; }

SInt32 Clumpextra(double r) {
  if (r > 5.5) return 5;
  if (r > 4.5) return 4;
  if (r > 3.5) return 3;
  if (r > 2.5) return 2;
  return 1;
}

SInt32 Clumpparasites(const Parasiterec& rec) {
  // A compact clump by its area; a chain of touching parasites (longer than
  // wide by half) by its length: n discs in a row are sqrt(1 + 4 (n^2 - 1) / 3)
  // times as long as wide (two 2.24, three 3.42). The area of a chain reads
  // its parasites poorly: the threshold takes its waists (pairs read 1.6 to
  // 3.4 parasites, rows of three 2.2 to 3.9).
  if (rec.axisratio <= 1.5) return Clumpextra(rec.relarea) + 1;
  const double n = std::sqrt(1 + 0.75 * (rec.axisratio * rec.axisratio - 1));
  return std::clamp<SInt32>(SInt32(std::floor(n + 0.5)), 2, 6);
}

Parasiteclass Classifyparasite(const Parasiterec& rec) {
  const bool a = rec.relarea > 1.25, c = rec.relarea > 1.75, t = rec.shape > 48;
  // A thin object is no parasite at any size: touching round parasites stay
  // below a shape factor of about 40 (three in a row), while a large thin
  // object (a stained rim) would else be booked as a clump of several.
  // Under kParasiteshapearea pixels an object's outline and axes are a few
  // pixels' steps: it is one parasite (two pixels read as a clump of two).
  if (rec.small) return Parasiteclass::Single;
  if (t) return Parasiteclass::Thin;
  // An object three times as long as it is wide is a row of touching
  // parasites when it holds the area of two or more, else a thin object.
  if (rec.axisratio >= kParasiterowaxisratio) return rec.relarea > 1.75 && !rec.ringed ? Parasiteclass::Clump : Parasiteclass::Thin;
  // A round object is one parasite however large: parasites differ in size,
  // and a small one loses more of its area to the threshold than a large
  // one, so area alone books large lone parasites as clumps. Touching
  // parasites leave a waist: a longer outline or a longer axis.
  const bool round = rec.shape <= 16 && rec.axisratio <= 1.3;
  if (((a && (rec.shape > 24 || rec.axisratio > 1.5)) || (c && !round)) && !rec.ringed) return Parasiteclass::Clump;
  return Parasiteclass::Single;
}

bool Countparasiteimage(SInt16 n) {
  if (n < 1 || n > kImageSlots) return false;
  const bool colour = !CellsGreyscale;
  Mapinfo = nullptr;
  Cinfo = Pinfo = nullptr;
  const bool ok = colour ? countcolour(n) : countgrey(n);
  ORVwindow = true;
  if (!ok || (!Cellsingleimage && Abortbrisca())) {
    // The image's entries stay absent; its work windows go.
    Imagestatus[size_t(n)] = Imagestate::Absent;
    if (!Cellsingleimage) {
      Closeworkimage(Mapinfo);
      Closeworkimage(Cinfo);
      if (colour) Closeworkimage(Pinfo);
      Closeworkimage(Inforgb);
    }
    return false;
  }
  finishimage(n, colour);
  if (!colour && Cellsingleimage && Isworkimage(Pinfo)) {
    Selectcellimage(Pinfo);
    Keepwindow(false, 2);
  }
  return true;
}

void Parasitecountsingle() {
  if (!Beginoneimagerun(1, kPcaVersion, "Open One Image For PCA", rightkind)) return;
  Startpcarun();
  Writepcafolderheader(-1);
  Countparasiteimage(1);
  Endpcarun();
}

void Parasitecount() {
  Cellsingleimage = false;
  if (Celloptionsdialog(1, kPcaVersion) == 2) return;
  Folderrunkind kind;
  kind.title = "Parasite Counting";
  kind.header = Writepcaheader;
  kind.start = Startpcarun;
  kind.folderheader = Writepcafolderheader;
  kind.summarise = [](SInt16 k) {
    Summarisepcafolder(k);
    Writepcageomean(k);
  };
  kind.end = Endpcarun;
  kind.image = [](const Cellsbatchitem& item) {
    if (!rightkind(Info)) {
      Abortanalysis = true;
      return false;
    }
    Checkimagesize();
    return Countparasiteimage(item.image) || !Abortanalysis;
  };
  Runfolders(kind);
}
