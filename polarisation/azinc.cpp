/*
 * Fits the brightness of each pixel over a series of rotation images, writes the result as
 * azimuth, amplitude and fit quality images, and has these saved as one stack. Createazincstack
 * drives the run: it secures a prestack and an output folder, has Makeazincimages create the
 * output windows and Quadfitall fill three of them, then hands over to the inclination and saving
 * steps. A pixel passes through Buildseries, then Fitpixel, which finds the extremes and fits a
 * parabola to each. Much of the state is global, above all Info, the current image, so the order
 * in which Info is set matters.
 */
#include "polarisation/azinc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/messages.h"
#include "base/pathnames.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "polarisation/caxis.h"
#include "polarisation/kestra.h"
#include "text/timing.h"
#include "text/logcontext.h"
#include "base/filespecs.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/lutwindow.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "base/filespecs.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "measure/readouts.h"
#include "plots/histogram.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"
#include "polarisation/datamodel.h"
#include "polarisation/inclination.h"
#include "polarisation/kestralog.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/logblocks.h"
#include "polarisation/prestack.h"
#include "polarisation/setupdialogs.h"
#include "polarisation/stereo.h"
#include "display/slicepixels.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "state/settings.h"

namespace {

std::string fixed(double v, int decimals) { return Fixedtext(v, 0, decimals); }

}  // namespace

// Lays the rotations of one pixel out as a periodic series. The first and last rotation are half a
// turn apart and show the same direction, so the period is n = nrot - 1 and index n takes their
// mean. For r = 10 20 30 20 12 the result is 10 20 30 20 11 20 30 20 12 20 30 20.
void Buildseries(const SInt16* r, int nrot, std::vector<SInt16>& v) {
  const int n = nrot - 1;
  // Two periods and the window's half-width beyond them: with few rotations
  // the window around index n + 2 would otherwise reach past the end.
  v.resize(size_t(2 * n + 4));
  for (int k = 0; k < n; ++k) v[size_t(k)] = r[k];
  v[size_t(n)] = SInt16((r[0] + r[n]) / 2);
  for (int c = 1; c <= n; ++c) v[size_t(n + c)] = r[c];
  // Reads entries one period back, so the loops above must have filled the second period first.
  for (size_t j = size_t(2 * n + 1); j < v.size(); ++j) v[j] = v[j - size_t(n)];
}

// Finds the lowest and highest entry of the first period; of equal values the first wins. An index
// below 3 moves up one period so that three neighbours exist on its left: with nrot = 5 a minimum
// at 0 becomes 4, and the fit uses entries 1 to 7.
void Findminmaxrot(const std::vector<SInt16>& v, int nrot, int& kmin, int& kmax) {
  const int n = nrot - 1;
  kmin = kmax = 0;
  for (int k = 1; k <= n; ++k) {
    if (v[size_t(k)] < v[size_t(kmin)]) kmin = k;
    if (v[size_t(k)] > v[size_t(kmax)]) kmax = k;
  }
  if (kmin < 3) kmin += n;
  if (kmax < 3) kmax += n;
}

// Least-squares parabola y = a x^2 + b x + c through the seven entries around k, solved from the
// normal equations by determinants. A window that does not fit into the series returns the default
// result.
Fitresult Fitquadratic(const std::vector<SInt16>& v, int k) {
  Fitresult r;
  if (k < 3 || size_t(k + 3) >= v.size()) return r;
  // The determinants are small differences of large products. In 64-bit integers they are exact,
  // and D can be compared with 0.
  SInt64 S4 = 0, S3 = 0, S2 = 0, S1 = 0, T2 = 0, T1 = 0, T0 = 0;
  for (SInt64 x = k - 3; x <= k + 3; ++x) {
    const SInt64 y = v[size_t(x)];
    S1 += x;
    S2 += x * x;
    S3 += x * x * x;
    S4 += x * x * x * x;
    T0 += y;
    T1 += x * y;
    T2 += x * x * y;
  }
  const SInt64 S0 = 7;
  const SInt64 D = S4 * (S0 * S2 - S1 * S1) - S3 * (S0 * S3 - S1 * S2) + S2 * (S3 * S1 - S2 * S2);
  if (D == 0) return r;
  const SInt64 Da = T2 * (S0 * S2 - S1 * S1) - S3 * (S0 * T1 - S1 * T0) + S2 * (T1 * S1 - S2 * T0);
  const SInt64 Db = S4 * (S0 * T1 - S1 * T0) - T2 * (S0 * S3 - S1 * S2) + S2 * (S3 * T0 - T1 * S2);
  const double a = double(Da) / double(D), b = double(Db) / double(D);
  // c from the third normal equation, exact enough in double.
  const double c = (double(T0) - a * double(S2) - b * double(S1)) / double(S0);
  // The vertex is the refined extreme: for y = (x - 5)^2, a = 1, b = -10 and c = 25 give x = 5 and
  // y = 25 - 100 / 4 = 0. A straight line has no vertex, so x and y keep their defaults while rms
  // is still computed.
  if (a != 0) {
    r.x = -b / (2 * a);
    r.y = c - b * b / (4 * a);
  }
  double ss = 0;
  for (int x = k - 3; x <= k + 3; ++x) {
    const double e = v[size_t(x)] - (a * x * x + b * x + c);
    ss += e * e;
  }
  r.rms = std::sqrt(ss / 7);
  return r;
}

