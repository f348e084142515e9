// The end of a folder of the micro-compartment analysis: the folder means,
// the five summary text files and the density map of compartment positions.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "cells/bacteriarun.h"
#include "cells/microcomp.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/importcalib.h"
#include "process/axes.h"
#include "process/filter.h"
#include "process/scalerotate.h"
#include "display/closing.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace {

// Closes a folder's run. Finishmicrocompfolder turns the sums held in Mcrun into means, has five
// text files written, then has Makedensitymap draw the compartment positions as a picture. Each
// writer sends its text line by line through logLine and ends in writeFile, which stores what has
// gathered, so the log array must be reset before folderHeader runs. Between the picture steps the
// current image travels in the global Info, not in arguments or results.
void logLine(const std::string& s) { Diagnosticlog(Str255(s.c_str())); }

struct Folderresults {
  std::string name;
  double lenmean = 0, lensd = 0, widmean = 0, widsd = 0, compmean = 0, compsd = 0;
};

void folderHeader(const Folderresults& fr) {
  const Microcomprun& r = Mcrun;
  logLine("+");
  logLine("+Folder Name  = " + fr.name);
  logLine("+Num Images   = " + Mcint(r.imagescounted, 4));
  // This is the number of lengths entered, while Compartm/Bac is averaged over bacteriacounted, so
  // the two lines need not rest on the same count.
  logLine("+Num Bacteria = " + Mcint(r.lengthentries, 4));
  logLine("+Num Compartm = " + Mcint(r.compcounted, 4));
  logLine("+");
  logLine("+Compartm/Bac = " + Mcfixed(fr.compmean, 4, 2) + " \xB1 " + Mcfixed(fr.compsd, 4, 2));
  logLine("+Mean Bac Len = " + Mcfixed(fr.lenmean, 4, 2) + " \xB1 " + Mcfixed(fr.lensd, 4, 2) + " \xB5m");
  logLine("+Mean Bac Wid = " + Mcfixed(fr.widmean, 4, 2) + " \xB1 " + Mcfixed(fr.widsd, 4, 2) + " \xB5m");
  logLine("+");
}

void writeFile(const std::string& F, const char* suffix) {
  Slogarrayoff();
  // Saveslogarray takes no argument: the target file reaches it through this global, which must be
  // set first.
  SLogArrayFSpec = Makefspecinfolder(Bacteriafilename(Str255(("BMC-" + F + suffix).c_str())), CellsSaveFolder);
  Saveslogarray();
}

void savePositions(const Folderresults& fr, const std::string& F) {
  Slogarrayonreset();
  folderHeader(fr);
  Slogarrayonly();
  for (const Mcfolderimage& img : Mcrun.output) {
    logLine("+");
    logLine("+");
    logLine(std::string("+") + img.name.str());
    logLine("+");
    logLine("+\tCell#\t   Long\t   Tran");
    logLine("+");
    for (const Mccompartment& m : img.records) {
      // Written as a negated range test, so a NaN position is dropped too. The bounds are
      // exclusive: a tran of exactly 0.5 is left out, a lon of 1.005 is kept.
      if (!(m.lon > -0.01 && m.lon < 1.01 && m.tran > -0.5 && m.tran < 0.5)) continue;
      logLine("+\t" + Mcint(m.bact, 2) + "\t" + Mcfixed(m.lon, 7, 4) + "\t" + Mcfixed(m.tran, 7, 4));
    }
  }
  logLine("+");
  logLine("+End of data");
  writeFile(F, "-CompXY.txt");
}

void saveCounts(const Folderresults& fr, const std::string& F) {
  Slogarrayonlyreset();
  folderHeader(fr);
  logLine("+Numbers of Compartments");
  logLine("+");
  logLine("+\t Imag\t Cell\t Comp");
  logLine("+");
  for (const Mcfolderimage& img : Mcrun.output) {
    const Bmcslot& slot = Bmcmetrics(img.position);
    // Entry 0 of a slot carries the count and the bacteria start at 1; the second bound keeps a
    // larger count from running past the table.
    for (SInt16 b = 1; b <= slot[0].count && b <= kBmcbacteria; ++b) {
      const Bmcentry& e = slot[size_t(b)];
      if (!e.valid || e.bmc[7] == 0.0f) continue;
      logLine("+\t" + Mcint(img.position, 5) + "\t" + Mcint(b, 5) + "\t" + Mcint(long(e.bmc[5]), 5));
    }
  }
  logLine("+");
  writeFile(F, "-CompNum.txt");
}

void savePerCell(const Folderresults& fr, const std::string& F) {
  Slogarrayonlyreset();
  folderHeader(fr);
  logLine("+Compartments Per Cell");
  logLine("+");
  for (int k = 0; k <= 25; ++k) logLine("+\t" + Mcint(k, 2) + "\t" + Mcint(Mcrun.folderhisto[size_t(k)], 3));
  logLine("+");
  writeFile(F, "-CompCell.txt");
}

