#include "morphology/runlog.h"

#include <string>

#include "base/filespecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/pathnames.h"
#include "base/progress.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "cells/cellrun.h"
#include "display/displayglobals.h"
#include "measure/results.h"
#include "morphology/folderstats.h"
#include "platform/events/events.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "text/timing.h"

Str255 Numw(SInt64 v, int w) {
  std::string s = std::to_string(v);
  if (int(s.size()) < w) s.insert(0, size_t(w) - s.size(), ' ');
  return Str255(s.c_str());
}

namespace {

void dlog(const Str255& s) { Diagnosticlog(s); }

void statusrow(const Str255& name, bool on, const char* onText) {
  dlog(Str255("+") + Padwithspaces(name, 26) + (on ? onText : "   Off"));
}

// Maximum sizes in thousands with "K", halves away from zero.
Str255 kilo(SInt32 v) { return Numw((SInt64(v) + (v >= 0 ? 500 : -500)) / 1000, 6) + "K"; }

void sizerowK(const char* label, SInt32 lo, SInt32 hi, SInt16 thr) {
  dlog(Str255(label) + Numw(lo, 5) + kilo(hi) + Numw(thr, 5));
}

void headertail() {
  dlog("+");
  switch (CellStain) {
    case 1: dlog("+Stain = Eosin"); break;
    case 2: dlog("+Stain = Haemocolor"); break;
    case 3: dlog("+Stain = None"); break;
    default: break;
  }
  dlog("+");
  dlog("+Flag                      Status");
  dlog("+--------------------------------");
  Writeflagrow("Exclude nuclei", ExcludeNuclei);
  Writeflagrow("Greyscale images", CellsGreyscale);
  Writeflagrow("Images pre-processed", CellsPreProc);
  Writeflagrow("Include cells at edge", CellsIncEdges);
  dlog("+");
  dlog("+Veto                      Status");
  dlog("+--------------------------------");
  Writevetorow("Zero cell area", Dozveto);
  Writevetorow("Cytoplasm ill-defined", Docveto);
  Writevetorow(Str255("Nuclei/Cytoplasm  < ") + Numw(Nvetololimit, 2) + "%", Donvetol && ExcludeNuclei);
  Writevetorow(Str255("Nuclei/Cytoplasm  > ") + Numw(Nvetohilimit, 2) + "%", Donvetoh && ExcludeNuclei);
  Writevetorow(Str255("Nuc-Ptc ambiguity > ") + Numw(Npambiguity, 2) + "%", Donpveto && ExcludeNuclei);
  Writevetorow("Particle ID unreliable", Dopveto);
  dlog("+");
  dlog(Str255("+Load: ") + Abbrevpathname(CellsLoadFolder, true, 50));
  dlog(Str255("+Save: ") + Abbrevpathname(CellsSaveFolder, true, 50));
  dlog("+");
}

void makeregion(RgnHandle& r) {
  if (r) DisposeRgn(r);
  r = NewRgn();
}
void dropregion(RgnHandle& r) {
  if (r) DisposeRgn(r);
  r = nullptr;
}

// What both starts share: flags, crash-log spec, ticks, progress box.
void startcommon() {
  DoingBRISCA = true;
  SuppressLog = true;
  Suppressmessages = true;
  ORVwindow = true;
  Abortanalysis = false;
  // A single-image run keeps a log array of its own, so that its final log
  // holds this run's lines and not those left by an earlier folder run.
  if (Cellsingleimage) {
    Cellsfolderlog = false;
    Slogarrayonreset();
  }
  Pointattrashlog();
  Cellsstartticks = TickCount();
  Openprogressbox("", true);
}

void foldertitle(SInt16 k) {
  if (k >= 0 && Cellsnumfiles > 0) {
    dlog("+");
    dlog(Str255("+Analysis of '") + Cellsfolderspec[size_t(k)].name + "' [" + Numw(Cellsnumfiles, 1) + "]");
  }
  if (k >= 0) Thisinfolder = Cellsfolderspec[size_t(k)];
  Thisoutfolder = CellsSaveFolder;
  if (k > 0 && Cellsnumfiles > 0 && (CellsSavePICT || CellsSaveTIFF)) {
    FSSpec out;
    Err = Makenewfolder(Thisinfolder.name, CellsSaveFolder, out);
    if (Err == noErr) Thisoutfolder = out;
    Abortanalysis = Err != noErr;
  }
  dlog("+");
}

void endcommon(const char* name, bool pca, UInt32 pause) {
  Closeprogressbox();
  const bool single = Cellsingleimage;
  if (Abortanalysis) {
    dlog("+");
    dlog("+* * *  Analysis aborted  * * *");
    FlushEvents(everyEvent, 0);
  } else if (!single) {
    if (pca) Writepcasummary();
    else Writepmasummary();
  }
  // The result tables belong to folder runs: a single image has no folder
  // rows of its own, and the lists of an earlier run are not written again.
  // A stopped run writes no tables: the zeros of the images it never
  // reached would read like real results.
  Str255 suffix = Makedatetimesuffix();
  if (!single && !Abortanalysis) suffix = pca ? Savepcaresults() : Savepmaresults();
  Cellsingleimage = false;
  SuppressLog = false;
  Suppressmessages = false;
  ORVwindow = false;
  Showtime(SInt32(Cellsstartticks), name, Dummyrect);
  Savesessionlog();
  Saveslogtoarray = false;
  if (pause) Wait(SInt32(pause));
  Savefinallog(suffix);
  Cellsfolderlog = false;
  DoingBRISCA = false;
}

}  // namespace

