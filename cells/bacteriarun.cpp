#include "cells/bacteriarun.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "cells/folderbatch.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "measure/compensation.h"
#include "measure/results.h"
#include "measure/units.h"
#include "platform/events/events.h"
#include "process/fft.h"
#include "process/filter.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "shell/prefs.h"
#include "display/windowplacement.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/rename.h"
#include "text/sessionlog.h"

namespace {

std::vector<Bmcslot>& slots() {
  // Slot 0 is the scratch slot of positions outside the table.
  static std::vector<Bmcslot> s(size_t(kBmcslots) + 1);
  return s;
}

const Str255 kMicro = "\xB5m";  // the micrometre sign in the program's character set
constexpr char kCr = '\r';

bool scaleset(bool running, single lowest) {
  OptionKeyWasDown = false;  // Set Scale would remove the scale instead of asking
  PicInfo* p = Info;
  if (p == NoInfo) return false;
  if (BMCpixPerMicron == 0.0f || BMCpixPerMicron == 1.0f || !running) {
    Currenttool = 1;
    p->SpatiallyCalibrated = true;
    p->XYUnit = kMicro;
    Setscale();
    BMCpixPerMicron = single(p->XScale);
    Savesettings();
  }
  const single s = BMCpixPerMicron;
  if (std::isfinite(s) && s > 0.0f) {
    p->XScale = p->YScale = s;
    p->PixelAspectRatio = 1.0;
    p->XYUnit = kMicro;
    p->SpatiallyCalibrated = true;
  }
  return s > lowest && s < 100.0f;
}

// The flags of a run back to rest: the end of every run, and of one that
// stopped before its first image.
void endflags(Bacteriarun& run) {
  if (run.runflag) *run.runflag = false;
  if (run.batchflag) *run.batchflag = false;
  DoingBRISCA = SuppressLog = Suppressmessages = ORVwindow = false;
  ConvertRGBmode = run.savedconvertrgbmode;
}

// A folder about to be analysed: its position in the batch, its slots
// cleared (none of an earlier folder stands in for an image that is not
// analysed) and the analysis's counters reset.
void beginfolder(Bacteriarun& run, SInt16 f) {
  const SInt16 k = f < 0 ? 0 : f;
  Filesdoneinprevfolders = f < 0 ? 0 : Cellsnumfilesinprev[size_t(k)];
  Clearbmcmetrics(f < 0 ? 1 : Cellsnumfilesinfolder[size_t(k)]);
  if (run.resetcounters) run.resetcounters();
}

void analyseone(Bacteriarun& run, SInt16 f, SInt16 n) {
  run.sourcefile = FileSpec;
  if (run.analyseimage) run.analyseimage(n);
  if (run.finishimage) run.finishimage(f, n);
}

}  // namespace

Bmcslot& Bmcmetrics(SInt32 n) {
  auto& s = slots();
  if (n < 1 || n > kBmcslots) {
    s[0] = Bmcslot{};
    return s[0];
  }
  return s[size_t(n)];
}

void Clearbmcmetrics(SInt32 n) {
  auto& s = slots();
  for (SInt32 k = 1; k <= n && k <= kBmcslots; ++k) s[size_t(k)] = Bmcslot{};
}

SInt32 Bacteriaround(double x) { return SInt32(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5)); }

Str255 Bacteriafilename(const Str255& name) {
  std::string s(name.view());
  for (char& c : s)
    if (c == '/' || c == ':' || c == '\\') c = '-';
  for (size_t at; (at = s.find("..")) != std::string::npos;) s.replace(at, 2, 1, '-');
  if (s.empty() || s == ".") s.assign(1, '-');
  return Str255(s);
}

bool Bmascaleset() { return scaleset(DoingBMA, 5.0f); }
bool Bmcscaleset() { return scaleset(DoingBMC, 1.0f); }

void Beginbacteriarun(Bacteriarun& run) {
  run.startticks = TickCount();
  DoingBRISCA = true;
  if (run.runflag) *run.runflag = true;
  SuppressLog = Suppressmessages = ORVwindow = true;
  Abortanalysis = false;
  Measurements = Measurementbit(0) | Measurementbit(3);
  run.savedconvertrgbmode = ConvertRGBmode;
  ConvertRGBmode = 0;
  run.source = run.lowpass = nullptr;
}

