/*
 * Runs the LEED commands: stacking a folder of frames, giving the frames energies, calibrating
 * from clicked spots, extracting intensity curves and testing the spot finder. Each command takes
 * its stack from Info, checks it, runs its modal dialog and hands the measuring and writing to
 * other modules. The dialogs edit global settings directly and keep a copy for Cancel. Low, high
 * and surface clicks go into sets 2, 3 and 1, and a Calibenergy of 0 marks a set not yet clicked.
 * Extraction needs sets 2 and 3. Helpers may change Info, so it is pointed back at the stack
 * between steps.
 */
#include "diffraction/leedcommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "base/numberfields.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "diffraction/leedcalib.h"
#include "diffraction/leedextract.h"
#include "diffraction/leedfiles.h"
#include "diffraction/leedplots.h"
#include "diffraction/leedspots.h"
#include "diffraction/spotfinder.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/pixels.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/import/importcalib.h"
#include "measure/units.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "display/windowplacement.h"
#include "state/macro.h"
#include "state/settings.h"
#include "text/folders.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

void enable(SInt16 item, bool on) {
  if (on) Enabledialogcontrol(item);
  else Disabledialogcontrol(item);
}
void check(SInt16 item, bool on) { Setdialogcontrol(item, on ? 1 : 0); }
void show(SInt16 item, bool on) {
  if (on) ShowDialogItem(Dlogref, item);
  else HideDialogItem(Dlogref, item);
}

// A stack may run upwards or downwards in energy, so the two ends are sorted first. Both ends
// count as inside: a stack from 200 to 50 eV accepts 50, 200 and everything between.
bool inrange(SInt32 e, const PicInfo* p) {
  const SInt32 lo = std::min(p->StartEnergy, p->EndEnergy), hi = std::max(p->StartEnergy, p->EndEnergy);
  return e >= lo && e <= hi;
}
// The clamp works on the wide value before it is narrowed to SInt16, so a far too large entry
// lands on the nearest end of the stack instead of wrapping round.
SInt16 limitenergy(SInt32 e, const PicInfo* p) {
  const SInt32 lo = std::min(p->StartEnergy, p->EndEnergy), hi = std::max(p->StartEnergy, p->EndEnergy);
  return SInt16(std::clamp(e, lo, hi));
}

// The title without its energy label (the files are named after it).
std::string basefromtitle(const std::string& t) {
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, "eV") == 0) return Leedbasename(t);
  return t;
}

// The display gamma of the dialogs (1 plain; 4 or 12 brings faint spots out).
double Leedgamma = 1;
// Gamma changes in the dialogs go through here, because the check boxes and toggles read
// Leedgamma, which must agree with the table on screen.
void setgamma(double g) {
  Leedgamma = g;
  Setlutgamma(g);
}

// A click in the image of p, in image coordinates; false when it fell
// outside the image.
bool clickinimage(PicInfo* p, Point& pt) {
  // After a miss the pending events are thrown away, so a second click already queued is not taken
  // as the answer to a later prompt.
  if (Clickonspotimage(p, pt)) return true;
  FlushEvents(everyEvent, 0);
  return false;
}

// A cross in the window at image point pt, its arms from inner to outer pixels away.
void drawcross(PicInfo* p, Point pt, SInt16 inner, SInt16 outer) {
  if (!p->Wptr) return;
  // Converts only the local copy of pt to window coordinates; the caller goes on using its own
  // point in image coordinates.
  Offscreentoscreen(pt);
  SetPort(GetWindowPort(p->Wptr));
  PenNormal();
  Setforecolour(127);
  MoveTo(SInt16(pt.h - outer), pt.v), LineTo(SInt16(pt.h - inner), pt.v);
  MoveTo(SInt16(pt.h + inner), pt.v), LineTo(SInt16(pt.h + outer), pt.v);
  MoveTo(pt.h, SInt16(pt.v - outer)), LineTo(pt.h, SInt16(pt.v - inner));
  MoveTo(pt.h, SInt16(pt.v + inner)), LineTo(pt.h, SInt16(pt.v + outer));
}

// The dialog beside the stack, so that the stack's spots stay clickable;
// drawn whole at its new place.
void placedialog(const PicInfo* p) {
  if (!p->Wptr || !Dlogref) return;
  Movedlogtorightof(Dlogref, p->Wptr);
  DrawDialog(Dlogref);
}

// ---- the calibration dialog ----

SInt16 Calibfocus = 8;
// The stack whose frames calibfilter steps through. Both the calibration and the one-spot dialog
// set it on entry, before ModalDialog can call the filter, and clear it after they are dismissed;
// while it is null the arrow keys are left to the dialog.
PicInfo* Calibstack = nullptr;

// Zero gives an empty field. A single digit is set off from its sign by two spaces to line up with
// two-digit numbers: 3 becomes "+  3" and -12 becomes "-12".
std::string signedindex(SInt32 n) {
  if (n == 0) return "";
  const std::string digits = std::to_string(std::abs(n));
  return std::string(n > 0 ? "+" : "-") + (digits.size() == 1 ? "  " : "") + digits;
}

// The surface spots as fractions, numerators from Fracobulk over the common denominator Detm. Spot
// i has its first numerator in item 48 + i, its second in 52 + i and the denominator in 56 + i, so
// spot 1 uses items 49, 53 and 57.
void shownumerators() {
  for (int i = 1; i <= 4; ++i) {
    Setdialogtext(SInt16(48 + i), Str255(signedindex(Indexh(Fracobulk[i - 1]))));
    Setdialogtext(SInt16(52 + i), Str255(signedindex(Indexk(Fracobulk[i - 1]))));
    Setdialogtext(SInt16(56 + i), Str255(std::string("/").append(std::to_string(Detm))));
  }
}

// Called at the top of each turn of the calibration dialog and after an index is edited. A
// singular matrix disables OK, and correcting an element enables it again on the next turn. The
// numerators are shown only after the matrices have been worked out, since they are read from
// those results.
void setreconstruction() {
  if (IntegerOrderOnly) return;
  if (!Setreconmatrices()) {
    Showmessage("Matrix singular\rUnit cell has zero area\r\rRe-enter the elements of\rthe reconstruction matrix");
    Beep();
    enable(1, false);
    return;
  }
  Showmessage(" ");
  enable(1, true);
  shownumerators();
}

