/*
 * Turns the per-image entries of the current folder into folder means, run totals, log blocks and
 * two exported tables. The per-image arrays hold one folder at a time, so a folder's summary and
 * geometric mean must be taken before those entries are cleared for the next folder. Both leave
 * their results in the folder's slot of the per-folder arrays. The run summary and the table
 * export read those slots and the run totals, not the images, and so belong after the last folder.
 */
#include "morphology/folderstats.h"

#include <algorithm>
#include <cmath>

#include "base/filespecs.h"
#include "base/keys.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "cells/cellrun.h"
#include "cells/resulttables.h"
#include "display/selections.h"
#include "fileio/exportresults.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "morphology/runlog.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace {

void dlog(const Str255& s) { Diagnosticlog(s); }

// Limits the file count to what the per-image arrays hold, so loops from 1 to this size stay
// inside them: 300 files count as 256, a negative count as 0.
SInt16 foldersize() { return SInt16(std::clamp<SInt32>(Cellsnumfiles, 0, kImageSlots)); }

// An index out of range lands on the nearest end slot, 60 on 50 and -1 on 0, so no folder number
// reaches outside the arrays.
size_t slot(SInt16 k) { return size_t(std::clamp<SInt32>(k, 0, kFolderSlots - 1)); }

// Sums of the accepted images of the folder, 64 bits wide: no folder can
// overflow them.
struct Foldersums {
  SInt64 n = 0, rejected = 0, paras = 0, cells = 0, notpar = 0, touch = 0, errors = 0;
};
Foldersums sumfolder() {
  Foldersums s;
  for (SInt16 i = 1; i <= foldersize(); ++i) {
    const size_t j = size_t(i);
    if (Imagestatus[j] == Imagestate::Rejected) ++s.rejected;
    // Only accepted images pass this point. A rejected one has been counted just above and adds
    // nothing else; an Absent one is not counted at all.
    if (Imagestatus[j] != Imagestate::Accepted) continue;
    ++s.n;
    s.paras += Imageparacount[j];
    s.cells += Imagecellscount[j];
    s.notpar += Imagerejectcount[j];
    s.touch += Imagetouchcount[j];
    s.errors += Imageerrorcount[j];
  }
  return s;
}

SInt32 clamp32(SInt64 v) { return SInt32(std::clamp<SInt64>(v, INT32_MIN, INT32_MAX)); }

Str255 foldername(SInt16 k) { return Cellsfolderspec[slot(k)].name; }

// The folder's sums, its cell count kept and added to the run's totals that
// every analysis keeps.
Foldersums sumintototals(SInt16 k) {
  // Call this once per folder: the cell count is assigned, but the run totals are added to, and a
  // second call would count the folder twice. The sums are 64 bits wide, so each addition is made
  // in full before it is limited to 32 bits; a total at the top stays there instead of wrapping.
  const Foldersums s = sumfolder();
  Numcellscount[slot(k)] = clamp32(s.cells);
  Totalimagecount = clamp32(Totalimagecount + s.n);
  Totalcellcount = clamp32(Totalcellcount + s.cells);
  Totalerrorcount = clamp32(Totalerrorcount + s.errors);
  Totalvetocount = clamp32(Totalvetocount + s.rejected);
  return s;
}

void summaryhead(SInt16 k) {
  dlog("+");
  dlog(Str255("+Analysis Summary for '") + foldername(k) + "'");
  dlog("+");
}

void runsummaryhead(const char* title) {
  dlog("+");
  dlog(title);
  dlog("+---------------------------");
  dlog("+");
}

// The value of each accepted image of the folder.
template <class Value>
std::vector<double> acceptedvalues(Value value) {
  // The result is packed, so a position in it is not an image number: with images 1 and 3 accepted
  // and 2 rejected it holds two values.
  std::vector<double> v;
  for (SInt16 i = 1; i <= foldersize(); ++i)
    if (Imagestatus[size_t(i)] == Imagestate::Accepted) v.push_back(value(size_t(i)));
  return v;
}

// The arithmetic mean and spread of the folder's values, kept in its slot.
Meanspread keeparithmean(SInt16 k, const std::vector<double>& values, std::array<double, kFolderSlots>& means,
                         std::array<double, kFolderSlots>& spreads) {
  const Meanspread a = Arithmeanspread(values);
  // A folder without accepted images stores zeros here, which also replaces what an earlier run
  // left in the slot.
  means[slot(k)] = a.mean;
  spreads[slot(k)] = a.spread;
  return a;
}