// Folds each distribution about its middle, as either end of a bacterium may come first. Bins k
// and 20 - k both show their halved sum, rounded down: 3 at 0.20 and 6 at 0.80 print as 4 and 4.
// The middle bin pairs with itself and is unchanged. Transverse labels run from -0.50 to 0.50,
// hence the shift of 10 in the index.
void saveDistribution(const Folderresults& fr, const std::string& F, bool longitudinal) {
  Slogarrayonlyreset();
  folderHeader(fr);
  logLine(longitudinal ? "+Longitudinal Distribution" : "+Transverse Distribution");
  logLine("+");
  if (longitudinal)
    for (int k = 0; k <= 20; ++k)
      logLine("+\t" + Mcfixed(k / 20.0, 5, 2) + "\t" +
              Mcint((Mcrun.folderlong[size_t(k)] + Mcrun.folderlong[size_t(20 - k)]) / 2, 5));
  else
    for (int k = -10; k <= 10; ++k)
      logLine("+\t" + Mcfixed(k / 20.0, 5, 2) + "\t" +
              Mcint((Mcrun.foldertran[size_t(k + 10)] + Mcrun.foldertran[size_t(-k + 10)]) / 2, 5));
  logLine("+");
  writeFile(F, longitudinal ? "-LongDist.txt" : "-TranDist.txt");
}

// Only compares p with the images of the open windows and never reads through it, so p may point
// to an image that has already been closed.
bool isOpen(const PicInfo* p) {
  if (!p || p == NoInfo) return false;
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k]) == p) return true;
  return false;
}

}  // namespace

void Makedensitymap(const Str255& name, const Str255& axesname) {
  Microcomprun& r = Mcrun;
  ORVwindow = true;
  if (!Newpicwindow(name, 100, 50)) return;
  PicInfo* gridimage = Info;
  r.gridimage = gridimage;
  Switchcolortables(Menu::ColorTables::BGR255, true);
  const single inc = Mcdensityincrement(r.compcounted);
  // Adds to r.grid without clearing it, so the grid must be zero on entry; the smoothing then
  // changes it in place.
  for (const Mcfolderimage& img : r.output)
    for (const Mccompartment& m : img.records) Mcadddensity(r.grid, m.lon, m.tran, m.mult, inc);
  Mcsmoothgrid(r.grid);
  UInt8* base = reinterpret_cast<UInt8*>(gridimage->PixelBase);
  for (SInt32 y = 0; y < 50; ++y)
    for (SInt32 x = 0; x < 100; ++x)
      base[ptrdiff_t(y) * gridimage->RowBytes + x] =
          UInt8(std::clamp<SInt32>(255 - r.grid[size_t(x)][size_t(y)], 1, 254));
  // A pixel p reads (254 - p) / inc: the grid value less one, in compartments.
  gridimage->ScanStepX = 0.01f;
  gridimage->ScanStepY = 0.02f;
  gridimage->XYUnit = "";
  gridimage->RawMin = 1;
  gridimage->RawMax = 254;
  gridimage->ZScaleFactor = 1.0f / inc;
  gridimage->DataKind = 29;
  gridimage->ImportKind = 0;
  Doxyzcalib();
  Info = gridimage;
  Scaleby(8.0f, 2);
  // If Info still is the grid image, scaling made no new image, and the map and axes steps are
  // skipped.
  PicInfo* mapimage = Info != gridimage ? Info : nullptr;
  r.mapimage = mapimage;
  if (mapimage) {
    Smooth();
    // Evens out which end was taken as the first: on an 800 x 400 map, pixel (0, 0) and pixel
    // (799, 399) get the same mean.
    Mcsymmetrizehalfturn(reinterpret_cast<UInt8*>(mapimage->PixelBase), mapimage->RowBytes, mapimage->ImageWidth,
                         mapimage->ImageHeight);
    Smooth();
    // Saved before Displayaxes, which works from this image and leaves its own result in Info.
    Savetiffinfolder(name);
    ForegroundIndex = 255;
    const SInt16 font = CurrentFontID, size = CurrentSize;
    CurrentFontID = geneva;
    CurrentSize = 10;
    Displayaxes(true);
    CurrentFontID = font;
    CurrentSize = size;
    PicInfo* axes = Info != mapimage ? Info : nullptr;
    r.axesimage = axes;
    if (axes) {
      Updatepicwindow();
      Savetiffinfolder(axesname);
    }
  }
  ForegroundIndex = 255;
  if (Doingbmcbatch) {
    // Walks the addresses of the fields, so that Mcrun itself is left with null pointers and not
    // with pointers to closed images.
    for (PicInfo** w : {&r.gridimage, &r.mapimage, &r.axesimage}) {
      if (isOpen(*w)) Getridofwindow(*w);
      *w = nullptr;
    }
  }
}

void Finishmicrocompfolder(SInt16 f) {
  Microcomprun& r = Mcrun;
  if (r.imagescounted == 0) return;
  Folderresults fr;
  // Each mean has its own count, and a count of zero gives 0 for both mean and SD.
  Mcmeanandsd(r.sumlen, r.sqlen, r.lengthentries, fr.lenmean, fr.lensd);
  Mcmeanandsd(r.sumwid, r.sqwid, r.widthentries, fr.widmean, fr.widsd);
  Mcmeanandsd(r.sumcomp, r.sqcomp, r.bacteriacounted, fr.compmean, fr.compsd);
  fr.name = f >= 0 ? Natostr(Cellsfolderspec[size_t(f)].name).str() : Folderof(FileSpec).str();
  // The shortened name serves the file names only; the header in each file shows the full one.
  const std::string F = Contractstr(Str255(fr.name.c_str()), 14).str();
  savePositions(fr, F);
  saveCounts(fr, F);
  savePerCell(fr, F);
  saveDistribution(fr, F, true);
  saveDistribution(fr, F, false);
  Makedensitymap(Str255(("BMC-" + F + "-CompMap.tiff").c_str()), Str255(("BMC-" + F + "-CompMapAx.tiff").c_str()));
  ForegroundIndex = 255;
  logLine("+");
  logLine("BMC analysis end");
  logLine("+");
}