// Fills Leedclick[1..4] and stores nothing in the set itself. The low and high sets must be
// clicked in the order A, B, -A, -B, as the slot number is what tells the spots apart; surface
// spots may come in any order, because each is indexed from its own position. A click outside the
// image ends the collection with false, leaving the stored set as it was.
bool collectspotclicks(PicInfo* p, int set) {
  static const char* const kSubstrate[4] = {"Waiting for click on RLV A ...", "Waiting for click on RLV B ...",
                                            "Waiting for click on RLV -A ...", "Waiting for click on RLV -B ..."};
  for (int i = 1; i <= 4; ++i) {
    const std::string wait = set == 1 ? "Waiting for click " + std::to_string(i) + " ..." : kSubstrate[i - 1];
    Showmessage(Str255("Click on four LEED spots\r\r" + wait));
    Point pt;
    if (!clickinimage(p, pt)) {
      Showmessage("  ");
      return false;
    }
    drawcross(p, pt, Leedboxtick, Leedboxsize);
    Leedclick[i] = pt;
    if (set == 1) {
      Indexsurfacespot(i);
      // Each surface spot owns two neighbouring items: spot 1 has 37 and 38, spot 4 has 43 and 44.
      // The default case of calibrationdialog inverts this numbering, so the two must change
      // together.
      Setdialognum(SInt16(35 + 2 * i), Indexh(Fracosurf[i - 1]));
      Setdialognum(SInt16(36 + 2 * i), Indexk(Fracosurf[i - 1]));
    }
  }
  // Extra clicks made during the collection must not reach the dialog when ModalDialog resumes.
  FlushEvents(everyEvent, 0);
  Showmessage("  ");
  return true;
}

void storeset(PicInfo* p, int set) {
  Info = p;
  Updatepicwindow();
  Storecalibrationset(set);
  if (!Leeddistortion.empty()) Showmessage(Leeddistortion);
  if (set == 1) shownumerators();
}

// The state one calibration set keeps, to be given back when the set just
// clicked is refused.
struct Keptset {
  // The vectors j = -2..2 are shifted to 0..4, so the centre, j = 0, sits at plv[2].
  Leedpoint plv[5];
  SInt16 energy;
  double root;
  SInt32 radiussum, radiuscount, extentsum;
  explicit Keptset(int n)
      : energy(Calibenergy[n]), root(Rootcalibe[n]), radiussum(Leedradiussum), radiuscount(Leedradiuscount),
        extentsum(Leedextentsum) {
    for (int j = -2; j <= 2; ++j) plv[j + 2] = Plvat(n, j);
  }
  // The radius sums go back together with the vectors; otherwise the spots of a refused set would
  // still count in the mean spot radius.
  void giveback(int n) const {
    for (int j = -2; j <= 2; ++j) Plvat(n, j) = plv[j + 2];
    Calibenergy[n] = energy, Rootcalibe[n] = root;
    Leedradiussum = radiussum, Leedradiuscount = radiuscount, Leedextentsum = extentsum;
  }
};

// Trailing zeros are dropped, so 70.0 reads "70" and 70.5 stays "70.5".
std::string evtext(double e) {
  char t[32];
  std::snprintf(t, sizeof t, "%g", e);
  return t;
}

// The frame is selected first, since the set is stored at the energy then shown, and the old set
// is copied before anything can overwrite it. The distance test comes after storing because it
// compares the stored sets; it passes while one of them is missing, so the first set clicked is
// accepted on its own.
void clickset(PicInfo* p, SInt16 energy, int set) {
  if (!Selectenergy(energy)) return;
  const Keptset before(set);
  if (!collectspotclicks(p, set)) return;
  storeset(p, set);
  if (Calibrationsetsscale()) return;
  // Sets too near each other to scale the pattern over the stack: the set
  // just clicked is refused.
  const double first = Leedframeenergy(1), last = Leedframeenergy(SInt16(p->StackInfo->nSlices));
  char len[2][16];
  std::snprintf(len[0], sizeof len[0], "%.1f", Plvmodulus(2, 1));
  std::snprintf(len[1], sizeof len[1], "%.1f", Plvmodulus(3, 1));
  const std::string said = "Spot A lies " + std::string(len[0]) + " pixels from the centre at " +
                           evtext(Rootcalibe[2] * Rootcalibe[2]) + " eV and " + len[1] + " at " +
                           evtext(Rootcalibe[3] * Rootcalibe[3]) + " eV: too near each other to scale the pattern " +
                           "from " + evtext(std::min(first, last)) + " to " + evtext(std::max(first, last)) +
                           " eV, the stack's energies. The spots clicked at " +
                           evtext(Rootcalibe[set] * Rootcalibe[set]) +
                           " eV are not kept: click them at energies farther apart.";
  // Given back only after the message is built, because the text quotes the energies and lengths
  // of the refused set, which this call overwrites.
  before.giveback(set);
  Showmessage("  ");
  // A Str255 holds at most 255 characters, so the end of a longer message is cut here.
  Putmessage(Str255(said.substr(0, 255)));
}

// Writes the globals into the dialog on every turn, so an entry the switch rejected is replaced by
// the value still in force.
void calibitems(const PicInfo* p) {
  check(15, !IntegerOrderOnly);
  Setdialognum(8, LowE);
  Setdialognum(12, HighE);
  Setdialognum(27, SurfE);
  // Both click buttons depend on the order of the two energies: with a low energy of 150 and a
  // high one of 100, neither can be pressed until one is changed.
  const bool ordered = HighE >= LowE;
  enable(10, inrange(LowE, p) && ordered);
  enable(14, inrange(HighE, p) && ordered);
  for (int i = 0; i < 4; ++i) Setdialognum(SInt16(22 + i), Reconmatrix[i]);
  for (int i = 0; i < 4; ++i) {
    Setdialognum(SInt16(37 + 2 * i), Indexh(Fracosurf[i]));
    Setdialognum(SInt16(38 + 2 * i), Indexk(Fracosurf[i]));
  }
  const bool recon = !IntegerOrderOnly;
  // The reconstruction's items with their labels.
  for (SInt16 i = 16; i <= 28; ++i) show(i, recon);
  for (SInt16 i = 30; i <= 60; ++i) show(i, recon);
  // Surface spots are indexed through the low set, so their button waits until both the low and
  // the high set are stored.
  enable(29, recon && inrange(SurfE, p) && Calibenergy[2] > 0 && Calibenergy[3] > 0);
  check(68, Leedgamma != 1);
}