void writegeomean(SInt16 k, const std::vector<double>& values, std::array<double, kFolderSlots>& means,
                  std::array<double, kFolderSlots>& spreads, const char* label) {
  const Meanspread g = Geomeanspread(values);
  means[slot(k)] = g.mean;
  spreads[slot(k)] = g.spread;
  dlog(Str255(label) + Displayavgstddev(g.mean, g.spread));
  Refreshsessionlog();
}

void folderrows(const char* label, const std::array<double, kFolderSlots>& m, const std::array<double, kFolderSlots>& s) {
  for (SInt16 k = 0; k <= Cellsnumfolders && k < kFolderSlots; ++k) {
    // Skips by files held, not by images accepted: a folder whose images were all rejected still
    // gets its row, with zeros.
    if (Cellsnumfilesinfolder[size_t(k)] <= 0) continue;
    dlog(Str255("+'") + foldername(k) + "'" + Folderpadspaces(k) + label + Displayavgstddev(m[size_t(k)], s[size_t(k)]));
  }
}

Str255 saveresults(const char* l3, const char* l4, const std::array<double, kFolderSlots>& am,
                   const std::array<double, kFolderSlots>& as, const std::array<double, kFolderSlots>& gm,
                   const std::array<double, kFolderSlots>& gs) {
  Measurements = Measurementbit(14) | Measurementbit(15) | Measurementbit(16) | Measurementbit(17);
  User3label = l3;
  User4label = l4;
  User5label = "Cells";
  User6label = "Folder";
  FieldWidth = 8;
  Precz = 1;
  // Taken once, so that both tables and the caller's log carry the same suffix even if the clock
  // moves on between the exports.
  const Str255 suffix = Makedatetimesuffix();
  Exportfoldertable(Str255("PM-A-") + suffix, am, as);
  Exportfoldertable(Str255("PM-G-") + suffix, gm, gs);
  return suffix;
}

}  // namespace

void Clearimageentries(SInt16 i) {
  if (i < 1 || i > kImageSlots) return;
  const size_t j = size_t(i);
  Imagecellscount[j] = Imageerrorcount[j] = Imageparacount[j] = Imagerejectcount[j] = Imagetouchcount[j] = 0;
  Imagepmpercent[j] = 0;
  Imagestatus[j] = Imagestate::Absent;
}

void Clearfolderentries() {
  for (SInt16 i = 1; i <= kImageSlots; ++i) Clearimageentries(i);
}

// Dividing the root by n gives the population standard deviation over the square root of n, so the
// spread shrinks as images are added. For 2, 4 and 6 the mean is 4, the squares sum to 8 and the
// spread is 2.83 / 3 = 0.94. A single value has spread 0.
Meanspread Arithmeanspread(const std::vector<double>& values) {
  Meanspread r;
  r.n = SInt32(values.size());
  if (r.n == 0) return r;
  double sum = 0;
  for (double v : values) sum += v;
  r.mean = sum / r.n;
  double sq = 0;
  for (double v : values) sq += (v - r.mean) * (v - r.mean);
  r.spread = std::sqrt(sq) / r.n;
  return r;
}

// Works through logarithms, so values of 0 or less are left out and n counts only the rest. For 0,
// 1 and 4, n is 2, the mean is exp(1.386 / 2) = 2 and the spread is sqrt(1 + 4) / 2 = 1.12.
Meanspread Geomeanspread(const std::vector<double>& values) {
  Meanspread r;
  double logs = 0;
  for (double v : values)
    if (v > 0) {
      ++r.n;
      logs += std::log(v);
    }
  if (r.n == 0) return r;
  r.mean = std::exp(logs / r.n);
  double sq = 0;
  for (double v : values)
    if (v > 0) sq += (v - r.mean) * (v - r.mean);
  r.spread = std::sqrt(sq) / r.n;
  return r;
}

std::vector<double> Acceptedparacounts() {
  return acceptedvalues([](size_t i) { return double(Imageparacount[i]); });
}

std::vector<double> Acceptedpmpercents() {
  return acceptedvalues([](size_t i) { return Imagepmpercent[i]; });
}

void Summarisepcafolder(SInt16 k) {
  const Meanspread a = keeparithmean(k, Acceptedparacounts(), Folderparamean, Folderparaspread);
  const Foldersums s = sumintototals(k);
  // These two totals belong to the parasite count alone, so they are added here and not in the
  // sums shared with the other analysis.
  Totalnotparcount = clamp32(Totalnotparcount + s.notpar);
  Totaltouchcount = clamp32(Totaltouchcount + s.touch);
  summaryhead(k);
  dlog(Str255("+Images = ") + Numw(s.n, 3) + "   NotPar = " + Numw(s.notpar, 3));
  dlog(Str255("+Reject = ") + Numw(s.rejected, 3) + "   Touch  = " + Numw(s.touch, 3));
  dlog(Str255("+Cells  = ") + Numw(s.cells, 3) + "   Errors = " + Numw(s.errors, 3));
  dlog("+");
  dlog(Str255("+Parasite A'mean = ") + Displayavgstddev(a.mean, a.spread));
  Refreshsessionlog();
}