void Writeflagrow(const Str255& name, bool on) { statusrow(name, on, "On"); }
void Writevetorow(const Str255& name, bool on) { statusrow(name, on, "Veto"); }

void Pointattrashlog() { SLogArrayFSpec = Makefspecinfolder(kCrashLogName, CellsSaveFolder); }

void Savecrashlog() {
  Pointattrashlog();
  Saveslogarray();
}

FSSpec Freshfspec(const FSSpec& folder, const Str255& base, const char* ext) {
  // A title or a typed name never leaves the folder.
  std::string b = base.str();
  for (char& c : b)
    if (c == '/' || c == ':') c = '-';
  if (b == "." || b == "..") b = "_";
  FSSpec spec = Makefspecinfolder(Str255((b + ext).c_str()), folder);
  for (int k = 2; k < 100 && !Emptyorerror(spec) && Fileexists(spec); ++k)
    spec = Makefspecinfolder(Str255((b + "-" + std::to_string(k) + ext).c_str()), folder);
  return spec;
}

void Deletecrashlog() {
  Pointattrashlog();
  Err = FSpDelete(&SLogArrayFSpec);
}

bool Savefinallog(const Str255& suffix) {
  SLogArrayFSpec = Freshfspec(CellsSaveFolder, Str255("Log-") + suffix, ".txt");
  // Saveslogarray leaves the flag alone when the array is empty: start false
  // so that an empty array never passes for a saved log.
  Slogsavedok = false;
  if (!Emptyorerror(SLogArrayFSpec)) Saveslogarray();
  const bool saved = Slogsavedok;
  // Only a folder run writes the crash log, so only it may remove it; and
  // only once its whole log is safely in the final file.
  if (saved && Cellsfolderlog) Deletecrashlog();
  return saved;
}

void Writepcaheader() {
  DoingBRISCA = true;
  Cellsfolderlog = true;
  dlog(Str255("Parasite Counting v") + Numw(kPcaVersion, 1));
  dlog("+");
  dlog("+       Min   Max   Thr");
  dlog("+      ----------------");
  sizerowK("+Cell ", MinSizeCell, MaxSizeCell, DlogThreshCell);
  dlog(Str255("+Para ") + Numw(MinSizePtcl, 5) + Numw(MaxSizePtcl, 6) + Numw(DlogThreshPtcl, 6));
  headertail();
}

void Writepmaheader() {
  DoingBRISCA = true;
  Cellsfolderlog = true;
  dlog(Str255("PM Analysis v") + Numw(kPmaVersion, 1));
  dlog("+");
  dlog("+       Min   Max   Thr");
  dlog("+      ----------------");
  sizerowK("+Cell ", MinSizeCell, MaxSizeCell, DlogThreshCell);
  sizerowK("+Nucl ", MinSizeNucl, MaxSizeNucl, DlogThreshNucl);
  sizerowK("+Ptcl ", MinSizePtcl, MaxSizePtcl, DlogThreshPtcl);
  headertail();
}

void Startpcarun() {
  DoingPCA = true;
  Measurements |= Measurementbit(5) | Measurementbit(6) | Measurementbit(7);
  Updatefitellipse();
  Totalnotparcount = Totaltouchcount = Totalimagecount = Totalcellcount = Totalerrorcount = Totalvetocount = 0;
  makeregion(Cellrgn);
  makeregion(Ptcloutlinergn);
  makeregion(Ptclinteriorrgn);
  makeregion(Ptclrgn);
  startcommon();
}

void Startpmarun() {
  Pmarungrey = 0;
  Totalimagecount = Totalcellcount = Totalerrorcount = Totalvetocount = 0;
  makeregion(Cellrgn);
  makeregion(Nuclrgn);
  makeregion(Pmaoutlinergn);
  makeregion(Pmainteriorrgn);
  makeregion(Ptclrgn);
  makeregion(Pmaoverlaprgn);
  startcommon();
}

void Writepcafolderheader(SInt16 k) {
  foldertitle(k);
  dlog(Str255("+\tImg\t") + (ExcludeNuclei ? " Cyto" : " Cell") + "\t Tch\t Para\t  Image");
  dlog("+-----------------------------");
  Refreshsessionlog();
}

void Writepmafolderheader(SInt16 k) {
  foldertitle(k);
  dlog(ExcludeNuclei ? "+Img Cyto Nuc Ptc  P/C   Image" : "+Img Cell Nuc Ptc  P/C   Image");
  dlog("+-----------------------------");
  Refreshsessionlog();
}

void Endpcarun() {
  endcommon("Parasite Counting End", true, 60);
  for (RgnHandle* r : {&Cellrgn, &Ptcloutlinergn, &Ptclinteriorrgn, &Ptclrgn}) dropregion(*r);
  DoingPCA = false;
}

void Endpmarun() {
  endcommon("PM Analysis End", false, 0);
  for (RgnHandle* r : {&Cellrgn, &Nuclrgn, &Pmaoutlinergn, &Pmainteriorrgn, &Ptclrgn, &Pmaoverlaprgn}) dropregion(*r);
}