// A whole number from lo to hi typed into the front dialog's field becomes
// v; any other entry leaves v, for OK to refuse by name.
void typedinrange(SInt16 item, SInt32 lo, SInt32 hi, SInt16& v) {
  double t = 0;
  if (Readtypednumber(Getdstring(Dlogref, item), t, true) && t >= lo && t <= hi) v = SInt16(t);
}

// The energy of the frame next above (dir 1) or below (-1) energy e, to
// the nearest eV; e itself at the end of the stack.
SInt16 neighbourenergy(const PicInfo* p, SInt16 e, int dir) {
  // The sign of the step tells which way the frame numbers run. In a stack going down from 200 to
  // 50 eV the step is negative, so dir 1 gives by = -1: higher energies lie at lower frame
  // numbers.
  const double step = Leedframestep();
  if (step == 0 || !p->StackInfo) return e;
  const int by = (step > 0) == (dir > 0) ? 1 : -1;
  // Frames closer than 1 eV can share a rounded energy, so the loop passes over those that would
  // not move the display. With frames at 50, 50.4 and 50.8 eV, going up from 50 skips the second,
  // which also reads 50, and returns 51.
  for (SInt32 f = Energytoframe(e) + by; f >= 1 && f <= p->StackInfo->nSlices; f += by) {
    const SInt16 next = Frametoenergy(SInt16(f));
    if ((next - e) * dir > 0) return next;
  }
  // With no further frame in that direction, an energy within the stack comes back unchanged and
  // one outside it is pulled to the nearer end.
  return limitenergy(e, p);
}

// Return or Enter for OK, Escape for Cancel; the arrow keys step the
// focused energy through the stack's frames.
bool calibfilter(DialogPtr, EventRecord* e, SInt16* item) {
  // A filter that returns true makes ModalDialog return at once with *item as the hit; false
  // leaves the event to the dialog's normal handling, which ordinary typing needs.
  if (e->what != keyDown && e->what != autoKey) return false;
  const char c = char(e->message & charCodeMask);
  if (c == '\r' || c == 3) {
    *item = 1;
    return true;
  }
  if (c == 27) {
    *item = 2;
    return true;
  }
  const PicInfo* p = Calibstack;
  if (!p || (c != 28 && c != 29 && c != 30 && c != 31)) return false;
  // The codes 28 to 31 are the left, right, up and down arrows. Left and down lower the energy,
  // right and up raise it, starting from Requiredenergy rather than from what is typed in the
  // field.
  const SInt16 next = neighbourenergy(p, Requiredenergy, (c == 28 || c == 31) ? -1 : 1);
  Requiredenergy = next;
  // A reference, so the assignment below changes the global energy itself. Any focus other than 12
  // or 27 means the low energy.
  SInt16& focused = Calibfocus == 12 ? HighE : Calibfocus == 27 ? SurfE : LowE;
  focused = next;
  Setdialognum(Calibfocus, next);
  // A null hit: the loop turns once and shows the energy.
  *item = 0;
  return true;
}

