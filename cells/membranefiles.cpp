// The output side of the membrane analysis: per-image results files with the
// table and a text plot of each bacterium's mean GFP and SD, and after each
// folder two summaries (folder order, ascending mean GFP).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "cells/membrane.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "platform/files/files.h"
#include "display/closing.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"

namespace {

constexpr char kTab = '\t';
// Both dashes are single bytes, so one character takes one column and the length of a string can
// be counted as its width on the page.
const std::string kEnDash = "\xD0";
const std::string kEmDashes = "\xD1\xD1\xD1\xD1";

// Infinities and NaN are printed as 0, which keeps the columns of the tables readable.
std::string fixed(double v, int width, int decimals) {
  if (!std::isfinite(v)) v = 0;
  return Fixedtext(v, width, decimals);
}
std::string whole(SInt32 v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*d", width, int(v));
  return buf;
}
void logline(const std::string& s) { Diagnosticlog(Str255(s)); }

// Looks the pointer up among the open windows and never reads through it, so it can be asked about
// an image whose window may already be gone.
bool isopen(const PicInfo* p) {
  if (!p || p == NoInfo) return false;
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k]) == p) return true;
  return false;
}

// A results file in the results folder that takes no earlier result's
// place: a taken name gets "-2", "-3" ... before its suffix.
FSSpec resultfile(const Str255& wanted) {
  const std::string name(Bacteriafilename(wanted).view());
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string suffix = dot == std::string::npos ? "" : name.substr(dot);
  // The plain name is tried first, then numbers up to 999: "BMA-a.txt", "BMA-a-2.txt",
  // "BMA-a-3.txt". The number goes before the last dot. With every name taken the result is
  // Errorfspec, which the callers test with Emptyorerror before they save.
  for (int k = 1; k < 1000; ++k) {
    const std::string tried = k == 1 ? name : stem + "-" + std::to_string(k) + suffix;
    const FSSpec spec = Makefspecinfolder(Str255(tried), CellsSaveFolder);
    if (Emptyorerror(spec)) return spec;
    FInfo info;
    if (FSpGetFInfo(&spec, &info) != noErr) return spec;
  }
  return Errorfspec;
}

// The images a folder summary lists: entry 0 of each position and the file name.
struct Listed {
  Bmcentry e;
  Str255 name;
  std::string flag;  // what the image's results file says of it, shortly
};

// A negative folder number means a single image, whose metrics are in position 1. In a folder,
// positions count from 1 and stop at kBmcslots, since images past that have no slot to read.
std::vector<Listed> folderimages(SInt16 f) {
  std::vector<Listed> out;
  if (f < 0) {
    out.push_back({Bmcmetrics(1)[0], Membranerun().sourcefile.name, Membranerecord().flags[1]});
    return out;
  }
  const SInt16 n = std::min<SInt16>(Cellsnumfilesinfolder[size_t(f)], kBmcslots);
  for (SInt16 j = 1; j <= n; ++j)
    out.push_back({Bmcmetrics(j)[0], Cellssortdirrec[size_t(f)][size_t(j)].Fspec.name, Membranerecord().flags[size_t(j)]});
  return out;
}

void logfoldercounts(const Str255& folderName) {
  const Membranestate& s = Membranerecord();
  logline("+");
  logline("+Folder Name  = " + std::string(folderName.view()));
  logline("+Num Images   = " + whole(s.imagescounted, 4));
  logline("+Num Bacteria = " + whole(s.bacteriacounted, 4));
  logline("+");
}

void logfoldertable(const std::vector<Listed>& images) {
  const Membranestate& s = Membranerecord();
  const int d = s.decimals;
  logline("+");
  logline(std::string("+") + kTab + "Imag" + kTab + "Bact" + kTab + "Mean" + kTab + "Stdv" + kTab + "S/M%");
  logline(std::string("+") + kTab + kEmDashes + kTab + kEmDashes + kTab + kEmDashes + kTab + kEmDashes + kTab + kEmDashes);
  // The sums are weighted by bacteria, so an image counts by its number of cells: 10 bacteria with
  // mean 50 and 30 with mean 70 give (500 + 2100) / 40 = 65. The percentage is averaged in the
  // same way from the images' own ratios, so it need not equal the printed SD over the printed
  // mean.
  double cm = 0, cs = 0, cr = 0;
  SInt32 total = 0;
  for (size_t j = 0; j < images.size(); ++j) {
    const Bmcentry& e = images[j].e;
    const std::string name = std::string(images[j].name.view()) + (images[j].flag.empty() ? "" : kTab + images[j].flag);
    if (!e.valid) {
      // An image that did not open or was refused: listed, with no values.
      logline(std::string("+") + kTab + whole(SInt32(j + 1), 4) + kTab + whole(0, 4) + kTab + "   -" + kTab + "   -" + kTab +
              "  -%" + kTab + name);
      continue;
    }
    logline(std::string("+") + kTab + whole(SInt32(j + 1), 4) + kTab + whole(e.count, 4) + kTab + fixed(e.mean, 4, d) + kTab +
            fixed(e.sd, 4, d) + kTab + fixed(e.ratio, 3, 0) + "%" + kTab + name);
    total += e.count;
    cm += double(e.count) * e.mean;
    cs += double(e.count) * e.sd;
    cr += e.mean != 0 ? double(e.count) * 100.0 * e.sd / e.mean : 0.0;
  }
  logline("+");
  // This count was built up image by image in Finishmembraneimage, while total comes from the
  // listed entries; the two are compared as a cross-check. A zero count divides by 1, which prints
  // zeros.
  const SInt32 t = s.bacteriacounted;
  if (total != t) Putmessage("Error in calculating total number of bacteria cells in all images in folder.");
  const double div = t != 0 ? double(t) : 1.0;
  logline("+Mean GFP = " + fixed(cm / div, 3, d) + " \xB1 " + fixed(cs / div, 2, d) + fixed(cr / div, 4, 0) + "%");
  logline("+");
}

