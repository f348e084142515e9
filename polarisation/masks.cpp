/*
 * Maintains the mask slices of the KVP stack linked to the current image. Slice 3 holds the error,
 * slice 4 the defects, slice 5 the active mask and the slices from 6 on the user masks.
 * Updateactivemask computes slice 5 from the others and from global switches and thresholds, which
 * the options dialog edits in place. The threshold buttons of that dialog close it, run an event
 * loop of their own on the stack and then open the dialog anew. The stack routines act on the
 * global Info, so the code here points Info at the stack before calling them.
 */
#include "polarisation/masks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "base/numberfields.h"
#include "base/infowindow.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/flips.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "display/toolpalette.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "measure/calibration.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "polarisation/kestralog.h"
#include "polarisation/logblocks.h"
#include "display/slicepixels.h"
#include "display/closing.h"
#include "shell/floating.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kMaskDialog = 8550, kDirectionDialog = 8555;

// The set's KVP stack while it is open and has its five slices.
PicInfo* linkedStack() {
  // A stack that passes has slices 3, 4 and 5, which is why callers address them by number without
  // another check.
  if (Azincstackinvalid()) return nullptr;
  PicInfo* s = Info->KestraLinks[kAzIncStack];
  return s && s->StackInfo && s->StackInfo->nSlices >= 5 ? s : nullptr;
}

void enable(SInt16 item, bool on) {
  if (on) Enabledialogcontrol(item);
  else Disabledialogcontrol(item);
}

// The format must take exactly one double; the result is cut at 63 characters.
std::string fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

Str255 thresholdText(SInt16 t) { return Rightnum(t, t <= 99 ? 4 : 3); }

}  // namespace

// A pixel becomes 255 when at least one mask in use marks it, otherwise 0. Slice 5 is rewritten
// completely, so nothing drawn into it by hand survives. The comparisons are strict: a threshold
// of 128 leaves 128 unmasked and masks 129.
void Updateactivemask() {
  PicInfo* previous = Info;
  PicInfo* s = linkedStack();
  if (!s) return;
  Info = s;
  const SInt16 current = s->StackInfo->CurrentSlice;
  const SInt16 n = s->StackInfo->nSlices;
  // User masks count from 1 behind the five fixed slices: mask 1 is slice 6 and needs n to be at
  // least 6. A number without a slice is ignored.
  const bool user = KestraUserMask && UserMaskNum > 0 && n >= UserMaskNum + 5;
  for (SInt32 y = 0; y < s->ImageHeight; ++y) {
    // A mask that is switched off gives a null row, which drops out of the test below.
    const UInt8* u = user ? Slicerow(s, UserMaskNum + 5, y) : nullptr;
    const UInt8* e = KestraErrorMask ? Slicerow(s, 3, y) : nullptr;
    const UInt8* d = KestraDefectMask ? Slicerow(s, 4, y) : nullptr;
    UInt8* a = Slicerow(s, 5, y);
    if (!a) continue;
    for (SInt32 x = 0; x < s->ImageWidth; ++x) {
      // A negative threshold masks every pixel, even those of value 0.
      const bool masked = (u && u[x] > 128) || (e && (e[x] > ErrorMaskThr || ErrorMaskThr < 0)) ||
                          (d && (d[x] > DefectMaskThr || DefectMaskThr < 0));
      a[x] = masked ? 255 : 0;
    }
  }
  Resettosliceblind(current);
  Updatetitlebar();
  Info = previous;
  Kestralog(kLogTime, "Update active mask");
}

// Keeps the fixed entries of the menu and lists the user masks again after them, so that item
// kItems + n is user mask n. The dialog converts in both directions by this rule: with two fixed
// entries, item 3 is user mask 1.
void Buildmasklistmenu() {
  if (!Kestramasklisth) return;
  while (CountMenuItems(Kestramasklisth) > Menu::KestraMaskList::kItems) DeleteMenuItem(Kestramasklisth, CountMenuItems(Kestramasklisth));
  if (PicInfo* s = linkedStack()) {
    for (SInt16 k = 6; k <= s->StackInfo->nSlices && k <= MaxSliceRecs; ++k) {
      // AppendMenu gives characters such as ; and / a special meaning, while SetMenuItemText takes
      // text literally. The title is therefore set in a second step, and its leading space keeps
      // the item from being empty.
      AppendMenu(Kestramasklisth, Str255("x").pascal());
      const Str255 text = Str255(" ") + Str255(s->StackInfo->SliceRecs[k].Title);
      SetMenuItemText(Kestramasklisth, CountMenuItems(Kestramasklisth), text.pascal());
    }
  }
  // The item count less the fixed entries is the number of user masks. With one mask listed, a
  // choice of 2 becomes -1, which means no mask.
  if (UserMaskNum > CountMenuItems(Kestramasklisth) - Menu::KestraMaskList::kItems) UserMaskNum = -1;
}