// Derives azimuth, amplitude and fit quality of one pixel from its two parabolas and adds to the
// counters in st, which therefore has to live across all pixels of a run.
Pixelfit Fitpixel(const std::vector<SInt16>& v, int nrot, Fitstats& st) {
  int kmin = 0, kmax = 0;
  Findminmaxrot(v, nrot, kmin, kmax);
  const Fitresult lo = Fitquadratic(v, kmin), hi = Fitquadratic(v, kmax);
  const int n = nrot - 1;
  // The global step in degrees is set here as well: 19 rotations give 180 / 18 = 10.
  RotationIncr = SInt16(n > 0 ? 180 / n : 0);
  const double inc = RotationIncr;
  const double p = inc * std::fabs(hi.x - lo.x);
  if (p > 0 && p < 360) st.phasesum += p;
  const double pt[3] = {1, 3, 9};
  // The counters are cumulative: a phase difference of 95 is 5 away from 90 and raises the first
  // two, for 1 and 3, but not the one for 9.
  for (int t = 0; t < 3; ++t)
    if (std::fabs(p - 90) > pt[t]) ++st.phase[t];
  const double tmin = inc * lo.x, tmax = inc * hi.x;
  // Minimum and maximum should lie 90 degrees apart, so the maximum shifted by 90 is a second
  // estimate of the minimum's angle, and the two are averaged. tmin = 50 and tmax = 140 give (50 +
  // 50) / 2 = 50.
  double az = hi.x > lo.x ? (tmin + tmax - 90) / 2 : (tmin + tmax + 90) / 2;
  if (OpticalActivity == 0) az -= 45;
  else if (OpticalActivity == 1) az -= 135;
  // Brings the angle back after the subtraction above: 50 - 135 = -85 becomes 275 and then 95.
  if (az < 0) az += 360;
  if (az > 180) az -= 180;
  // A vertex far outside its window (a nearly flat parabola) can leave the
  // angle outside one period; an axis direction is defined modulo 180.
  if (az < 0 || az > 180) {
    az = std::fmod(az, 180.0);
    if (az < 0) az += 180;
  }
  Pixelfit f;
  f.azimuth = az;
  // The fitted vertices can overshoot the grey values themselves; the clamp keeps 255 - amplitude
  // within a byte.
  f.amplitude = std::clamp(hi.y - lo.y, 0.0, 255.0);
  // The geometric mean of both fits: rms values of 4 and 1 give 2, and one perfect fit makes it 0.
  f.deviation = std::sqrt(hi.rms * lo.rms);
  const double dt[3] = {1, 2, 4};
  for (int t = 0; t < 3; ++t)
    if (f.deviation > dt[t]) ++st.dev[t];
  return f;
}

// Most frequent grey value of the whole current image, so the caller has to set Info first. It
// replaces any selection and leaves none behind. Of equally frequent values the lowest wins, and
// an empty histogram gives 0.
SInt16 Modalrmsdeviation() {
  if (!Info || Info == NoInfo) return 0;
  Selectall(false);
  Getrecthistogram();
  Killroi();
  SInt16 mode = 0;
  for (int i = 1; i < 256; ++i)
    if (Histogram[i] > Histogram[mode]) mode = SInt16(i);
  return Histogram[mode] > 0 ? mode : 0;
}