// Runs the calibration and returns 1 for OK or 2 for Cancel; a dialog that could not be opened
// also counts as Cancel. Each turn refreshes the items, waits for one hit, acts on it and then
// shows the frame of Requiredenergy.
SInt16 calibrationdialog(PicInfo* p) {
  Calibstack = p;
  Info = p;
  Updatepicwindow();
  Resetleeddisplay();
  Calibfocus = 8;
  // Holds the typed settings only. The clicked sets are cleared on entry and are not brought back
  // by Cancel.
  struct Copy {
    SInt16 low = LowE, high = HighE, surf = SurfE;
    bool integer = IntegerOrderOnly;
    SInt16 m[4] = {Reconmatrix[0], Reconmatrix[1], Reconmatrix[2], Reconmatrix[3]};
  } copy;
  Leedradiussum = Leedradiuscount = Leedextentsum = 0;
  // Earlier sets are dropped, so every calibration starts from fresh clicks; the zero energies
  // keep the surface button disabled and the scaling coefficients uncomputed until sets 2 and 3
  // are stored.
  for (int n = 1; n <= 3; ++n) {
    Calibenergy[n] = 0;
    Plvat(n, 0) = Leedpoint{};
  }
  Setreconmatrices();
  setgamma(4);
  Displaydialog(kLeedCalibDialog);
  if (!Dlogref) return 2;
  placedialog(p);
  bool done = false;
  while (!done) {
    setreconstruction();
    calibitems(p);
    ModalDialog(calibfilter, &Itemhit);
    const SInt16 hit = Itemhit;
    switch (hit) {
      case 1: done = true; break;
      case 2:
        LowE = copy.low, HighE = copy.high, SurfE = copy.surf;
        IntegerOrderOnly = copy.integer;
        std::copy(copy.m, copy.m + 4, Reconmatrix);
        // What was derived from the edited matrix must be worked out again from the restored
        // elements.
        Setreconmatrices();
        done = true;
        break;
      case 8:
      case 12:
      case 27: {
        SInt16& e = hit == 8 ? LowE : hit == 12 ? HighE : SurfE;
        // Entries are limited to what an SInt16 holds, so 70000 becomes 32767. An energy outside
        // the stack stays in its field with its click button disabled, and the frame shown does
        // not change, because Requiredenergy only follows energies within the stack.
        e = SInt16(std::clamp<SInt32>(Getdialognum(), -32768, 32767));
        if (inrange(e, p)) Requiredenergy = e;
        break;
      }
      case 10: clickset(p, LowE, 2); break;
      case 14: clickset(p, HighE, 3); break;
      case 29: clickset(p, SurfE, 1); break;
      case 15: IntegerOrderOnly = !IntegerOrderOnly; break;
      case 22:
      case 23:
      case 24:
      case 25: {
        const SInt32 v = Getdialognum();
        // An element beyond -20 to 20 is ignored, and calibitems puts the old value back in the
        // field on the next turn.
        if (v >= -20 && v <= 20) Reconmatrix[hit - 22] = SInt16(v);
        break;
      }
      // Any raised gamma goes back to 1. From 1 it goes to 4, or to 12 when Caps Lock is down.
      case 68: setgamma(Leedgamma != 1 ? 1 : (Capslockkeydown() ? 12 : 4)); break;
      case 73: Dohelpbutton(); break;
      default:
        if (hit >= 37 && hit <= 44) {
          // Two items belong to each spot, the even offset being h and the odd one k. Item 42 has
          // offset 5, so s = 2 and the k of the third spot is changed.
          const int s = (hit - 37) / 2;
          const SInt16 v = SInt16(std::clamp<SInt32>(Getdialognum(), -16, 16));
          SInt16 h = Indexh(Fracosurf[s]), k = Indexk(Fracosurf[s]);
          ((hit - 37) % 2 == 0 ? h : k) = v;
          Fracosurf[s] = Packindex(h, k);
          setreconstruction();
          if (Calibenergy[1] > 0 && Detm != 0) {
            // Set 1 is loaded again from set 4 before the conversion, so a new index does not
            // build on vectors already converted with the old one. The centre comes last, as it is
            // found from the converted set. This needs a stored surface set and a matrix that is
            // not singular.
            for (int j : {1, 2, -1, -2}) Plvat(1, j) = Plvat(4, j);
            Convertclickstoplvs();
            Plvat(1, 0) = Calcintersection(1);
          }
        }
        break;
    }
    if (hit == 8 || hit == 12 || hit == 27) Calibfocus = hit;
    // Each click button is numbered two above its energy field: 10 leads to 8, 14 to 12 and 29 to
    // 27. The arrow keys then go on stepping the energy just clicked.
    if (hit == 10 || hit == 14 || hit == 29) Calibfocus = SInt16(hit - 2);
    // Either set may have been replaced in this turn, so the scaling is worked out again; it needs
    // both sets.
    if (Calibenergy[2] > 0 && Calibenergy[3] > 0) Calcescalingcoeffs();
    Info = p;
    // This is what makes an arrow key or a typed energy visible: the filter and the switch only
    // set Requiredenergy, and the frame changes here.
    if (!done) Selectenergy(Requiredenergy);
  }
  Setmeanspotradius();
  Dismissdialog();
  setgamma(1);
  Calibstack = nullptr;
  return Itemhit;
}

// ---- the extraction dialog ----