// Returns 1 for OK and 2 for Cancel, also 2 when the dialog cannot be shown. Clicks change the
// global settings at once, so copies are taken on opening for Cancel to put back.
SInt16 Maskoptionsdialog(single errorpercent, single defectpercent) {
  Tidyupinfowindow();
  Displaydialog(kMaskDialog);
  if (!Dlogref) return 2;
  Buildmasklistmenu();
  Setpopupmenuitem(Dlogref, 11, SInt16(UserMaskNum + Menu::KestraMaskList::kItems));
  const bool errorOn = KestraErrorMask, defectOn = KestraDefectMask, userOn = KestraUserMask;
  const SInt16 user = UserMaskNum, errorThr = ErrorMaskThr, defectThr = DefectMaskThr;
  // Each pass sets all controls from the globals and then waits for one click, so a case below
  // need only change a global.
  for (;;) {
    PicInfo* s = linkedStack();
    double defectMean = 0;
    if (s) {
      // Slicemeanpixval takes no image and reads the current one, so Info is switched for the
      // call.
      PicInfo* keep = Info;
      Info = s;
      defectMean = s->StackInfo->nSlices >= 4 ? Slicemeanpixval(4) : 0.0;
      Info = keep;
    }
    // With an empty defect slice the defect controls are off and disabled, but KestraDefectMask
    // itself keeps its value.
    const bool defects = s && defectMean > 0;
    Setdialogcontrol(6, KestraErrorMask);
    Setdialogcontrol(8, defects && KestraDefectMask);
    enable(8, defects);
    Setdialogcontrol(10, KestraUserMask);
    enable(7, KestraErrorMask && s);
    if (KestraErrorMask && s) {
      std::string t = thresholdText(ErrorMaskThr).str() + " = ";
      // 32 error levels make one gv. A threshold of 242 is 7.5625, shown as 8 gv beside a
      // percentage and as 7.6 gv without one.
      if (errorpercent > 0) t += std::to_string(Roundaway(errorpercent)) + "% = " + std::to_string(Roundaway(ErrorMaskThr / 32.0)) + " gv";
      else t += fmt("%3.1f", ErrorMaskThr / 32.0) + " gv";
      Setdialogtext(13, Str255(t));
    } else {
      Setdialogtext(13, "");
    }
    enable(9, defects && KestraDefectMask);
    if (defects && KestraDefectMask) {
      std::string t = thresholdText(DefectMaskThr).str();
      if (defectpercent > 0) t += " = " + std::to_string(Roundaway(defectpercent)) + "%";
      Setdialogtext(14, Str255(t));
    } else {
      Setdialogtext(14, "");
    }
    enable(11, KestraUserMask && s);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 2:
        KestraErrorMask = errorOn, KestraDefectMask = defectOn, KestraUserMask = userOn;
        UserMaskNum = user, ErrorMaskThr = errorThr, DefectMaskThr = defectThr;
        break;
      case 6: KestraErrorMask = !KestraErrorMask; break;
      case 8: KestraDefectMask = !KestraDefectMask; break;
      case 10: KestraUserMask = !KestraUserMask; break;
      case 11: UserMaskNum = SInt16(Getpopupmenuitem(Dlogref, 11) - Menu::KestraMaskList::kItems); break;
      case 12: Dohelpbutton(); break;
      case 7:
      case 9: {
        // Itemhit is a global that the calls below may change, so the choice is copied first. The
        // dialog must be gone before the tool runs, since the tool needs clicks in other windows.
        // The reopened dialog does the closing work, hence the direct return.
        const SInt16 which = Itemhit;
        Dismissdialog();
        if (which == 7) Setmaskthreshold(3, ErrorMaskThr, errorpercent);
        else Setmaskthreshold(4, DefectMaskThr, defectpercent);
        return Maskoptionsdialog(errorpercent, defectpercent);
      }
      default: break;
    }
    if (Itemhit == 1 || Itemhit == 2) break;
  }
  const SInt16 ended = Itemhit;
  Dismissdialog();
  Itemhit = ended;
  // This runs after Cancel too, so that slice 5 agrees with the settings put back.
  Updateactivemask();
  // The thresholds go with the image, and with its set's KVP stack, whose
  // file keeps them.
  for (PicInfo* r : {Info, linkedStack()})
    if (r && r != NoInfo) {
      // Feedback carries the error threshold and TimePerPoint the defect threshold. Info may be
      // the stack itself; it is then written twice with the same values.
      r->Instrument.Feedback = ErrorMaskThr;
      r->Instrument.TimePerPoint = DefectMaskThr;
    }
  if (ended == 1) {
    Kestralog(kLogTime, "Set mask options\r");
    std::string e = "Error  = " + Rightnum(ErrorMaskThr, 3).str();
    // A percentage of 0 or less counts as unknown and is left out. With 242 and 5.5 the line reads
    // "Error  = 242 = 5.5% = 7.6gv".
    if (errorpercent > 0) e += " = " + fmt("%3.1f", errorpercent) + "% = ";
    else e += " ";
    e += fmt("%3.1f", ErrorMaskThr / 32.0) + "gv";
    Kestralog(kLogIndent, Str255(e));
    std::string d = "Defect = " + Rightnum(DefectMaskThr, 3).str();
    if (defectpercent > 0) d += " = " + fmt("%3.1f", defectpercent) + "%";
    Kestralog(kLogIndent, Str255(d + "\r"));
    Kestralog(kLogTime, Str255("User # = " + std::to_string(UserMaskNum)));
  }
  return ended;
}