// Fills the azimuth, amplitude and deviation images from the rotation slices of the prestack. The
// images must exist already and have the prestack's size, because rows are written by the same x
// and y. On success Info is left on Chi2info.
bool Quadfitall() {
  PicInfo* pre = Prestackinfo;
  if (!pre || !Infoexists(pre) || !Aziminfo || !Incainfo || !Chi2info) return false;
  Info = pre;
  Tidyupinfowindow();
  const int nrot = Numrotimages;
  const SInt32 w = pre->ImageWidth, h = pre->ImageHeight;
  const SInt16 rotf = Preslicerec.RotF;
  // The rotations are consecutive slices from RotF on: 19 of them starting at slice 4 need slices
  // 4 to 22.
  if (nrot < 5 || nrot > 40 || rotf < 1 || rotf + nrot - 1 > Slicecount(pre)) {
    Putmessage("Not enough memory to calculate inclination values.");
    return false;
  }
  for (PicInfo* p : {Aziminfo, Incainfo, Chi2info})
    if (!Infoexists(p) || p->ImageWidth != w || p->ImageHeight != h) return false;
  // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the 3
  // would become part of the character code.
  Kestralog(kLogTime, "Quadratic fit to min/max \xB1" "3 points\r");
  Startticks = TickCount();
  Fitstats st;
  const bool progress = SInt64(nrot) * w > 15000;
  std::vector<const UInt8*> rows(static_cast<size_t>(nrot));
  // Declared outside the loops so that their storage is reused from pixel to pixel.
  std::vector<SInt16> r(static_cast<size_t>(nrot)), v;
  for (SInt32 y = 0; y < h; ++y) {
    if (progress && y % 100 == 0)
      Showininfo(Str255("Doing quad fit  " + std::to_string(y) + "/" + std::to_string(h)));
    for (int i = 0; i < nrot; ++i) rows[size_t(i)] = Slicerow(pre, rotf + i, y);
    UInt8* az = Slicerow(Aziminfo, 1, y);
    UInt8* ia = Slicerow(Incainfo, 1, y);
    UInt8* ch = Slicerow(Chi2info, 1, y);
    if (!az || !ia || !ch || std::find(rows.begin(), rows.end(), nullptr) != rows.end()) return false;
    for (SInt32 x = 0; x < w; ++x) {
      for (int i = 0; i < nrot; ++i) r[size_t(i)] = rows[size_t(i)][x];
      Buildseries(r.data(), nrot, v);
      const Pixelfit f = Fitpixel(v, nrot, st);
      // 180 degrees is the same direction as 0: 179.6 rounds to 180 and is stored as 0, so the
      // image holds 0 to 179.
      double a = std::round(f.azimuth);
      if (a >= 180) a = 0;
      az[x] = UInt8(a);
      ia[x] = Roundawaybyte(255 - f.amplitude);
      // One grey level is 1/32 of a unit of deviation, matching the slope 0.03125 given to this
      // image in Makeazincimages and the factor applied to the mode below: 16 means 0.5.
      ch[x] = Roundawaybyte(32 * f.deviation);
    }
  }
  Calibratezscale(Aziminfo, 1, 0, "\xA1");
  const double N = double(w) * double(h);
  Kestralog(kLogTime, Str255("Quadratic fit for " + std::to_string(SInt64(N)) + " pixels took " +
                             fixed((TickCount() - Startticks) / 60.0, 2) + " s\r"));
  const int dt[3] = {1, 2, 4}, pt[3] = {1, 3, 9};
  for (int t = 0; t < 3; ++t)
    Kestralog(kLogIndent, Str255("Num pixels with quadratic fit rms dev > " + std::to_string(dt[t]) + " gv = ") +
                              Rightreal(double(st.dev[t]) / N * 100, 2, 0) + " %");
  // Modalrmsdeviation works on Info, so the deviation image has to be current here.
  Info = Chi2info;
  const SInt16 mode = Modalrmsdeviation();
  Kestralog(kLogPlain, "");
  Kestralog(kLogIndent, Str255("Modal value of rms deviation = " + fixed(mode * 0.03125, 1) + " gv\r"));
  for (int t = 0; t < 3; ++t)
    Kestralog(kLogIndent, Str255("Num pixels with min/max phase diff > 90 \xB1 " + std::to_string(pt[t]) + "\xA1 = ") +
                              Rightreal(double(st.phase[t]) / N * 100, 2, 0) + " %");
  Kestralog(kLogPlain, "");
  Kestralog(kLogIndent, Str255("Mean min/max phase difference = " + fixed(st.phasesum / N, 1) + "\xA1\r"));
  Kestralog(kLogPlain, Kestrarule() + "\r");
  return true;
}