SInt16 extractiondialog(const PicInfo* p) {
  struct Copy {
    bool all = ExtractAllVisible, fixed = SpotRadiusFixed, display = DisplayIVcurves, allspots = DisplayAllSpots,
         sep = SpotsInSepFiles, ivonly = OutputIVonly;
    SInt16 order = MaxIntegerOrder, lo = LEEDIVmin, hi = LEEDIVmax, fix = SpotRadiusFixSize, w = PlotLEEDwidth,
           h = PlotLEEDheight, creator = LEEDexpCreator;
    double frac = MaxFracOrder;
  } copy;
  Displaydialog(kLeedExtractDialog);
  if (!Dlogref) return 2;
  placedialog(p);
  auto setnumbers = [] {
    Setdialognum(9, MaxIntegerOrder);
    Setdialogreal(11, single(MaxFracOrder), 1, 1);
    Setdialognum(13, LEEDIVmin);
    Setdialognum(15, LEEDIVmax);
    Setdialognum(22, PlotLEEDwidth);
    Setdialognum(23, PlotLEEDheight);
    Setdialognum(34, SpotRadiusFixSize);
  };
  // The number fields are filled once, before the loop, so a half-typed entry is not overwritten
  // on the next turn; the check boxes are refreshed inside the loop.
  setnumbers();
  Namednumberfield(Dlogref, 9, "the largest integer order", 0, kBulkRange, true);
  Namednumberfield(Dlogref, 34, "the spot radius", 1, kSpotHalf - 1, true);
  Setpopupmenuitem(Dlogref, 30, LEEDexpCreator);
  auto read16 = [](SInt16& v) { v = SInt16(std::clamp<SInt32>(Getdialognum(), -32768, 32767)); };
  do {
    check(7, ExtractAllVisible);
    check(32, !SpotRadiusFixed);
    check(33, SpotRadiusFixed);
    show(34, SpotRadiusFixed);
    if (Leedradiuscount > 0) {
      // Whole-number division drops the remainder: radii of 3, 4 and 4 sum to 11 and give a mean
      // of 3. With no spots counted the old mean is kept.
      Meanspotradius = SInt16(Leedradiussum / Leedradiuscount);
      Setdialogcontroltitle(32, Str255(" Mean Value = " + std::to_string(Meanspotradius) + " Pixels"));
    }
    check(17, DisplayIVcurves);
    check(18, DisplayAllSpots);
    check(19, !DisplayAllSpots);
    enable(18, DisplayIVcurves);
    enable(19, DisplayIVcurves);
    for (SInt16 i = 20; i <= 23; ++i) show(i, DisplayIVcurves);
    check(25, SpotsInSepFiles);
    check(26, !SpotsInSepFiles);
    check(27, !OutputIVonly);
    check(28, OutputIVonly);
    show(9, !ExtractAllVisible);
    // Fractional orders can be limited only when a surface set has been stored, which a nonzero
    // Calibenergy[1] shows.
    show(11, !ExtractAllVisible && Calibenergy[1] != 0);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 7: ExtractAllVisible = !ExtractAllVisible; break;
      case 17: DisplayIVcurves = !DisplayIVcurves; break;
      case 18:
      case 19: DisplayAllSpots = !DisplayAllSpots; break;
      case 25:
      case 26: SpotsInSepFiles = !SpotsInSepFiles; break;
      case 27:
      case 28: OutputIVonly = !OutputIVonly; break;
      case 32:
      case 33: SpotRadiusFixed = !SpotRadiusFixed; break;
      case 9: typedinrange(9, 0, kBulkRange, MaxIntegerOrder); break;
      case 11: MaxFracOrder = Getdialogreal(); break;
      case 13: read16(LEEDIVmin); break;
      case 15: read16(LEEDIVmax); break;
      case 22: read16(PlotLEEDwidth); break;
      case 23: read16(PlotLEEDheight); break;
      case 34: typedinrange(34, 1, kSpotHalf - 1, SpotRadiusFixSize); break;
      case 30: LEEDexpCreator = Getpopupmenuitem(Dlogref, 30); break;
      case 39: Dohelpbutton(); break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();
  if (Itemhit == 2) {
    ExtractAllVisible = copy.all, SpotRadiusFixed = copy.fixed, DisplayIVcurves = copy.display;
    DisplayAllSpots = copy.allspots, SpotsInSepFiles = copy.sep, OutputIVonly = copy.ivonly;
    MaxIntegerOrder = copy.order, LEEDIVmin = copy.lo, LEEDIVmax = copy.hi, SpotRadiusFixSize = copy.fix;
    PlotLEEDwidth = copy.w, PlotLEEDheight = copy.h, LEEDexpCreator = copy.creator, MaxFracOrder = copy.frac;
  }
  // Set after OK and Cancel alike; the one-spot dialog derives its value from the mean spot radius
  // instead.
  Searchr = 2;
  return Itemhit;
}

// ---- one spot ----

// One click on the spot at energy e, found and stored as set n (2 low, 3 high).
void clickonespot(PicInfo* p, SInt16 e, int n) {
  // Unlike the full calibration, a set here is a single spot, so only vector 1 of set n is
  // written. Neither a frame that cannot be selected nor a click outside the image changes the
  // set.
  if (!Selectenergy(e)) return;
  Showmessage("Click on a LEED spot\r\r");
  Point pt;
  const bool in = clickinimage(p, pt);
  Showmessage("  ");
  if (!in) return;
  drawcross(p, pt, 0, 5);
  // Indexed by set, not by spot: onespotprediction draws its line between Leedclick[2] and
  // Leedclick[3].
  Leedclick[n] = pt;
  Info = p;
  Leedspotrec rec;
  rec.predicted = pt;
  Findspot(rec);
  Leedradiussum += rec.radius;
  ++Leedradiuscount;
  Plvat(n, 1) = Leedpoint{double(rec.found.h), double(rec.found.v)};
  Calibenergy[n] = Currentenergy;
  // The root is taken from the energy of the frame itself, with a negative value raised to 0 so
  // that the square root stays defined. A root of 0 makes onespotprediction fall back on the low
  // click.
  Rootcalibe[n] = std::sqrt(std::max(Leedshownenergy(), 0.0));
}

// Shares calibfilter with the calibration dialog, so the arrow keys work here too, though the
// focus is only ever the low or the high energy. Returns 1 for OK and 2 for Cancel or a dialog
// that did not open.
SInt16 onespotdialog(PicInfo* p) {
  Calibstack = p;
  Info = p;
  Updatepicwindow();
  Resetleeddisplay();
  Calibfocus = 8;
  struct Copy {
    SInt16 low = LowE, high = HighE, lo = LEEDIVmin, hi = LEEDIVmax, step = LEEDIVstep, fix = SpotRadiusFixSize,
           w = PlotLEEDwidth, h = PlotLEEDheight, creator = LEEDexpCreator;
    bool fixed = SpotRadiusFixed, display = DisplayIVcurves, ivonly = OutputIVonly;
  } copy;
  Leedradiussum = Leedradiuscount = 0;
  Calibenergy[2] = Calibenergy[3] = 0;
  setgamma(1);
  Displaydialog(kLeedOneSpotDialog);
  if (!Dlogref) return 2;
  placedialog(p);
  Setdialognum(17, LEEDIVmin);
  Setdialognum(19, LEEDIVmax);
  Setdialognum(24, SpotRadiusFixSize);
  Namednumberfield(Dlogref, 24, "the spot radius", 1, kSpotHalf - 1, true);
  Setdialognum(28, PlotLEEDwidth);
  Setdialognum(30, PlotLEEDheight);
  Setdialogtext(38, Oneleedivspot);
  Setpopupmenuitem(Dlogref, 35, LEEDexpCreator);
  auto read16 = [](SInt16& v) { v = SInt16(std::clamp<SInt32>(Getdialognum(), -32768, 32767)); };
  bool done = false;
  while (!done) {
    Setdialognum(8, LowE);
    Setdialognum(12, HighE);
    check(22, !SpotRadiusFixed);
    check(23, SpotRadiusFixed);
    show(24, SpotRadiusFixed);
    if (Leedradiuscount > 0)
      Setdialogcontroltitle(22, Str255(" Mean Value = " + std::to_string(Leedradiussum / Leedradiuscount) + " Pixels"));
    check(26, DisplayIVcurves);
    for (SInt16 i = 27; i <= 30; ++i) show(i, DisplayIVcurves);
    check(32, !OutputIVonly);
    check(33, OutputIVonly);
    check(36, Leedgamma != 1);
    enable(10, inrange(LowE, p));
    enable(14, inrange(HighE, p));
    // OK needs both clicks and both limits of the extraction within the stack, as the prediction
    // is drawn between the two clicks.
    enable(1, Calibenergy[2] > 0 && Calibenergy[3] > 0 && inrange(LEEDIVmin, p) && inrange(LEEDIVmax, p));
    ModalDialog(calibfilter, &Itemhit);
    const SInt16 hit = Itemhit;
    switch (hit) {
      case 1: done = true; break;
      case 2:
        LowE = copy.low, HighE = copy.high, LEEDIVmin = copy.lo, LEEDIVmax = copy.hi, LEEDIVstep = copy.step;
        SpotRadiusFixed = copy.fixed, SpotRadiusFixSize = copy.fix, DisplayIVcurves = copy.display;
        PlotLEEDwidth = copy.w, PlotLEEDheight = copy.h, OutputIVonly = copy.ivonly, LEEDexpCreator = copy.creator;
        done = true;
        break;
      case 8:
      case 12: {
        SInt16& e = hit == 8 ? LowE : HighE;
        read16(e);
        if (inrange(e, p)) Requiredenergy = e;
        break;
      }
      case 10: clickonespot(p, LowE, 2); break;
      case 14: clickonespot(p, HighE, 3); break;
      case 17: read16(LEEDIVmin); break;
      case 19: read16(LEEDIVmax); break;
      case 22:
      case 23: SpotRadiusFixed = !SpotRadiusFixed; break;
      case 24: typedinrange(24, 1, kSpotHalf - 1, SpotRadiusFixSize); break;
      case 26: DisplayIVcurves = !DisplayIVcurves; break;
      case 28: read16(PlotLEEDwidth); break;
      case 30: read16(PlotLEEDheight); break;
      case 32:
      case 33: OutputIVonly = !OutputIVonly; break;
      case 35: LEEDexpCreator = Getpopupmenuitem(Dlogref, 35); break;
      case 36: setgamma(Leedgamma != 1 ? 1 : (Capslockkeydown() ? 12 : 4)); break;
      case 38: Oneleedivspot = Getdialogtext(38); break;
      case 43: Dohelpbutton(); break;
      default: break;
    }
    if (hit == 8 || hit == 12) Calibfocus = hit;
    if (hit == 10 || hit == 14) Calibfocus = SInt16(hit - 2);
    Info = p;
    if (!done) Selectenergy(Requiredenergy);
  }
  Dismissdialog();
  // With no spot found the mean radius stays what it was.
  if (Leedradiuscount > 0) Meanspotradius = SInt16(Leedradiussum / Leedradiuscount);
  // The search radius follows the mean spot radius but is held between 1 and 24, so a mean of 0
  // still searches one pixel around.
  Searchr = SInt16(std::clamp<int>(Meanspotradius, 1, 24));
  Calibstack = nullptr;
  return Itemhit;
}

// The spot's position at energy e: linear in 1/sqrt(E) between the clicks.
Point onespotprediction(double e) {
  const double r2 = Rootcalibe[2], r3 = Rootcalibe[3];
  // For clicks at 100 and 400 eV the roots are 10 and 20. At 156.25 eV, 1/sqrt(E) is 0.08, so t =
  // (0.08 - 0.1) / (0.05 - 0.1) = 0.4, and a spot moving from h = 300 to 200 is expected at 260.
  // Outside the two energies t leaves 0..1 and the line is extended. Missing or equal roots give t
  // = 0, the low click.
  const double t = (r2 > 0 && r3 > 0 && r2 != r3 && e > 0) ? (1 / std::sqrt(e) - 1 / r2) / (1 / r3 - 1 / r2) : 0;
  const Point a = Leedclick[2], b = Leedclick[3];
  auto at = [t](SInt16 u, SInt16 v) { return Roundaway16(u + t * (v - u)); };
  // A Point holds v before h, hence the order of the two values.
  return Point{at(a.v, b.v), at(a.h, b.h)};
}

// Command-period seen while a spot was followed.
bool Stopasked = false;

// The found position nudged by the arrow keys until a click accepts it
// (or Command-period asks to stop).
void followspot(PicInfo* p, Leedspotrec& r) {
  Endmenuchoice();
  for (;;) {
    EventRecord e;
    // Polls until one of these events arrives; without an event it simply asks again. An operating
    // system event, such as a switch of application, accepts the position just as a click does.
    if (!GetNextEvent(keyDownMask | autoKeyMask | mDownMask | osMask, &e)) continue;
    if (e.what == mouseDown || e.what == osEvt) return;
    const char c = char(e.message & charCodeMask);
    if ((e.modifiers & cmdKey) && c == '.') {
      // Only records the wish to stop; Extractoneiv reads the flag after this call and ends the
      // run.
      Stopasked = true;
      return;
    }
    if (c == 28) --r.found.h;
    if (c == 29) ++r.found.h;
    if (c == 30) --r.found.v;
    if (c == 31) ++r.found.v;
    Info = p;
    Updatepicwindow();
    // The intensity is measured again after each key, so the record always matches the position
    // the user finally accepts.
    Getspotintensity(r);
  }
}

// After each energy of the extraction: the tracked spots circled; with Caps
// Lock down the run slows to a second an energy, to be watched.
void aftertracking(int e) {
  // Passed to Extractspots, which does the measuring; nothing here changes the results. In the
  // slowed run the Option key brightens faint spots with gamma 4.
  Drawtrackingcircles(e);
  if (Capslockkeydown()) {
    setgamma(Optionkeydown() ? 4 : 1);
    UInt32 final = 0;
    Delay(60, &final);
  }
}

}  // namespace