void Addmask() {
  PicInfo* previous = Info;
  PicInfo* s = linkedStack();
  if (!s) return;
  Info = s;
  // Leaving slices 1 to 4 first keeps the new mask from landing among the fixed slices, whose
  // numbers the rest of the code relies on.
  if (s->StackInfo->CurrentSlice <= 4) Resettosliceblind(s->StackInfo->nSlices);
  Addslice(true);
  Kestralog(kLogTime, Str255("Add user mask '") + Str255(s->Title) + "'");
  Killroi();
  Info = Infoexists(previous) ? previous : s;
}

// Opens the chosen file as an ordinary image, copies its pixels into a new slice and closes it
// again. The log is silent meanwhile, so that one line stands for the whole action.
void Loadmask() {
  PicInfo* previous = Info;
  PicInfo* s = linkedStack();
  if (!s) return;
  Info = s;
  if (s->StackInfo->CurrentSlice <= 4) Resettosliceblind(s->StackInfo->nSlices);
  const bool log = SuppressLog;
  SuppressLog = true;
  ORVwindow = true;
  const SInt16 before = Npics;
  // Success alone is not enough: the image count must also have grown, which shows that a new
  // image was opened.
  const bool opened = Doopennavserv() && Npics > before;
  ORVwindow = false;
  if (!opened || Info == s) {
    SuppressLog = log;
    Info = previous;
    return;
  }
  PicInfo* mask = Info;
  // Copied now because the mask's record is gone by the time the log line is written.
  const Str255 name = mask->SourceFile.name.empty() ? Str255(mask->Title) : Str255(mask->SourceFile.name);
  if (mask->ImageWidth != s->ImageWidth || mask->ImageHeight != s->ImageHeight) {
    Putmessage(Str255("This image cannot be used as a mask.\r\rImage = " + std::to_string(mask->ImageWidth) + " x " +
                      std::to_string(mask->ImageHeight) + "\rStack  = " + std::to_string(s->ImageWidth) + " x " +
                      std::to_string(s->ImageHeight)));
    Getridofwindow(mask);
    Info = s;
    Resettoslice(s->StackInfo->CurrentSlice);
    SuppressLog = log;
    Info = Infoexists(previous) ? previous : s;
    return;
  }
  Info = s;
  if (Addslice(true)) {
    for (SInt32 y = 0; y < s->ImageHeight; ++y) {
      UInt8* dst = Slicerow(s, s->StackInfo->CurrentSlice, y);
      // A stack gives the slice it shows, a plain image its only one. The size check above keeps
      // the copy within both rows.
      const UInt8* src = Slicerow(mask, mask->StackInfo ? mask->StackInfo->CurrentSlice : 1, y);
      if (dst && src) std::copy(src, src + s->ImageWidth, dst);
    }
    Updatepicwindow();
  }
  Getridofwindow(mask);
  // The earlier state must be back before the next call, or that line would be suppressed as well.
  SuppressLog = log;
  Kestralog(kLogTime, Str255("Load mask '") + name + "' \xD0> '" + Str255(s->Title) + "'");
  Info = Infoexists(previous) ? previous : s;
}