void Makebacteriasavefolder() {
  std::string name(CellsLoadFolder.name.view());
  if (const size_t sp = name.find(' '); sp != std::string::npos) name.resize(sp);
  const Str255 folder = Bacteriafilename(Str255(name) + "-" + Makedatetimesuffix());
  FSSpec made;
  Err = Makenewfolder(folder, Getfolderspec(CellsLoadFolder), made);
  CellsSaveFolder = (Err != noErr || Emptyorerror(made)) ? CellsLoadFolder : made;
}

void Writebacteriaheader(const Bacteriarun& run) {
  Slogarrayonreset();
  Diagnosticlog(run.headername + Long2str(run.version));
  Diagnosticlog("+");
  Diagnosticlog(Str255("+Load: ") + Abbrevpathname(CellsLoadFolder, true, 50));
  Diagnosticlog(Str255("+Save: ") + Abbrevpathname(CellsSaveFolder, true, 50));
  for (SInt16 k = 0; k < run.headerblanks; ++k) Diagnosticlog("+");
  Slogarrayoff();
  SuppressLog = Suppressmessages = ORVwindow = true;
  Refreshsessionlog();
}

void Showbacteriaprogress(const Bacteriarun& run, const Str255& fileName) {
  const SInt32 k = Filesdoneinprevfolders + Fileindexinthisfolder;
  Messagestr = run.title + kCr + kCr + "Analysing image " + Long2str(k) + " of " + Long2str(Numfilesinbatch) + kCr + kCr +
               fileName + kCr + kCr + "Esc to abort analysis";
  Showininfo(Messagestr);
}

bool Beginbacteriaimage(Bacteriarun& run) {
  run.source = Info;
  Movebacktohome();
  if (run.scaleset && run.scaleset()) return true;
  Putmessage(Str255("Image scale not calibrated.") + kCr + kCr + "Analysis aborted.");
  return false;
}

SInt32 Bacterialowpassradius(SInt32 w, double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  return Limit(Bacteriaround(double(w) / scale / 0.33), 30, 300);
}

bool Lowpasswholeimage(SInt32 (*radius)(SInt32 w, double scale)) {
  PicInfo* src = Info;
  if (src == NoInfo || !src->PixelBase) return false;
  const SInt32 w = src->ImageWidth, h = src->ImageHeight;
  SInt32 n = 16;
  while (n < std::max(w, h)) n *= 2;
  if (w == n && h == n) {
    Lowpassfftat(radius(n, src->XScale));
    return Info != src && Info != NoInfo;
  }
  // The transform takes a power-of-two square, and any other image would be
  // cut to the largest such square in its middle, all outside it lost. The
  // image is mirrored out to the next such square and the result cut back;
  // the radius follows the padded width, so the cut-off stays at the same
  // spatial frequency.
  const double xscale = src->XScale, yscale = src->YScale;
  const Str11 unit = src->XYUnit;
  const bool calibrated = src->SpatiallyCalibrated;
  const Str255 title = src->Title;
  if (n > 32767 || !Newpicwindow("Padded", SInt16(n), SInt16(n))) return false;
  PicInfo* padded = Info;
  auto mirror = [](SInt32 i, SInt32 size) {
    const SInt32 m = i % (2 * size);
    return m < size ? m : 2 * size - 1 - m;
  };
  for (SInt32 y = 0; y < n; ++y) {
    const UInt8* from = reinterpret_cast<const UInt8*>(src->PixelBase) + ptrdiff_t(mirror(y, h)) * src->RowBytes;
    UInt8* to = reinterpret_cast<UInt8*>(padded->PixelBase) + ptrdiff_t(y) * padded->RowBytes;
    for (SInt32 x = 0; x < n; ++x) to[x] = from[mirror(x, w)];
  }
  padded->XScale = xscale;
  padded->YScale = yscale;
  Lowpassfftat(radius(n, xscale));
  PicInfo* filtered = Info;
  bool ok = false;
  if (filtered != padded && filtered != NoInfo && filtered->PixelBase && filtered->ImageWidth == n) {
    Killroi();
    filtered->RoiType = kRoiRectangle;
    filtered->RoiRect = MakeRect(0, 0, SInt16(h), SInt16(w));
    Makeregion();
    filtered->RoiShowing = true;
    ok = Duplicate(Appendbeforesuffix(title, " LP"), false) && Info != filtered;
    if (ok) {
      Info->XScale = xscale;
      Info->YScale = yscale;
      Info->XYUnit = unit;
      Info->SpatiallyCalibrated = calibrated;
    }
  }
  PicInfo* result = ok ? Info : src;
  if (filtered != padded && filtered != NoInfo && filtered != result) Getridofwindow(filtered);
  Getridofwindow(padded);
  Info = result;
  if (result->Wptr) SelectWindow(result->Wptr);
  return ok;
}

