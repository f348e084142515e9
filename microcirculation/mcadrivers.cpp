// The drivers of the microcirculation analysis (see mcadrivers.h).
#include "microcirculation/mcadrivers.h"

#include <algorithm>

#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/fspecs.h"
#include "base/heldmessages.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/progress.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "display/picinfo.h"
#include "display/closing.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/import/importcalib.h"
#include "measure/readouts.h"
#include "microcirculation/mcareports.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/mcatriage.h"
#include "platform/events/events.h"
#include "platform/system/system.h"
#include "display/windowplacement.h"
#include "state/settings.h"
#include "text/folders.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

template <class... A>
void step(void (*f)(A...), A... a) {
  if (f) f(a...);
}

bool isStack(const PicInfo* p) { return p && p != NoInfo && p->StackInfo && p->StackInfo->nSlices > 1; }

void endVideo() {
  // What the steps of a batch video would have said in alerts goes into its
  // log; a memory failure is said once, by the line below.
  if (Doingmcabatch)
    for (const Str255& m : Takeheldmessages())
      if (m != Memorymessagetext()) Mcalogline(Str255("+") + m);
  const SInt32 missing = Mcamemoryshort(), written = std::max<SInt32>(Mcamemoryatrows, 0), after = missing - written;
  if (after > 0)
    Mcalogline(Str255("+Not enough memory: ") + Mcamemorynote(after) +
               (Mcamemoryatrows < 0        ? "; the video is not analysed."
                : Doingmcabatch ? " after the video's results were written."
                                : " after the video's results were found."));
  Endmcalog();
  Mcapostamble();
  // A single run shows the steps' alerts when the video is done, and a
  // memory failure once, in words that name what could not be done: the
  // memory alert of a work image speaks of opening an image.
  if (!Doingmcabatch) {
    Showheldmessages(missing > 0 ? Memorymessagetext() : Str255());
    if (missing > 0) Putmessage(Mcamemorymessage(missing, Mcamemoryatrows == 0));
  }
}

}  // namespace

Str255 Mcavideoname(const Str255& title) {
  Str255 name = title;
  if (Hassuffix(name, ".mov")) name = Str255(name.view().substr(0, size_t(name.length() - 4)));
  if (Hassuffix(name, ".tiff")) name = Str255(name.view().substr(0, size_t(name.length() - 5)));
  return name;
}

FSSpec Mcalogspec(const FSSpec& video) {
  const Str255 base = Str255("MCA-") + Makedatetimesuffix();
  FSSpec spec = Replacename(video, base + ".txt");
  // Logs of videos finished within the same minute keep their own files.
  for (SInt32 k = 2; Fileexists(spec) && k < 1000; ++k) spec = Replacename(video, base + "-" + Numtogpcstr(k) + ".txt");
  return spec;
}

void Setmcaoptions() { Mcasavevideo = true; }

SInt16 Getmcaver() { return 6; }

void Setmcacalibration() {
  if (Info == NoInfo) return;
  Info->ScanStepX = kMcaXsize;
  Info->ScanStepY = kMcaYsize;
  Info->XYUnit = "\xB5m";
  Doxycalib();
}

void Setsquarecalibration() {
  if (Info == NoInfo) return;
  Info->ScanStepX = Info->ScanStepY = 1.326f;
  Info->XYUnit = "\xB5m";
  Doxycalib();
}

void Startmcalog() {
  Slogarrayonreset();
  SLogArrayFSpec = Mcalogspec(FileSpec);
  Movesessionlog();
  Refreshsessionlog();
  Openprogressbox("Microcirculation analysis...", true);
}

void Endmcalog() {
  Closeprogressbox();
  Saveslogtoarray = false;
  Saveslogarray();
  Wait(60);
  if (Doingmcabatch) Closesessionlog();
}

void Mcalogline(const Str255& text) {
  const bool suppressed = SuppressLog;
  SuppressLog = false;
  Sessionlog(text);
  SuppressLog = suppressed;
}

SInt32 Mcamemoryshort() { return Mcamemorystart < 0 ? 0 : std::max<SInt32>(0, Memoryfailures - Mcamemorystart); }

Str255 Mcamemorynote(SInt32 n) {
  return Numtogpcstr(n) + (n == 1 ? " work image could not be made" : " work images could not be made");
}

Str255 Mcamemorymessage(SInt32 n, bool found) {
  const Str255 video = Str255("\"") + Mcavideofspec.name + "\": " + Mcamemorynote(n);
  return (found ? Str255("There is not enough free memory to finish the microcirculation analysis of ") + video +
                      " after its results were found."
                : Str255("There is not enough free memory for the microcirculation analysis of ") + video +
                      ", and the video is not analysed.") +
         " Try closing some windows or allocating more memory to Orvane.";
}