// Saves a duplicate of Info and closes it, so the image itself keeps its title and file. The
// linked stack is only a condition here; what is copied is the current image.
void Savemask() {
  PicInfo* previous = Info;
  if (!linkedStack()) return;
  const bool log = SuppressLog;
  SuppressLog = true;
  ORVwindow = true;
  const bool made = Duplicate(Info->Title, false);
  ORVwindow = false;
  if (!made || Info == previous) {
    SuppressLog = log;
    return;
  }
  PicInfo* copy = Info;
  // Saving can rename the copy, so the title is kept for the log line.
  const Str31 before = copy->Title;
  FileSpec.name = Str63();
  Saveaswhat = 0;
  Saveas(FSSpec{0, 0, Str63()});
  SuppressLog = log;
  Kestralog(kLogTime, Str255("Save mask '") + Str255(before) + "' \xD0> '" + Str255(copy->Title) + "'");
  if (Infoexists(copy)) Getridofwindow(copy);
  Info = Infoexists(previous) ? previous : Info;
}

// Returns 1 for OK and 2 for Cancel. Both variables follow the typing while the dialog is open, so
// a caller must look at the result before using them.
SInt16 Misorspecifiydialog(SInt32& azimuth, SInt32& inclination) {
  Displaydialog(kDirectionDialog);
  DialogPtr d = Dlogref;
  if (!d) return 2;
  Setdialognum(8, azimuth);
  Setdialognum(9, inclination);
  // OK refuses a direction out of range by name; a number typed in range is
  // taken at once.
  Namednumberfield(d, 8, "the azimuth", 0, 360, true);
  Namednumberfield(d, 9, "the inclination", 0, 180, true);
  // Text that is no number or lies out of range leaves v at its last accepted value; for the
  // azimuth 360 is taken and 361 is not.
  const auto typed = [d](SInt16 item, SInt32 hi, SInt32& v) {
    double t = 0;
    if (Readtypednumber(Getdstring(d, item), t, true) && t >= 0 && t <= hi) v = SInt32(t);
  };
  do {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == 8) typed(8, 360, azimuth);
    if (Itemhit == 9) typed(9, 180, inclination);
  } while (Itemhit != 1 && Itemhit != 2);
  const SInt16 ended = Itemhit;
  Dismissdialog();
  Itemhit = ended;
  return ended;
}

// Adds counts from level 254 downwards until the sum exceeds p % of n. For 128 pixels on the even
// levels 0 to 254 and p = 5 the target is 640 / 100 = 6; the seventh level, 242, takes the sum to
// 7 and is returned. If the target is never exceeded the result is 0.
SInt16 Histogramthreshlevel(const SInt32* counts, SInt64 n, SInt16 p) {
  const SInt64 target = SInt64(p) * n / 100;
  SInt64 sum = 0;
  SInt16 level = 254;
  for (; level > 0; --level) {
    sum += counts[level];
    if (sum > target) break;
  }
  return level;
}

void Sethistogramthresh(SInt16 p) {
  PicInfo* im = Info;
  if (!im || im == NoInfo) return;
  // The percentage is taken of width times height, so the histogram has to cover the whole image
  // and not a selection.
  Selectall(false);
  Getrecthistogram();
  Killroi();
  const SInt16 level = Histogramthreshlevel(Histogram, SInt64(im->ImageWidth) * im->ImageHeight, p);
  // Setmaskthreshold reads its result back from LutStart.
  im->LutStart = im->LutEnd = level;
}

