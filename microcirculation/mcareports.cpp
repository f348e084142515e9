#include "microcirculation/mcareports.h"

#include <cstdio>

#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "cells/cellrun.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/mcasteps.h"
#include "text/folders.h"
#include "base/textwindowindex.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

Mcareport& reportOf(SInt16 k) { return k == 10 ? Mcareport10 : Mcareport20; }
WindowPtr& windowOf(SInt16 k) { return k == 10 ? Mcareportlog10 : Mcareportlog20; }

std::string two(SInt16 k) {
  char b[8];
  std::snprintf(b, sizeof b, "%2d", int(k));
  return b;
}

std::string pad(const std::string& s, SInt32 n) {
  std::string out = s.substr(0, size_t(std::max<SInt32>(0, n)));
  out.resize(size_t(std::max<SInt32>(0, n)), ' ');
  return out;
}

// The record of report k's window while the window is open: the user may
// close it, and its pointer then names a window no longer there (or a later
// one made where it was).
Textinforec* windowrecord(SInt16 k) {
  WindowPtr& w = windowOf(k);
  for (SInt16 i = 1; w && i <= Ntextwindows; ++i)
    if (Textwindow[i] == w) {
      Textinforec* t = Textinfoof(w);
      if (t && t->Title.view().starts_with("MCA-d" + two(k))) return t;
    }
  w = nullptr;
  return nullptr;
}

SInt32 folderwidth() { return std::clamp<SInt32>(Longestfoldername, 6, 31); }
SInt32 lfile() { return std::clamp<SInt32>(Longestfilename, 8, 31); }

// One line into the report and, while it has room, its window: the window
// holds at most 32,767 characters, the report and its file keep every line.
void addLine(SInt16 k, const std::string& line) {
  Mcareport& r = reportOf(k);
  if (!r.made) return;
  r.text += line + "\r";
  Textinforec* t = windowrecord(k);
  if (!t || !t->hTE) return;
  if ((**t->hTE).teLength + SInt32(line.size()) + 1 > 32767) return;
  Textinforec* saved = TextInfo;
  TextInfo = t;
  TESetSelect(32767, 32767, t->hTE);
  Inserttext(Str255(line.c_str()), true);
  TextInfo = saved;
}

}  // namespace

void Createmcareport(SInt16 k, SInt16 version) {
  Mcareport& r = reportOf(k);
  r = Mcareport{};
  windowOf(k) = nullptr;
  const std::string suffix = Makedatetimesuffix().str();
  if (Makenewtextwindow(Str255("MCA-d" + two(k) + "-" + suffix), 680, 200) && TextInfo) windowOf(k) = TextInfo->Wptr;
  r.made = true;
  const std::string rule = "\xD1\xD1\xD1\xD1\xD1\t";
  std::string head = pad("Folder", folderwidth() + 1) + "\t" + pad("File", lfile() + 1) + "\t";
  for (const char* c : {"  Num", "  Dia", "  Spd", "  aVD", "  gVD", "  PVD", "  PPV", "  MFI", "  sHI", "  pHI", "  mHI"})
    head += std::string(c) + "\t";
  std::string line = std::string(size_t(folderwidth() + 1), '\xD1') + "\t" + std::string(size_t(lfile() + 1), '\xD1') + "\t";
  for (int i = 0; i < 11; ++i) line += rule;
  for (const std::string& l :
       {"Brisca Microcirculation Analysis v" + std::to_string(version), std::string(), "Start " + suffix, std::string(),
        "Folder = " + Cellsfolderspec[0].name.str() + "  [" + std::to_string(Numvideosinbatch) + " videos]",
        std::string(), "d < " + two(k) + " \xB5m", std::string(), head, line, std::string()})
    addLine(k, l);
}

void Addvideorow(SInt16 k) {
  const bool c20 = k != 10;
  // The video's own file: the steps before (triage's work images) may have
  // left another in FileSpec.
  const FSSpec& video = Mcavideofspec;
  std::string row = pad(Folderof(video).str(), folderwidth()) + " \t" + pad(video.name.str(), lfile()) + " \t";
  // Values of a video whose steps ran out of memory are none of its own.
  if (Mcamemoryshort() > 0) {
    for (int i = 0; i < 8; ++i) row += "   - \t";
    addLine(k, row + "Not analysed: not enough memory (" + Mcamemorynote(Mcamemoryshort()).str() + ")");
    return;
  }
  row += Value50(c20 ? Numvess20 : Numvess10).str() + Value51(c20 ? Meandiam20 : Meandiam10).str() +
         Value50(c20 ? Meanspeed20 : Meanspeed10).str() + Value51(c20 ? Avd20 : Avd10).str() +
         Value51(c20 ? Svd20 : Svd10).str() + Value51(c20 ? Pvd20 : Pvd10).str() +
         Valpcorblank(c20 ? Ppv20 : Ppv10).str() + Value51(c20 ? Mfi20 : Mfi10).str();
  // A refused video's zeros are no measurement: the row says so.
  if (!Mcarefusal.empty()) row += "Refused: " + Mcarefusal.str();
  else {
    std::string notes = Mcalongvesselnote().str();
    if (Mcawidevessels > 0) notes += (notes.empty() ? "" : "; ") + Mcawidevesselnote().str();
    row += notes;
  }
  addLine(k, row);
}

void Addheterogeneityrow(SInt16 k) {
  const bool c20 = k != 10;
  const Heterogeneity& h = Folderheterogeneity;
  std::string row = std::string(size_t(folderwidth()), ' ') + " \t" + std::string(size_t(lfile()), ' ') + " \t";
  for (int i = 0; i < 8; ++i) row += "     \t";
  row += Valpcorblank(c20 ? h.shi20 : h.shi10).str() + Valpcorblank(c20 ? h.phi20 : h.phi10).str() +
         Valpcorblank(c20 ? h.mhi20 : h.mhi10).str();
  addLine(k, row);
}

void Savemcareport(SInt16 k) {
  Mcareport& r = reportOf(k);
  if (!r.made) return;
  addLine(k, "");
  const std::string suffix = Makedatetimesuffix().str();
  if (Numvideosinbatch - Videosdoneinprevfolders == Videoindexinthisfolder) {
    addLine(k, "");
    addLine(k, "End " + suffix);
    addLine(k, "");
    addLine(k, "Execution time = " + Dhmelapsed().str());
  }
  // A save within the same minute as the last one gets a name of its own.
  const std::string base = "MCA-d" + two(k) + "-" + suffix;
  FSSpec spec = Makefspecinfolder(Str255(base + ".txt"), Cellsfolderspec[0]);
  for (SInt32 n = 2; Fileexists(spec) && n < 1000; ++n)
    spec = Makefspecinfolder(Str255(base + "-" + std::to_string(n) + ".txt"), Cellsfolderspec[0]);
  r.file = spec;
  if (Textinforec* t = windowrecord(k)) {
    t->Title = spec.name;
    t->Fspec = spec;
  }
  ReplaceFileContents(FSSpecToPath(spec), r.text.data(), r.text.size());
}

void Registerreportsteps() {
  Mcasteps.createmcareport = Createmcareport;
  Mcasteps.savemcareport = Savemcareport;
}

namespace {
const bool registered = (Registerreportsteps(), true);
}  // namespace