void logfolderplot(const std::vector<Listed>& images) {
  const Membranestate& s = Membranerecord();
  Str255 labels, axis;
  // Has to come before the bars: besides the two axis lines it sets plotstep, by which
  // Makeerrorbarline turns values into columns.
  Membraneplotaxes(s.maximum, labels, axis);
  logline("+");
  Diagnosticlog(labels);
  Diagnosticlog(axis);
  for (size_t j = 0; j < images.size(); ++j) {
    logline("+    |");
    const Bmcentry& e = images[j].e;
    if (e.valid) Diagnosticlog(Makeerrorbarline(SInt16(j + 1), e.mean, e.sd));
    else logline(std::string("+") + whole(SInt32(j + 1), 3) + " |");
  }
  logline("+    |");
  logline("+");
  Refreshsessionlog();
}

// The list is taken by value, so sorting here leaves the caller's list in folder order. A sorted
// call with a folder also reorders the shared metrics and directory records.
void savesummary(const Str255& folderName, std::vector<Listed> images, bool sorted, SInt16 f) {
  Slogarrayonlyreset();
  logfoldercounts(folderName);
  if (sorted) {
    // Ascending mean, equal means in folder order; images without values last.
    auto key = [](const Listed& l) { return l.e.valid ? double(l.e.mean) : HUGE_VAL; };
    const size_t n = images.size();
    // Neighbours are exchanged step by step so that the list and the shared arrays can move
    // together. The comparison is strict, which is what leaves equal means as they were.
    for (size_t p = 1; p < n; ++p)
      for (size_t j = 0; j + p < n; ++j)
        if (key(images[j]) > key(images[j + 1])) {
          std::swap(images[j], images[j + 1]);
          // The list counts from 0 but the slots and directory records from 1, so list entry j
          // goes with position j + 1. A single image has no folder records to exchange.
          if (f >= 0) {
            std::swap(Bmcmetrics(SInt32(j + 1))[0], Bmcmetrics(SInt32(j + 2))[0]);
            std::swap(Cellssortdirrec[size_t(f)][j + 1], Cellssortdirrec[size_t(f)][j + 2]);
          }
        }
  }
  logfoldertable(images);
  logfolderplot(images);
  Slogarrayoff();
  const Str255 base = Str255("BMA-") + Cleanabbrevstr(folderName, 14) + (sorted ? "-GFP-Q.txt" : "-GFP.txt");
  SLogArrayFSpec = resultfile(base);
  if (!Emptyorerror(SLogArrayFSpec)) Saveslogarray();
}

// The caller must have put the target file in SLogArrayFSpec already. Bacteria are entries 1 to
// count of the slot; entry 0 belongs to the image as a whole.
void savemembraneimagelog(SInt16 n) {
  const Membranestate& s = Membranerecord();
  Slogarrayonly();
  Logmembranetable(n);
  Str255 labels, axis;
  Membraneplotaxes(s.maximum, labels, axis);
  logline("+");
  Diagnosticlog(labels);
  Diagnosticlog(axis);
  const Bmcslot& slot = Bmcmetrics(n);
  for (SInt16 i = 1; i <= s.count; ++i) Diagnosticlog(Makeerrorbarline(i, slot[size_t(i)].mean, slot[size_t(i)].sd));
  logline("+");
  logline("+");
  logline("Log Ended");
  Slogarrayoff();
  Saveslogarray();
}

}  // namespace

