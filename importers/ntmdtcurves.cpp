/*
 * Turns the samples of one frame into plots, curve by curve: bytes are read from the file, scaled
 * into Plotdata, drawn in the shared plot window, and that window is then duplicated as a picture.
 * A temporary PicInfo serves as Info while a plot is set up, and its axis positions are copied
 * into the new window's record afterwards. Nearly all of this passes through globals (Info,
 * Plotdata, Plotcount, Plotwindow), so the order of the steps inside the loop matters.
 * AutoStackSPM and ORVwindow are changed for the load and put back after it.
 */
#include "importers/ntmdtcurves.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "fileio/identify/formattable.h"
#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stacks.h"
#include "display/selections.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

Str255 quotedName() { return Str255("\"") + Str255(Natostr(FileSpec.name)) + Str255("\""); }

// The curve number is added only when several curves load: frame 3 of a.mdt is titled "a.mdt #3",
// and its second curve "a.mdt #3-2".
Str31 curveTitle(const Mdtframe& f, SInt32 k, SInt32 curves) {
  Str255 t = Str255(Natostr(FileSpec.name)) + Str255(" #") + Long2str(f.number);
  if (curves > 1) t += Str255("-") + Long2str(k);
  return Str31(t);
}

// The record a curve window takes (the temporary one and each window).
void fillCurve(PicInfo* p, const Mdtframe& f, double s) {
  p->ImageClass = 12;
  p->OrvFormat = kFormatNtmdt;
  p->isSPM = true;
  p->SourceFile = FileSpec;
  // With a step of 1 the scan size equals the number of points and lines, which are taken from the
  // record as it stands and are not set here.
  p->ScanStepX = p->ScanStepY = 1.0f;
  p->ScanSizeX = single(p->ScanPoints);
  p->ScanSizeY = single(p->ScanLines);
  p->Instrument.Rotation = 0;
  p->Instrument.ScanRate = 0;
  p->Instrument.TimePerPoint = 0;
  p->Instrument.Date = Mdtdate(f);
  p->FileComment = Mdtheadertext;
  p->ZScaleFactor = single(s);
  p->XYUnit = "\x81";  // Å
  p->ZUnit = "nA";
  p->SpatiallyCalibrated = true;
  p->DensityFunction = 0;
}

// Curve k's samples (unsigned 16-bit) at its place in the frame.
bool readCurve(SInt32 at, SInt32 points, std::vector<UInt8>& bytes) {
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "force curve")) return false;
  // Sized for the points asked for, so a truncated curve reads just the beginning of its samples.
  bytes.assign(size_t(2 * points), 0);
  SInt32 n = 2 * points;
  bool ok = SetFPos(ref, fsFromStart, at) == noErr;
  ok = ok && FSRead(ref, &n, bytes.data()) == noErr && n == 2 * points;
  // FSClose stands first in the expression so that the file is closed even when the seek or the
  // read has failed.
  ok = FSClose(ref) == noErr && ok;
  return ok;
}

}  // namespace