namespace {

// The frames of the folder that did not become slices, and why: the stack
// ends before a frame of another size (its curves need every frame).
void sayframesleftout(PicInfo* p, SInt32 n, const std::vector<PicInfo*>& open) {
  // The slices carry their files' names, in the listing's order.
  std::vector<SInt32> left;
  SInt32 slice = 1;
  const SInt32 slices = p->StackInfo->nSlices;
  for (SInt32 i = 0; i < n; ++i) {
    const std::string name = Natostr(Fspecarray[i].name).str();
    // Walks files and slices together: a file matching the current slice uses it up, any other
    // counts as left out. With files a, b, c, d and slices a, b, d, file c misses slice 3 and is
    // noted, then d matches it. File names are cut to 31 characters before they are compared with
    // the slice titles.
    if (slice <= slices && slice <= MaxSliceRecs && p->StackInfo->SliceRecs[slice].Title.str() == name.substr(0, 31))
      ++slice;
    else
      left.push_back(i);
  }
  auto named = [](SInt32 i) { return std::string("\"").append(Natostr(Fspecarray[i].name).view()) + "\""; };
  std::string text = "Only " + std::to_string(slices) + " of the " + std::to_string(n) + " frames were stacked";
  // Slices named otherwise than their files tell nothing of which are missing.
  if (!left.empty() && SInt32(left.size()) == n - slices) {
    text += "; left out: " + named(left.front());
    // Only the first and last names are given: two missing frames are joined by "and", more by
    // "to", with the full count in brackets.
    if (left.size() > 1) text += (left.size() > 2 ? " to " : " and ") + named(left.back());
    text += " (" + std::to_string(left.size()) + ")";
  }
  // The frame that ended the stack stays open in a window of its own.
  std::string why = "the frames left out gave no image.";
  // Looks for a window that was not open before stacking, is not the stack and differs from it in
  // size; the first such image is given as the reason.
  for (SInt16 i = 1; i <= Npics; ++i) {
    PicInfo* q = Getinfoptr(i);
    if (q == p || std::find(open.begin(), open.end(), q) != open.end()) continue;
    if (q->ImageWidth != p->ImageWidth || q->ImageHeight != p->ImageHeight) {
      why = std::string("\"").append(q->Title.view()) + "\" is " + std::to_string(q->ImageWidth) + " x " +
            std::to_string(q->ImageHeight) + " pixels, the frames before it " + std::to_string(p->ImageWidth) +
            " x " + std::to_string(p->ImageHeight) + ", so the stack ends before it.";
      break;
    }
  }
  Putmessage(Str255(text + ": " + why));
}

}  // namespace