// Chooses k ticks of 20 grey levels and l characters per tick for a plot about 50 characters wide.
// A maximum of 130 gives k = 140 / 20 = 7, l = 50 / 7 rounded to 7, and a step of 20 / 7, about
// 2.86 levels per character. Both numbers stay at 1 or more, so the divisions are defined.
void Membraneplotaxes(single maximum, Str255& labels, Str255& axis) {
  Membranestate& s = Membranerecord();
  const SInt32 k = std::clamp<SInt32>(Bacteriaround((double(maximum) + 10.0) / 20.0), 1, 100);
  const SInt32 l = std::max<SInt32>(1, Bacteriaround(50.0 / double(k)));
  s.plotstep = single(20.0 / double(l));
  // A label is 3 characters wide and a tick mark 1, so padding of l - 3 and dashes of l - 1 both
  // fill l columns and keep the numbers over their ticks.
  const std::string pad(size_t(std::clamp<SInt32>(l - 3, 0, 20)), ' ');
  std::string dash;
  for (SInt32 j = 0; j < std::clamp<SInt32>(l - 1, 0, 20); ++j) dash += kEnDash;
  std::string a = "+    0 ", b = "+    +";
  for (SInt32 j = 1; j <= k; ++j) {
    a += pad + whole(20 * j, 3);
    b += dash + "+";
  }
  labels = Str255(a);
  axis = Str255(b);
}

Str255 Makeerrorbarline(SInt16 i, single mean, single sd) {
  const double m = Membranerecord().plotstep > 0 ? Membranerecord().plotstep : 1.0;
  // The columns of mean - SD, mean and mean + SD. With a step of 20 / 7, mean 60 and SD 20 give
  // 14, 21 and 28: 13 blanks, a bar, 6 dashes, the x, 6 dashes and a bar. Negative counts add
  // nothing, so a tiny SD still prints "|x|".
  const SInt32 a = Bacteriaround((double(mean) - sd) / m), b = Bacteriaround(double(mean) / m),
               c = Bacteriaround((double(mean) + sd) / m);
  std::string t = std::string("+") + whole(i, 3) + " |";
  auto add = [&](SInt32 count, const std::string& what) {
    for (SInt32 k = 0; k < count && t.size() < 255; ++k) t += what;
  };
  add(a - 1, " ");
  t += "|";
  add(b - a - 1, kEnDash);
  t += "x";
  add(c - b - 1, kEnDash);
  t += "|";
  if (t.size() > 255) t.resize(255);
  // The line is also left in the global Tempstr, whose earlier content is lost.
  Tempstr = Str255(t);
  return Tempstr;
}

void Finishmembraneimage(SInt16 f, SInt16 n) {
  Membranestate& s = Membranerecord();
  Bacteriarun& run = Membranerun();
  ORVwindow = false;
  logline("+");
  const Str255 name = Contractstr(Removesuffix(s.sourcetitle), 22);
  SLogArrayFSpec = resultfile(Str255("BMA-") + name + ".txt");
  const bool analysed = Bmcmetrics(n)[0].valid;
  // An image without bacteria has a results file when something is to be
  // said of it (its scale, its faintness).
  if (analysed && (s.count > 0 || !s.notes.empty()) && !Emptyorerror(SLogArrayFSpec)) {
    savemembraneimagelog(n);
    Saveslogarray();
  }
  // The last image of the last folder, or a single image, saves the session log; the others just
  // close it, so a batch saves it once at its end.
  const bool last = f < 0 || (f == Cellsnumfolders && n == Cellsnumfilesinfolder[size_t(f)]);
  if (last) {
    logline("Log Saved");
    Savesessionlog();
  } else {
    Closesessionlog();
  }
  // Every position has its slot: all analysed images of the folder count.
  if (analysed && n >= 1 && n <= kBmcslots) {
    ++s.imagescounted;
    s.bacteriacounted += s.count;
  }
  if (f >= 0) {
    // Two of these pointers may name the same image. Remembering those already handled keeps a
    // window from being closed twice.
    std::vector<PicInfo*> done;
    for (PicInfo* p : {run.source, s.work, s.outline, s.gfp, run.lowpass}) {
      if (!p || std::find(done.begin(), done.end(), p) != done.end()) continue;
      done.push_back(p);
      if (isopen(p)) Getridofwindow(p);
    }
    // The closed images must not be reached through the shared state when the next image starts.
    run.source = run.lowpass = nullptr;
    s.work = s.outline = s.gfp = nullptr;
  }
}

void Finishmembranefolder(SInt16 f) {
  const Membranestate& s = Membranerecord();
  if (s.imagescounted == 0) return;
  const Str255 folderName = f >= 0 ? Str255(Cellsfolderspec[size_t(f)].name) : Folderof(Membranerun().sourcefile);
  // Listed once, before any sorting. The folder-order summary has to be written first, because the
  // sorted one rearranges the shared records.
  const std::vector<Listed> images = folderimages(f);
  savesummary(folderName, images, false, f);
  savesummary(folderName, images, true, f);
  ForegroundIndex = 255;
  logline("+");
  logline("BMA analysis end");
  logline("+");
}