void Thresholdreadout(PicInfo* s) {
  Point where;
  GetMouse(&where);
  LocalToGlobal(&where);
  WindowPtr w = nullptr;
  if (FindWindow(where, &w) != inContent || !w) {
    InitCursor();
    return;
  }
  GrafPtr saved;
  GetPort(&saved);
  Point local = where;
  // GlobalToLocal converts for the current port, so the window's port is set for the call and the
  // former one put back.
  SetPort(GetWindowPort(w));
  GlobalToLocal(&local);
  SetPort(saved);
  if (w == Histowindow) {
    SetCursor(&Histcursor);
    Drawlabels("Level:", "Count:", "");
    // Each level is HistoMag pixels wide: at 2, position 200 is level 100. The lower bound of 1
    // prevents a division by zero.
    const SInt32 level = local.h / std::max<SInt16>(HistoMag, 1);
    if (level >= 0 && level < 256) Showhistogramvalues(level);
  } else if (w == Lutwindow) {
    Info = s;
    if (Info->DensityFunction == 10) Drawlabels("Index:", "  RGB:", "");
    else Drawlabels("Index:", "Value:", "  RGB:");
    if (Currenttool == kLutTool || Currenttool == kWandTool) {
      if (local.v < 256) SetCursor(&Lutcursor);
      else InitCursor();
    } else {
      SetCursor(&Pickercursor);
    }
    Showrgbvalues(Lutlevelat(local));
  } else if (PicInfo* q = GetWindowKind(w) == kImageWindowKind ? Getinfoforwin(w) : nullptr) {
    if (Npics == 0) {
      InitCursor();
      return;
    }
    Drawlabels("  X:", "  Y:", "Val:");
    // Window positions are scaled back to image pixels: at magnification 2 with the view starting
    // at 10, position 7 gives 10 + 3.5, so column 13.
    const double m = q->Magnification > 0 ? q->Magnification : 1.0;
    const SInt32 x = SInt32(q->SrcRect.left + local.h / m), y = SInt32(q->SrcRect.top + local.v / m);
    const SInt32 slice = q->StackInfo ? q->StackInfo->CurrentSlice : 1;
    // The value is the image's own, read through its own calibration.
    if (const UInt8* row = Slicerow(q, slice, y); row && x >= 0 && x < q->ImageWidth) {
      Info = q;
      Show3values(x, y, row[x]);
    }
  } else {
    InitCursor();
  }
  // The read-out may have switched to another image; the tool goes on with its stack.
  Info = s;
}

// Starts from the threshold passed in and runs until an ending key is pressed. Without a linked
// stack both arguments stay as they are.
void Setmaskthreshold(SInt16 slice, SInt16& threshold, single& percent) {
  PicInfo* s = linkedStack();
  if (!s) return;
  Info = s;
  if (s->Wptr) SelectWindow(s->Wptr);
  Resettoslice(slice);
  Generatevalues();
  Precz = 1;
  Dohistogram();
  Info = s;
  Enablethresholding(threshold);
  Blackwhite();
  Updateblackwhite();
  Doingkestramask = true;
  ShowCount = false;
  Measurements = Measurementbit(14) | Measurementbit(15);
  Clearinfowindow();
  Suppressmessages = false;
  Infomessage = "";
  Showinfo();
  const auto readPercent = [&] {
    // With no valid entry at Mcount, percent keeps its last value.
    if (Mcount >= 0 && size_t(Mcount) < User3.size()) percent = User3[size_t(Mcount)];
  };
  for (bool done = false; !done;) {
    EventRecord ev;
    // The wait ends after about 2 ticks even without an event, so the read-out below keeps
    // following the mouse.
    if (WaitNextEvent(everyEvent, &ev, 2, nullptr)) {
      if (ev.what == mouseDown) {
        WindowPtr w = nullptr;
        const SInt16 part = FindWindow(ev.where, &w);
        // This test must precede the general one for the histogram window, which would take a
        // click in the title bar as a threshold.
        if (w && w == Histowindow && part == inDrag) {
          Rect bounds = MakeRect(0, 0, 4000, 4000);
          DragWindow(w, ev.where, &bounds);
        } else if (w && w == Lutwindow) {
          Info = s;
          Updatethreshold();
        } else if (w && w == Histowindow) {
          Info = s;
          Updatethresholdh();
        }
      } else if (ev.what == keyDown || ev.what == autoKey) {
        const char c = char(ev.message & charCodeMask);
        Info = s;
        // The digit is the percentage: 5 asks for the level above which about 5 % of the pixels
        // lie.
        if (c >= '1' && c <= '9') {
          Sethistogramthresh(SInt16(c - '0'));
          Blackwhite();
          Updateblackwhite();
          Updatelut();
          Updatemap();
        } else if (c == 'r') {
          Updateblackwhite();
          Updatelut();
          // Codes 3 and 27 are Enter and Escape. All these keys end the tool alike, and the
          // threshold reached is kept.
          Updatemap();
        } else if (c == '\r' || c == 3 || c == 27 || c == ' ' || c == 'i') {
          done = true;
        }
      } else if (ev.what == updateEvt) {
        // The program's usual event loop is not running here, and an update event left unanswered
        // would keep coming back.
        Doupdate(WindowFromMessage(ev.message));
      }
    }
    readPercent();
    Thresholdreadout(s);
    Info = s;
  }
  Info = s;
  // Read while thresholding is still on, since turning it off may change the table.
  threshold = SInt16(s->LutStart);
  Disablethresholding();
  Currenttool = 1;
  Doingkestramask = false;
  Measurements = 0;
  Clearinfowindow();
  Suppressmessages = false;
  if (Histowindow) Err = Closeawindow(Histowindow);
}