// Stacks the sorted frames of a chosen folder and marks the result as a LEED stack. The frames get
// no energies here; Setenergyandaverage gives them.
void Openleedimages() {
  Showmessage("  ");
  if (!Getsortedfspecsinfolder()) return;
  // The chosen folder's own files only, in the listing's order.
  const SInt32 n = std::min<SInt32>(Numsortedfilesinfolder[0], kMaxSelectedFiles);
  if (n < 10) {
    Putmessage(Str255("Not enough images (" + std::to_string(n) + ") to extract meaningful I-V curves."));
    return;
  }
  // The sorted listing counts from 1 and Fspecarray from 0. The array has to keep the listing's
  // order, because sayframesleftout later matches it against the slices.
  for (SInt32 i = 1; i <= n; ++i) Fspecarray[i - 1] = Sortedfiledirrec[0][size_t(i)].Fspec;
  Numfilesselected = n;
  // Info and the open windows are noted before stacking: an unchanged Info afterwards means no
  // stack was made, and the list tells a frame left open from windows that were already there.
  PicInfo* before = Info;
  std::vector<PicInfo*> open;
  for (SInt16 i = 1; i <= Npics; ++i) open.push_back(Getinfoptr(i));
  Doopenasstack();
  PicInfo* p = Info;
  if (p == before || p == NoInfo || !p->StackInfo) return;
  if (p->StackInfo->nSlices < n) sayframesleftout(p, n, open);
  p->ImageClass = kLeedStackKind;
  const SInt16 shown = p->StackInfo->CurrentSlice;
  // The scales are held per slice, so each slice's record is fetched, cleared and put back. The
  // record of the slice on display is fetched again afterwards, since p was used for all of them
  // in turn.
  for (SInt32 i = 1; i <= p->StackInfo->nSlices; ++i) {
    Getslicerec(p, p, i);
    Removexyscale();
    Removezcalib();
    Setslicerec(p, p, i);
  }
  Getslicerec(p, p, shown);
  Leedivqtmovie = Str255(Natostr(FileSpec.name).view());
  Leedivqtdate = Getfiledate();
  if (!Allocateleedspots()) Putmessage("Not enough memory to store spot intensity data.");
}

void Setenergyandaverage() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo) {
    Putmessage("Frame energies are given to a stack of LEED frames.");
    return;
  }
  const SInt16 n = p->StackInfo->nSlices;
  if (n < 2) {
    Putmessage("A stack of one frame has no energy step.");
    return;
  }
  // Starting values for a stack without energies; one that already has them shows its own first
  // and last.
  SInt32 first = 20, last = 200;
  if (p->LEEDIVstack) {
    // Frametoenergy takes no stack as an argument, so the current LEED stack must be set before it
    // is asked.
    Leedivinfo = p;
    first = Frametoenergy(1);
    last = Frametoenergy(n);
  }
  Displaydialog(kLeedEnergyDialog);
  if (!Dlogref) return;
  placedialog(p);
  Setdialogtext(7, Str255("Frame " + std::to_string(n)));
  Setdialognum(8, first);
  Setdialognum(9, last);
  do {
    // A value that Limit leaves unchanged is within bounds, and OK is enabled only when both are.
    // First may be above last, which describes a stack recorded downwards.
    enable(1, Limit(first, kLeedLowestEnergy, kLeedHighestEnergy) == first &&
                  Limit(last, kLeedLowestEnergy, kLeedHighestEnergy) == last);
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == 8) first = Getdialognum();
    if (Itemhit == 9) last = Getdialognum();
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();
  if (Itemhit == 2) return;
  Info = p;
  Setleedenergies(p, SInt16(first), SInt16(last));
}

void Identifyspots() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo || !p->LEEDIVstack) return;
  Leedivinfo = p;
  Removetrackingcircles(p);
  Leedivqtmovie = Str255(basefromtitle(p->Title.str()));
  // These energies are kept from one stack to the next, so they are brought into the range of this
  // one before the dialog shows them.
  SurfE = limitenergy(SurfE, p);
  LowE = limitenergy(LowE, p);
  HighE = limitenergy(HighE, p);
  // Starting from the frame on display keeps the dialog's first turn from jumping to another
  // energy.
  Currentenergy = Requiredenergy = Frametoenergy(p->StackInfo->CurrentSlice);
  if (!Allocateleedspots()) {
    Putmessage("Not enough memory to store spot intensity data.");
    return;
  }
  const SInt16 hit = calibrationdialog(p);
  Info = p;
  // Cancel skips the log entry and the saved calibration, but the screen is measured in either
  // case.
  if (hit != 2) {
    Sessionlog("Calibrate LEED I-V");
    Saveleedivcalib();
  }
  Info = p;
  Measurescreenradius();
  if (p->Wptr) SelectWindow(p->Wptr);
}