void Lowpassbacteria(Bacteriarun& run) {
  if (Info == NoInfo) return;
  run.lowpass = Lowpasswholeimage(Bacterialowpassradius) ? Info : nullptr;
}

void Drawimageborder() {
  ForegroundIndex = 0;
  Linewidth = 10;
  Selectall(true);
  Setupoperation(11);
  Dooperation(2);
}

void Smoothandthreshold(SInt16 level) {
  for (int k = 0; k < 4; ++k) Smooth();
  Applylutatthresh(level);
}

namespace {
void saveinfolder(SInt32 kind, const Str255& name) {
  Wait(60);
  Saveaswhat = kind;
  const FSSpec spec = Makefspecinfolder(Bacteriafilename(name), CellsSaveFolder);
  if (Emptyorerror(spec)) return;
  Saveas(spec);
}
}  // namespace

void Savetiffinfolder(const Str255& name) { saveinfolder(0, name); }
void Savepictinfolder(const Str255& name) { saveinfolder(1, name); }

void Endbacteriarun(Bacteriarun& run) {
  Savesessionlog();
  Restorecompensation();
  endflags(run);
  if (Abortanalysis) {
    Showmessage(run.title + kCr + kCr + "Analysis aborted");
  } else {
    const SInt32 secs = Bacteriaround(double(TickCount() - run.startticks) / 60.0);
    Showmessage(run.title + kCr + kCr + "Analysis complete" + kCr + kCr + "Time = " + Long2str(secs) + " sec");
  }
}

void Clearinfomessage() {
  Messagestr = Str255("");
  Showininfo(Messagestr);
}

void Runbacteriasingle(Bacteriarun& run) {
  Beginbacteriarun(run);
  Navservwintitle = run.openprompt;
  PicInfo* before = Info;
  const SInt16 npics = Npics;
  SOK = Doopennavserv();
  // Nothing opened, or a file that failed to open and left the previous
  // image in front: the run ends here rather than analyse the wrong image.
  if (!SOK || Info == NoInfo || (Info == before && Npics <= npics)) {
    endflags(run);
    return;
  }
  Cellstotalnumimages = 1;
  CellsLoadFolder = Getfolderspec(FileSpec);
  Makebacteriasavefolder();
  if (run.batchflag) *run.batchflag = false;
  Numfilesinbatch = 1;
  Fileindexinthisfolder = 1;
  beginfolder(run, -1);
  Writebacteriaheader(run);
  analyseone(run, -1, 1);
  if (run.finishfolder) run.finishfolder(-1);
  Endbacteriarun(run);
}

void Runbacteriabatch(Bacteriarun& run) {
  Beginbacteriarun(run);
  Navservwintitle = "Select Folder of Images";
  FSSpec chosen;
  if (!Navservchoosefolder(chosen)) {
    endflags(run);
    return;
  }
  FolderSpec = chosen.name.empty() ? Getfolderspec(chosen) : chosen;
  CellsLoadFolder = FolderSpec;
  if (!Getallcellsfspecs()) {
    endflags(run);
    return;
  }
  // A folder without images: the user is told, and no results folder, log
  // or summary of zeros is made.
  if (Cellstotalnumimages <= 0) {
    endflags(run);
    Reportfolderwithoutimages();
    return;
  }
  Makebacteriasavefolder();
  if (run.batchflag) *run.batchflag = true;
  Numfilesinbatch = Cellstotalnumimages;
  // Every folder gets its reset and its end, an empty one too; the image
  // driver opens each file, skips one that does not open, shows the
  // remaining time and stops between images at Command-period.
  SInt16 current = -1;
  auto reach = [&](SInt16 f) {
    while (current < f) {
      if (current >= 0 && run.finishfolder) run.finishfolder(current);
      beginfolder(run, ++current);
    }
  };
  const Cellsbatchresult r = Runcellsbatch(run.title, [&](const Cellsbatchitem& item) {
    reach(item.folder);
    Fileindexinthisfolder = item.image;
    Showbacteriaprogress(run, Cellssortdirrec[size_t(item.folder)][size_t(item.image)].Fspec.name);
    Writebacteriaheader(run);
    analyseone(run, item.folder, item.image);
    return !Abortbrisca();
  });
  if (!r.aborted) reach(Cellsnumfolders);
  if (current >= 0 && run.finishfolder) run.finishfolder(current);
  Endbacteriarun(run);
}

void Chromosomesingle() { Putmessage("Chromosome Analysis is not yet implemented."); }
void Chromosomeanalysis() { Chromosomesingle(); }