// An unchanged Npics tells that nothing was opened. An image that is then refused stays open as
// the current one.
bool Openprestack() {
  Navservwintitle = "Open Dovrel PreStack";
  const SInt16 before = Npics;
  if (!Doopennavserv() || Npics == before || !Info || Info == NoInfo) return false;
  if (!Info->StackInfo) {
    Putmessage("This image is not a stack.");
    return false;
  }
  if (!Info->isPreStack) {
    Putmessage("This stack is not recognised as a prestack for KVP analysis.");
    return false;
  }
  return Prestackcountok();
}

// An empty text means the count is right. 19 rotations and 4 tilts need 19 + 4 + 3 = 26 slices.
std::string Prestackcountmessage(SInt32 n, SInt32 r, SInt32 t) {
  if (n == r + t + 3) return "";
  return "This stack has " + std::to_string(n) + " slices. Dovrel was expecting " + std::to_string(r + t + 3) +
         " slices (CP+NP+FF+" + std::to_string(r) + "R+" + std::to_string(t) + "T).";
}

bool Prestackcountok() {
  if (!Info || Info == NoInfo || !Info->StackInfo) return false;
  const std::string m = Prestackcountmessage(Info->StackInfo->nSlices, Info->KestraRotations, Info->KestraTilts);
  if (m.empty()) return true;
  Putmessage(Str255(m));
  return false;
}

// Duplicates the current image as an output window and enters it in both record and
// Orvstackinfoptr. On success the new image is Info, so a following call duplicates that one
// unless the caller sets Info back; on failure record is NoInfo. ORVwindow is set for the duration
// and cleared on both ways out.
bool Makemoduleimage(SInt16 entry, const Str255& suffix, PicInfo*& record, double slope, const Str255& unit) {
  const Str255 title = Str255(Kestraprefix) + suffix;
  ORVwindow = true;
  PicInfo* source = Info;
  // Success is judged by Info too: it must have moved from the source to a new image.
  const bool made = Duplicate(title, false) && Info != source && Info && Info != NoInfo;
  if (!made) {
    Kestralog(kLogTime, Str255("Error creating image window '") + title + "'\r");
    Beep();
    record = NoInfo;
    ORVwindow = false;
    return false;
  }
  record = Info;
  Orvstackinfoptr[entry] = Info;
  Resizetolimits();
  Staggerimage(entry);
  Calibratezscale(Info, slope, 0, unit);
  Info->ImageClass = kModuleImageClass;
  Info->OrvFormat = 0;
  Info->ZeroClip = false;
  Updatetitlebar();
  Generatevalues();
  // The mask thresholds travel with the images (and the KVP stack made of them).
  Info->Instrument.Feedback = ErrorMaskThr;
  Info->Instrument.TimePerPoint = DefectMaskThr;
  ORVwindow = false;
  return true;
}

bool Makedmaskimage() {
  Info = Prestackinfo;
  bool made;
  // Without a NoPol slice the mask starts as a cleared image; otherwise that slice is selected
  // first, so that it is the one duplicated.
  if (Preslicerec.NoPol < 1) {
    made = Makemoduleimage(4, DMaskSuffix, Dmaskinfo, 1.0, "");
    if (made) Clearwindow();
  } else {
    Resettoslice(Preslicerec.NoPol);
    made = Makemoduleimage(4, DMaskSuffix, Dmaskinfo, 1.0, "");
  }
  if (!made) return false;
  // Raises the count of 3 set at the start of the run, now that the mask joins the stack.
  Kvpslicecount = 4;
  Info = Prestackinfo;
  Resettoslice(1);
  return true;
}

bool Makeazincimages() {
  // Cleared first, so that after a failure no pointer from an earlier run is left for Quadfitall
  // to accept.
  Aziminfo = Chi2info = Dmaskinfo = Incpinfo = Incainfo = nullptr;
  Info = Prestackinfo;
  // The images are whole slices: the fit reads the prestack's full rows.
  Killroi();
  if (!Makemoduleimage(1, AzimSuffix, Aziminfo, 1.0, "\xA1")) return false;
  if (!Makemoduleimage(3, Chi2Suffix, Chi2info, 0.03125, "gv")) return false;
  // A run without its defect mask would save a stack short of a slice.
  if (!Makedmaskimage()) return false;
  if (!Makemoduleimage(5, IncPolSuffix, Incpinfo, 1.0, "")) return false;
  if (!Makemoduleimage(6, IncAmpSuffix, Incainfo, 1.0, "")) return false;
  Info = Prestackinfo;
  Resettoslice(1);
  return true;
}