void Extractiv() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo || !p->LEEDIVstack) return;
  if (!Leedspots) {
    Putmessage("Not enough memory to store spot intensity data.");
    return;
  }
  // With the Option key down the command follows a single spot instead. This comes before the
  // calibration check, since the one-spot dialog collects its own two clicks.
  if (OptionKeyWasDown) {
    Extractoneiv();
    return;
  }
  if (Calibenergy[2] < 1 || Calibenergy[3] < 1) {
    Putmessage("Calibrate the LEED stack first (LEED > Identify Spots).");
    return;
  }
  Leedivinfo = p;
  LEEDIVmin = limitenergy(LEEDIVmin, p);
  LEEDIVmax = limitenergy(LEEDIVmax, p);
  // A macro runs without the dialog, using the settings already in force.
  if (!Macro && !OptionKeyWasDown && extractiondialog(p) == 2) return;
  Info = p;
  Extractspots(aftertracking);
  Info = p;
  // The slowed run may have left the raised gamma of aftertracking on.
  setgamma(1);
  // The writers tell the two extractions apart by this flag.
  Doingextractiv = true;
  Saveleedivexlog();
  // Without a data folder there are no fresh counts to summarise and no
  // place for the tracked stack.
  if (Saveleedivdata()) {
    Saveleedivsummary();
    Savetrackedstack();
  }
  if (DisplayIVcurves) Plotivstack();
  Doingextractiv = false;
}

// Finds a spot at each click and writes the result to the session log, without touching the
// calibration. It ends at a click outside the image, at Command-period or after 100 clicks.
void Testspotfinder() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  Removetrackingcircles(p);
  // The clicks go to the stack's window: it comes to the front, as a click
  // on it would bring it, and is drawn whole at once, since the part another
  // window covered (the session log, say) would stay blank until the test ends.
  if (p->Wptr) SelectWindow(p->Wptr);
  Info = p;
  Updatepicwindow();
  Showmessage("Test Find Spot");
  for (int i = 0; i < 100; ++i) {
    Point pt;
    if (!clickinimage(p, pt)) break;
    drawcross(p, pt, 0, 5);
    Info = p;
    Leedspotrec rec;
    rec.predicted = pt;
    Findspot(rec);
    char line[128];
    // dX and dY are how far the found spot lies from the click: a click at h = 200 with the spot
    // at 203 logs dX as 3.
    std::snprintf(line, sizeof line, "+dX=%2d dY=%2d R=%3ld B=%3ld S=%3ld", rec.found.h - pt.h, rec.found.v - pt.v,
                  long(rec.raw), long(rec.background), long(rec.intensity));
    Sessionlog(Str255(line));
    if (Commandperiod()) break;
  }
  Showmessage("  ");
  InitCursor();
  FlushEvents(everyEvent, 0);
}

// Follows one spot through the energies, letting the user correct each position. The records use
// the bulk slot (0, 0) whatever spot was clicked, so the measuring, gap filling and saving can
// work on the same table.
void Extractoneiv() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo || !p->LEEDIVstack || !Allocateleedspots()) return;
  // Cleared so that the next Extractiv does not come here again without the Option key.
  OptionKeyWasDown = false;
  Leedivinfo = p;
  Removetrackingcircles(p);
  LEEDIVmin = limitenergy(LEEDIVmin, p);
  LEEDIVmax = limitenergy(LEEDIVmax, p);
  if (onespotdialog(p) == 2) return;
  Info = p;
  Doingextractoneiv = true;
  Showmessage("Waiting for\rcursor keys or\rmouse click if\rposition is OK");
  // The frames' own energies: a range that starts between two frames
  // measures each frame at its energy, not at the one asked for.
  const std::vector<int> energies = Extractionenergies();
  Stopasked = false;
  for (int e : energies) {
    Leedspotrec& r = Bulkspot(e, 0, 0);
    Info = p;
    // An energy whose frame cannot be shown gets a cleared record, so no value from an earlier
    // extraction remains in its slot.
    if (!Selectenergy(SInt16(e))) {
      Clearspotrec(r);
      continue;
    }
    r.predicted = onespotprediction(Leedshownenergy());
    // Spots are measured only with h from 21 to 1799 and v from 21 to 1199. A prediction outside
    // that, possible because the line is extended beyond the clicks, leaves a cleared record.
    if (r.predicted.h > 20 && r.predicted.h <= 1799 && r.predicted.v > 20 && r.predicted.v <= 1199) {
      Findspot(r);
      followspot(p, r);
    } else {
      Clearspotrec(r);
    }
    // Stopping drops the run before smoothing, saving and plotting. Both flags are reset on this
    // way out as well, or later commands would still see a one-spot extraction in progress.
    if (Stopasked || Commandperiod()) {
      Stopasked = false;
      Doingextractoneiv = false;
      Showmessage("  ");
      setgamma(1);
      return;
    }
  }
  // The lambda ignores the indices it is given, as the single spot always lies in slot (0, 0).
  if (Leedoneevpoints()) Fillgaps([](int e, int, int) -> Leedspotrec& { return Bulkspot(e, 0, 0); }, 0, 0, energies);
  setgamma(Leedgamma != 1 ? 1 : 4);
  Showmessage("  ");
  Sessionlog("Extract LEED I-V data");
  Logframesleftout();
  // Gaps are filled before the smoothing, and the smoothing comes before the files and the plot.
  // Doingextractoneiv stays set until all of these are done.
  Smoothoneivcurve();
  Saveleedivexlog();
  Saveleedivdata();
  if (DisplayIVcurves) Plotoneivcurve();
  Doingextractoneiv = false;
}