bool Loadmdtcurveframe(const Mdtframe& f) {
  SInt32 a = 0;
  SInt16 points16 = 0, curves16 = 0;
  if (!Mdtblockheader(f, "data", a, points16, curves16)) return false;
  SInt32 points = points16, curves = curves16;
  if (points < 1 || points > 16382 || curves < 1 || curves > 16382) return false;
  // Compared in bytes: 4097 points make 8194 bytes and are refused, while 4096 points pass and are
  // cut to 1024 below.
  if (2 * points > 2 * kMaxMdtCurvePoints) {
    Putmessage(Str255("The force curve data read from file ") + quotedName() + Str255(" exceeds the limit of ") +
               Long2str(2 * kMaxMdtCurvePoints) + Str255(" bytes. The data will not be loaded."));
    return false;
  }
  // Taken before points is cut. Curves of 2000 points lie 4000 bytes apart even though 2048 bytes
  // of each are read.
  const SInt32 stride = 2 * points;  // curves lie at their full length
  if (points > kMdtCurvePointsRead) {
    Putmessage(Str255("The number of points in the scan line data of file ") + quotedName() +
               Str255(" exceeds the maximum of ") + Long2str(kMdtCurvePointsRead) + Str255(". The data will be truncated."));
    points = kMdtCurvePointsRead;
  }
  const double s = Mdtreal(f, 46);
  PicInfo* const kept = Info;
  PicInfo* temp = new (std::nothrow) PicInfo;
  if (!temp) {
    Putmessage("Not enough memory to store force curve parameters.");
    return false;
  }
  // The temporary record starts from the values of NoInfo, so nothing of the image that was
  // current leaks into the curves.
  Cloneinfo(NoInfo, temp);
  Info = temp;
  fillCurve(temp, f, s);
  if (curves > kMaxMdtCurves) {
    Putmessage(Str255("The file ") + quotedName() + Str255(" contains ") + Long2str(curves) +
               Str255(" force curves. ") + Str255("This exceeds the maximum of ") + Long2str(kMaxMdtCurves) +
               Str255(" and so some data will not be loaded."));
    curves = kMaxMdtCurves;
  }
  const bool autoStack = AutoStackSPM;
  // More than ten curves force stacking for this load; the setting found on entry is put back once
  // Stackorvimages has run.
  if (curves > 10) AutoStackSPM = true;
  const bool wasOrv = ORVwindow;
  ORVwindow = true;
  SuppressLog = true;
  const SInt16 kCurves = SInt16(curves);
  Openprogressbox("Loading NT-MDT Force Curves...", curves > 10);
  // Uses curves16, the count in the file, and not the capped one: 200 curves put 800 bytes before
  // the samples although 128 curves load.
  const SInt32 first = f.start + a + 30 + 4 * curves16;
  bool result = false, readFailed = false;
  SInt32 read = 0;
  std::vector<UInt8> bytes;
  for (SInt32 k = 1; k <= curves; ++k) {
    Updateprogressbar(SInt16(k), kCurves);
    if (k % 5 == 0) {
      char t[80];
      std::snprintf(t, sizeof t, "Loading NT-MDT Force Curves... %4d/%d", int(k), int(curves));
      Changeprogresstext(t);
    }
    // Cleared before the read, so a curve that fails leaves no record of an earlier load in its
    // slot.
    Orvscaninfoptr[k] = NoInfo;
    if (!readCurve(first + (k - 1) * stride, points, bytes)) {
      Putmessage(Str255("Error reading force curve data from ") + quotedName() + Str255("."));
      result = false;
      readFailed = true;
      break;
    }
    Plotcount = points;
    // Samples are unsigned with the low byte first: the bytes 0x34 0x12 give 0x1234, that is 4660,
    // which is then multiplied by s.
    for (SInt32 i = 0; i < points; ++i)
      Plotdata[size_t(i)] = single((bytes[size_t(2 * i)] | bytes[size_t(2 * i + 1)] << 8) * s);
    Plotwidth = ForceCurveWidth;
    Plotheight = ForceCurveHeight;
    // Needed on each pass, because duplicating the plot window leaves Info on the new picture.
    Info = temp;
    const Str31 title = curveTitle(f, k, curves);
    temp->Title = title;
    Setuplinescanplot(Plotwidth, Plotheight);
    if (Plotwindow) SelectWindow(Plotwindow);
    // A plot that cannot be made or copied ends the load. The curves finished before it keep their
    // windows but are not stacked, since result is false.
    if (!Plotwindow || !Duplicateplotwindow(Str255(title))) {
      if (Plotwindow) Closeawindow(Plotwindow);
      Info = kept;
      result = false;
      break;
    }
    // From here Info is the duplicated window. The plot it came from is closed, and the record is
    // filled again because the copy needs its own values.
    PicInfo* p = Info;
    Err = Closeawindow(Plotwindow);
    result = Err == 1;
    fillCurve(p, f, s);
    p->Title = title;
    // Where the plot's zero lies in the picture, for the read-outs.
    for (int i = 0; i < 3; ++i) p->PlotAxisValues[i] = temp->PlotAxisValues[i];
    p->Instrument.Bias = temp->PlotAxisValues[0];
    p->Instrument.Current = temp->PlotAxisValues[1];
    p->XScale = Tempxscale;
    p->YScale = Tempyscale;
    p->PlotPrecision[0] = Plotprecx;
    p->PlotPrecision[1] = Plotprecz;
    p->PlotPrecision[2] = Plotprecz;
    p->Changes = false;
    Orvscaninfoptr[k] = p;
    // A lone curve joins the list of loaded images here, if there is room; several curves are left
    // to the stacking step.
    if (curves == 1 && Numimagesloaded < MaxOrvStack) {
      Orvstackinfoptr[++Numimagesloaded] = p;
    }
    Staggerspmimage(SInt16(k));
    Savelinescandata(false);
    read = k;
    // Tested after the curve is complete, so a cancelled load still stacks and logs the curves it
    // has.
    if (Commandperiod()) break;
  }
  Closeprogressbox();
  ORVwindow = wasOrv;
  delete temp;
  if (Info == temp) Info = kept;
  if (result) Stackorvimages(1, SInt16(read));
  AutoStackSPM = autoStack;
  SuppressLog = false;
  // A read error logs nothing. After a failed window copy, read still holds the number of curves
  // finished before it.
  if (!readFailed) {
    Sessionlog("Load NT-MDT");
    Sessionlog(read == 1 ? Str255("+1 force curve") : Str255("+") + Long2str(read) + Str255(" force curves"));
  }
  return result;
}