Str255 Mcalongvesselnote() {
  if (Mcalongvessels <= 0) return "";
  return Numtogpcstr(Mcalongvessels) +
         (Mcalongvessels == 1 ? " vessel not measured: centre line of more than " : " vessels not measured: centre lines of more than ") +
         Numtogpcstr(kMaxvesselpoints) + " points";
}

Str255 Mcawidevesselnote() {
  if (Mcawidevessels <= 0) return "";
  return Numtogpcstr(Mcawidevessels) + (Mcawidevessels == 1 ? " vessel not measured: wider than " : " vessels not measured: wider than ") +
         Numtogpcstr(SInt32(kWidestvessel)) + " pixels";
}

namespace {
void logline(const Str255& text) { Mcalogline(text); }
}  // namespace

namespace {
// A refused video: the alert of a single run, the log line, and the report
// rows (through Mcarefusal) with no vessels.
void refuse(const Str255& alert, const Str255& line) {
  if (!Doingmcabatch) Putmessage(alert);
  logline(line);
  Numvessels = 0;
  step(Mcasteps.calculatescores);
  endVideo();
}
}  // namespace

void Refusevideo() {
  // A batch runs unattended: its log and its report rows say why, which the
  // alert of a single run leaves to the user to guess.
  if (Mcarefusal.empty()) Mcarefusal = "Not enough frames";
  refuse("Not enough frames in video for microcirculation analysis.",
         Str255("+Not enough frames in video for microcirculation analysis: ") + Mcarefusal);
}

void Refuseuntexturedvideo() {
  Mcarefusal = "no tissue texture to follow";
  refuse(kNotexturemessage, Str255("+") + kNotexturemessage);
}

bool Analysevideo(const FSSpec& spec) {
  FileSpec = Mcavideofspec = spec;
  Mcarefusal = "";
  Mcalongvessels = 0;
  Mcawidevessels = 0;
  Mcamemorystart = Mcamemoryatrows = -1;
  Startmcalog();
  if (Doingmcabatch) Updatemcainfowindow("");
  PicInfo* before = Info;
  const SInt16 npics = Npics;
  const SInt32 memoryBefore = Memoryfailures;
  // A batch runs unattended: what the open of a damaged file would say in an
  // alert goes into the video's log instead.
  if (Doingmcabatch) Holdmessages();
  SOK = Doopen(spec);
  if (Doingmcabatch)
    for (const Str255& m : Takeheldmessages()) Sessionlog(Str255("+") + m);
  const bool made = Info != NoInfo && (Info != before || Npics > npics);
  // A video memory could not hold whole (a movie's frames so far) is not
  // the video: its open said why, and its frames are not analysed as if
  // they were all of it.
  const bool whole = Memoryfailures == memoryBefore;
  if (made && !whole) Getridofwindow(Info);
  if (!(SOK && made) || !whole) {
    // Never analyse the image that was current before under this file's name.
    Mcavideoinfo = nullptr;
    Origmcavideo = Removesuffix(spec.name);
    Sessionlog(Str255(whole ? "+Could not open " : "+Not enough memory to open ") + spec.name + ": skipped.");
    endVideo();
    return false;
  }
  FileSpec = spec;
  // The steps' own memory failures count from here; what they would say in
  // alerts is held, for the video's log in a batch and for the end of the
  // video in a single run (endVideo).
  Mcamemorystart = Memoryfailures;
  Holdmessages();
  Mcavideoinfo = Info;
  Origmcavideo = Mcavideoname(Info->Title);
  Moveoffscreen();
  Mcapreamble();
  if (!isStack(Info)) {
    endVideo();
    return false;
  }
  // The registration squares and the frame scans lie 64 to 192 pixels in
  // from each edge: a smaller video is refused rather than read outside its frames.
  if (Info->ImageWidth < 256 || Info->ImageHeight < 256) {
    const Str255 why = "The video is too small for microcirculation analysis (at least 256 by 256 pixels).";
    if (Doingmcabatch) logline(Str255("+") + why);
    else Putmessage(why);
    Numvessels = 0;
    endVideo();
    return true;
  }
  Numframes = SInt16(std::clamp<SInt32>(Info->StackInfo->nSlices, 0, kMcaMaxFrames));
  if (Numframes <= kMcaMinFrames) {
    Mcarefusal = Numtogpcstr(Numframes) + " frames, more than " + Numtogpcstr(kMcaMinFrames) + " needed";
    Refusevideo();
    return true;
  }
  const bool prepared = Getfiletype(spec) == Tiffost;
  if (prepared) {
    Movetostaggerpos();
    step(Mcasteps.setframerect);
    step(Mcasteps.savevalidrects);
  } else {
    Setmcacalibration();
    Numgoodframes = 0;
    Triageuntextured = false;
    step(Mcasteps.triagepass);
    if (Triageuntextured) {
      Refuseuntexturedvideo();
      return true;
    }
    if (Numgoodframes <= kMcaMinFrames) {
      // Triage tests every 25th frame from 25 to the 25th from the end: a
      // short video, or one whose tissue cannot be followed (no texture, or
      // a probe that moves), keeps too few.
      Mcarefusal = Str255("triage kept ") + Numtogpcstr(Numgoodframes) + " steady frames of " + Numtogpcstr(Numframes) +
                   ", more than " + Numtogpcstr(kMcaMinFrames) + " needed";
      Refusevideo();
      return true;
    }
    step(Mcasteps.extractgoodvideo);
    step(Mcasteps.cleanupvideo);
    step(Mcasteps.stabilisevideo);
    step(Mcasteps.savevideoasstack);
  }
  if (Abortmca()) {
    endVideo();
    return true;
  }
  step(Mcasteps.findvessels);
  step(Mcasteps.makeflowmap);
  step(Mcasteps.getvesselcoords);
  step(Mcasteps.getvesselcentrelines);
  step(Mcasteps.makespacetime);
  step(Mcasteps.getflowspeeds);
  step(Mcasteps.calculateperfusion);
  step(Mcasteps.getvasculardensities);
  step(Mcasteps.calculatescores);
  step(Mcasteps.fillflowmap);
  if (!prepared && Mcaimageopen(Mcavideoinfo)) {
    Info = Mcavideoinfo;
    Movebacktohome();
  }
  endVideo();
  return true;
}