void Summarisepmafolder(SInt16 k) {
  const Meanspread a = keeparithmean(k, Acceptedpmpercents(), Folderpmmean, Folderpmspread);
  const Foldersums s = sumintototals(k);
  summaryhead(k);
  dlog(Str255("+Cells  = ") + Numw(s.cells, 3) + "   Errors = " + Numw(s.errors, 2));
  dlog(Str255("+Images = ") + Numw(s.n, 3) + "   Reject = " + Numw(s.rejected, 2));
  dlog("+");
  dlog(Str255("+PM A'mean = ") + Displayavgstddev(a.mean, a.spread));
  Refreshsessionlog();
}

// Images without parasites drop out of this mean but not out of the arithmetic one: counts of 0, 2
// and 8 give 4 here and 3.33 there.
void Writepcageomean(SInt16 k) {
  writegeomean(k, Acceptedparacounts(), Folderparagmean, Folderparagspread, "+Parasite G'mean = ");
}

void Writepmageomean(SInt16 k) { writegeomean(k, Acceptedpmpercents(), Folderpmgmean, Folderpmgspread, "+PM G'mean = "); }

void Writepcasummary() {
  if (Cellstotalnumimages <= 1) return;
  runsummaryhead("Parasite Count Summary");
  dlog(Str255("+Images =") + Numw(Totalimagecount, 4) + "   NotPar =" + Numw(Totalnotparcount, 4));
  dlog(Str255("+Reject =") + Numw(Totalvetocount, 4) + "   Touch  =" + Numw(Totaltouchcount, 4));
  dlog(Str255("+Cells  =") + Numw(Totalcellcount, 4) + "   Errors =" + Numw(Totalerrorcount, 4));
  dlog("+");
  folderrows(" PC (A) = ", Folderparamean, Folderparaspread);
  dlog("+");
  folderrows(" PC (G) = ", Folderparagmean, Folderparagspread);
}

void Writepmasummary() {
  if (Cellstotalnumimages <= 1) return;
  runsummaryhead("PM Analysis Summary");
  dlog(Str255("+Cells  = ") + Numw(Totalcellcount, 4) + "   Errors = " + Numw(Totalerrorcount, 2));
  dlog(Str255("+Images = ") + Numw(Totalimagecount, 4) + "   Reject = " + Numw(Totalvetocount, 2));
  dlog("+");
  folderrows(" PM (A) = ", Folderpmmean, Folderpmspread);
  dlog("+");
  folderrows(" PM (G) = ", Folderpmgmean, Folderpmgspread);
}

Str255 Savepcaresults() {
  return saveresults("Para", " \xB1 ", Folderparamean, Folderparaspread, Folderparagmean, Folderparagspread);
}

Str255 Savepmaresults() {
  return saveresults("PM %", " \xB1 %", Folderpmmean, Folderpmspread, Folderpmgmean, Folderpmgspread);
}

void Exportfoldertable(const Str255& name, const std::array<double, kFolderSlots>& values,
                       const std::array<double, kFolderSlots>& spreads) {
  Mcount = 0;
  // Rows are numbered from 1 and element 0 stays unused, so arrays of 101 elements take 100 rows.
  // Folders beyond that are left out.
  const SInt32 rows = SInt32(std::min(User3.size(), User6.size())) - 1;
  for (SInt16 k = 0; k <= Cellsnumfolders && k < kFolderSlots; ++k) {
    if (Cellsnumfilesinfolder[size_t(k)] <= 0) continue;
    if (Mcount >= rows) break;
    ++Mcount;
    // Row and folder numbers part as soon as a folder is skipped: with files in folders 0 and 2
    // only, folder 2 is in row 2.
    const size_t m = size_t(Mcount);
    User3[m] = single(values[size_t(k)]);
    User4[m] = single(spreads[size_t(k)]);
    User5[m] = single(Numcellscount[size_t(k)]);
    User6[m] = Leftstr(Cellsfolderspec[size_t(k)].name, 31);
  }
  if (Mcount <= 0) return;
  const FSSpec spec = Freshfspec(CellsSaveFolder, name, ".txt");
  if (!Emptyorerror(spec)) Exportmeasurements(spec);
}