// True when results have a folder to go to: the chosen one if it still exists, otherwise the
// prestack's own folder once the user agrees, which then becomes the chosen one.
bool Outputfolderchosen(const PicInfo* prestack) {
  const bool set = KestraSaveFSpec.vRefNum != 0;
  if (set && Getdirid(KestraSaveFSpec) != 0) return true;
  const Str255 what = set ? Str255("The output folder chosen for the results, '") +
                                Abbrevpathname(KestraSaveFSpec, true, 90) + "', is not there any more."
                          : Str255("No output folder is set for the results (Prepare KVP Stack\xC9 chooses one).");
  const FSSpec& file = prestack ? prestack->SourceFile : FSSpec{};
  const FSSpec folder = file.vRefNum != 0 && file.name.length() ? Getfolderspec(file) : FSSpec{};
  if (folder.vRefNum == 0 || Getdirid(folder) == 0) {
    Putmessage(what + " The run stops.");
    return false;
  }
  // The run works with messages suppressed, but this question needs an answer; the earlier setting
  // is put back straight after.
  const bool quiet = Suppressmessages;
  Suppressmessages = false;
  const SInt16 answer = Putmessagewithcancel(what + "\r\rSave them in the prestack's folder, '" +
                                             Abbrevpathname(file, false, 90) + "'?");
  Suppressmessages = quiet;
  if (answer != 1) return false;
  KestraSaveFSpec = folder;
  return true;
}

// Runs the whole analysis. Once Suppressmessages has been saved in quiet, each way out has to
// restore it, and the stops before the images are made also clear Doingkestra.
void Createazincstack() {
  if (Kestraoptionsdialog() == 2) return;
  Tidyupinfowindow();
  Makenewlogwindow();
  Kestralog(kLogTime, "Dovrel v2\r");
  Kestralog(kLogTime, "Create Azi/Inc Stack\r");
  Showdlogparamsinlog();
  const bool quiet = Suppressmessages;
  Kestraclock = TickCount();
  Kvpslicecount = 3;
  if (!Stereoprojlutsvalid()) Createstereoprojluts();
  const bool current = Info && Info != NoInfo && Info->isPreStack && Info->StackInfo;
  if (current && !Prestackcountok()) {
    Suppressmessages = quiet;
    Doingkestra = false;
    return;
  }
  // Without a prestack the run ends before it has a folder to save its log
  // in: the log stays open with its header, as a preparation that stops does.
  if (!current && !Openprestack()) {
    Suppressmessages = quiet;
    Doingkestra = false;
    return;
  }
  Suppressmessages = true;
  Setkestraprefix();
  if (!Prestacksaved && !Outputfolderchosen(Info)) {
    Kestralog(kLogTime, "No output folder for the results\r");
    Suppressmessages = quiet;
    Doingkestra = false;
    return;
  }
  if (!Prestacksaved && !Makekestratimefspec(Kestraprefix)) {
    Suppressmessages = quiet;
    Doingkestra = false;
    return;
  }
  Prestackinfo = Info;
  Setpreslicerec(false);
  Info = Prestackinfo;
  const SInt32 expected = Numrotimages + NumTiltImages + 3;
  // Every output image and the fit are needed: a run short of one ends here.
  bool ok = Prestackinfo->StackInfo->nSlices == expected && Makeazincimages() && Quadfitall();
  if (ok) {
    // With a CircP slice the inclination comes from the polarisation image, otherwise from the
    // amplitude the fit has just written.
    Incinfo = Preslicerec.CircP > 0 ? Incpinfo : Incainfo;
    Inclinationfromhistogram(Incinfo, KestraHistoAuto);
    ok = !Kestraaborted;
  }
  Suppressmessages = quiet;
  if (ok) {
    Tiltanalysis();
    Processtindeximage();
    Finishinclination();
    FileSpec = Makefspecinfolder(Str255("dummy"), KestraTimeFSpec);
    Saveimagesaskvpstack(Kestraprefix, Kvpslicecount);
    Restorecompensation();
    // The stack made, its COI follows with every pixel coloured.
    if (!Azincstackinvalid()) Makecoi(0);
  } else {
    Kestralog(kLogTime, "The run ended before the KVP stack was made\r");
  }
  Closekestralog();
}