void Runmcabatch() {
  GetDateTime(&Mcabatchstart);
  Mcabatchticks = TickCount();
  CellsLoadFolder = Emptyfspec;
  if (!Getallcellsfspecs()) return;
  // A folder without videos: the user is told, as by the other folder runs,
  // and no reports of empty tables are made.
  if (Cellstotalnumimages <= 0) {
    CellsLoadFolder = Cellsfolderspec[0];
    Reportfolderwithoutimages();
    CellsLoadFolder = Emptyfspec;
    return;
  }
  Longestfoldername = std::clamp<SInt16>(Longestfoldername, 6, 31);
  Longestfilename = std::clamp<SInt16>(SInt16(Longestfilename + 8), 8, 31);
  Numvideosinbatch = SInt16(std::clamp<SInt32>(Cellstotalnumimages, 0, 32767));
  step(Mcasteps.createmcareport, SInt16(10), Getmcaver());
  step(Mcasteps.createmcareport, SInt16(20), Getmcaver());
  for (SInt16 f = 0; f <= Cellsnumfolders; ++f) {
    Videosdoneinprevfolders = Cellsnumfilesinprev[size_t(f)];
    const SInt16 n = Cellsnumfilesinfolder[size_t(f)];
    step(Mcasteps.zeroheterovalues);
    if (n > 0 && !Abortmca()) {
      for (SInt16 i = 1; i <= n; ++i) {
        Videoindexinthisfolder = i;
        Analysevideo(Cellssortdirrec[size_t(f)][size_t(i)].Fspec);
        if (Abortmca()) break;
      }
      step(Mcasteps.calcheterogeneity, n);
      step(Mcasteps.savemcareport, SInt16(10));
      step(Mcasteps.savemcareport, SInt16(20));
    }
    if (Abortmca()) break;
  }
  Showmessage(Str255("Microcirculation Analysis complete\r\rElapsed time = ") + Dhmelapsed());
  Playsound(9640);
}

void Registermcasteps() {
  Registertriagesteps();
  Registergoodvideosteps();
  Registerstabilisesteps();
  Registersavestacksteps();
  Registerframesteps();
  Registeranalysissteps();
  Registerflowmapsteps();
  Registerreportsteps();
}

void Microcircanalysis(bool batch) {
  Registermcasteps();
  ShiftKeyWasDown = false;
  DoingMCA = true;
  Doingmcabatch = batch;
  Abortanalysis = false;
  Setmcaoptions();
  Videoindexinthisfolder = 1;
  Clearinfowindow();
  if (batch) {
    Runmcabatch();
    // The reports are the batch's: a single-video run after it adds no row
    // to them (their windows stay open, with the text the batch saved).
    Mcareport20.made = Mcareport10.made = false;
  } else {
    // No batch header above the steps' lines in the Info window: a batch
    // before would leave its own.
    Mcamessagetext = "";
    Navservwintitle = "Open QT Video For MCA";
    SInt32 count = 0;
    const bool chosen = Navservopenfiles(count) && count > 0;
    Navservwintitle = "";
    if (chosen) Analysevideo(Fspecarray[0]);
  }
  DoingMCA = false;
  Doingmcabatch = false;
  Killroi();
  FlushEvents(everyEvent, 0);
}
