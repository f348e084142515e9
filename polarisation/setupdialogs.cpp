/*
 * Runs the set-up dialogs as loops over shared globals. A dialog copies the settings it edits,
 * then repeatedly brings its items into line with the globals, waits in ModalDialog for one hit
 * and applies that hit to the globals at once. Item 1 leaves the loop with the edits in place,
 * while item 2 first writes the copies back. Dlogref and Itemhit are shared by the dialogs, so one
 * has to be dismissed before the next is opened, and finish carries the closing item past the
 * dismissal. A dialog that cannot be displayed answers 2, the same as Cancel.
 */
#include "polarisation/setupdialogs.h"

#include <cstring>

#include "base/dialogs.h"
#include "base/itemcodes.h"
#include "generated/menuitems.h"
#include "base/filespecs.h"
#include "base/infowindow.h"
#include "base/navservices.h"
#include "base/pathnames.h"
#include "fileio/fileioglobals.h"
#include "measure/readouts.h"
#include "shell/prefs.h"
#include "state/settings.h"

namespace {

// The input sequence's kinds (Kestrainputseq's codes 1 to 6, 7 the blank
// entry) by the items of the six position pop-ups.
struct Sequencechoice {
  // The value stored in Kestrainputseq, or 7 for the blank entry, which is used for display and is
  // not stored.
  SInt16 code;
  // Indexed by position, 0 to 5, since each pop-up has item constants of its own.
  SInt16 item[6];
};
constexpr Sequencechoice kSequencechoices[] = {
    {1, {Menu::KestraSeq1::Image1, Menu::KestraSeq2::Image1, Menu::KestraSeq3::Image1, Menu::KestraSeq4::Image1, Menu::KestraSeq5::Image1, Menu::KestraSeq6::Image1}},
    {2, {Menu::KestraSeq1::Image2, Menu::KestraSeq2::Image2, Menu::KestraSeq3::Image2, Menu::KestraSeq4::Image2, Menu::KestraSeq5::Image2, Menu::KestraSeq6::Image2}},
    {3, {Menu::KestraSeq1::Image3, Menu::KestraSeq2::Image3, Menu::KestraSeq3::Image3, Menu::KestraSeq4::Image3, Menu::KestraSeq5::Image3, Menu::KestraSeq6::Image3}},
    {4, {Menu::KestraSeq1::Image4, Menu::KestraSeq2::Image4, Menu::KestraSeq3::Image4, Menu::KestraSeq4::Image4, Menu::KestraSeq5::Image4, Menu::KestraSeq6::Image4}},
    {5, {Menu::KestraSeq1::Image5, Menu::KestraSeq2::Image5, Menu::KestraSeq3::Image5, Menu::KestraSeq4::Image5, Menu::KestraSeq5::Image5, Menu::KestraSeq6::Image5}},
    {6, {Menu::KestraSeq1::Image6, Menu::KestraSeq2::Image6, Menu::KestraSeq3::Image6, Menu::KestraSeq4::Image6, Menu::KestraSeq5::Image6, Menu::KestraSeq6::Image6}},
    {7, {Menu::KestraSeq1::Dashes, Menu::KestraSeq2::Dashes, Menu::KestraSeq3::Dashes, Menu::KestraSeq4::Dashes, Menu::KestraSeq5::Dashes, Menu::KestraSeq6::Dashes}},
};
// Gives the item that shows a code in the pop-up of position k, or 0 for a code the table lacks.
// Callers pass 7 for an unset position.
SInt16 sequenceItem(int k, SInt16 code) {
  for (const Sequencechoice& c : kSequencechoices)
    if (c.code == code) return c.item[k];
  return 0;
}
// The reverse of sequenceItem for codes that may be stored. The blank entry and unknown items both
// give 0, which the caller must not write into the sequence.
SInt16 sequenceCode(int k, SInt16 item) {
  for (const Sequencechoice& c : kSequencechoices)
    if (c.item[k] == item && c.code <= 6) return c.code;
  return 0;
}
// The images the tilt index is taken from (ProcessTindex) by item.
constexpr Itemcode kTindexitems[] = {
    {Menu::KestraProcIndex::Raw, 0}, {Menu::KestraProcIndex::MedianFilter, 1}, {Menu::KestraProcIndex::StrongFilter, 2}};

constexpr SInt16 kPrepStackDialog = 8500, kOptionsDialog = 8510, kSequenceDialog = 8520,
                 kCameraDialog = 8530, kSuffixDialog = 8540;

void enable(SInt16 item, bool on) {
  if (on) Enabledialogcontrol(item);
  else Disabledialogcontrol(item);
}
void set(SInt16 item, bool on) { Setdialogcontrol(item, on ? 1 : 0); }
void show(SInt16 item, bool on) {
  if (on) ShowDialogItem(Dlogref, item);
  else HideDialogItem(Dlogref, item);
}
// A volume number of 0 marks an unset file. The choosers return an empty FSSpec for a cancelled
// choice, so cancelling reads as "no file" here.
bool hasFile(const FSSpec& s) { return s.vRefNum != 0; }

// After a chooser the dialog draws itself again.
void redraw() {
  if (!Dlogref) return;
  Dodlogshadows(Dlogref);
  DrawDialog(Dlogref);
}

// One file through the multi-file chooser; a cancelled choice leaves no file.
FSSpec chooseOne(const char* prompt) {
  // The chooser takes its title from this global, which is cleared again straight after the call
  // so that it does not carry over to the next chooser.
  Navservwintitle = prompt;
  SInt32 count = 0;
  const bool chosen = Navservchoosefiles(count);
  Navservwintitle = "";
  redraw();
  // The chooser can return several files; the first one is taken and the rest are ignored.
  return chosen && count >= 1 ? Fspecarray[0] : FSSpec{};
}
FSSpec chooseText(const char* prompt) {
  Navservwintitle = prompt;
  FSSpec spec;
  const bool chosen = Navservopentextfile(spec);
  Navservwintitle = "";
  redraw();
  return chosen ? spec : FSSpec{};
}

// The dialog's end: its closing item, with the dialog dismissed.
SInt16 finish() {
  // Callers test Itemhit as well as the returned value, so it is saved before Dismissdialog and
  // written back after it.
  const SInt16 ended = Itemhit;
  Dismissdialog();
  Itemhit = ended;
  return ended;
}

// Acts on a click in a file-choice group; true when the item was one of it.
bool fileChoiceHit(SInt16 n, Lutfilerec& r, FSSpec (*choose)(const char*), const char* prompt) {
  if (Itemhit == n) r.use = !r.use;
  else if (Itemhit == n + 1 || Itemhit == n + 3) {
    if (r.use) r.file = choose(prompt);
  } else if (Itemhit == n + 2) {
    if (r.use) r.show = !r.show;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Brings the four items of a group into line with the record, using the same numbering as
// fileChoiceHit. The path is visible only while the file is in use.
void Showlutfilechoice(SInt16 n, const Lutfilerec& r) {
  set(n, r.use);
  Setdialogcontroltitle(SInt16(n + 1), Lutfilerechasfile(r) ? "Change File" : "Select File");
  enable(SInt16(n + 1), r.use);
  set(SInt16(n + 2), r.show);
  enable(SInt16(n + 2), r.use);
  if (r.use) {
    show(SInt16(n + 3), true);
    Setdialogtext(SInt16(n + 3), Lutfilerechasfile(r) ? Abbrevpathname(r.file, true, 65) : Str255("<< No File Selected >>"));
  } else {
    show(SInt16(n + 3), false);
  }
  // This can disable OK but does not enable it, so callers enable item 1 before each round. With
  // two groups in one dialog, either one can then hold OK back and neither undoes the other's
  // veto.
  if (r.use && !Lutfilerechasfile(r)) enable(1, false);
}

Str255 Readsuffixitem() {
  Str255 s = Getdialogtext(Itemhit);
  // Str255 counts characters from 1, so s[1] is the first one. Only one dot is dropped: "..az"
  // becomes ".az".
  if (s.length() >= 1 && s[1] == '.') s = Str255(s.view().substr(1));
  return s;
}

bool Inputsequenceok() {
  int count[6] = {};
  // Code 6 and unset positions are not counted, so both may occur more than once.
  for (const SInt16 c : Kestrainputseq)
    if (c >= 1 && c <= 5) ++count[c];
  // Codes 4 (rotations) and 5 (tilts) are required. Together with the next check this means
  // exactly one of each, while codes 1 to 3 may be absent.
  if (count[4] == 0 || count[5] == 0) return false;
  for (int c = 1; c <= 5; ++c)
    if (count[c] > 1) return false;
  if (Numrotimages < 5 || Numrotimages > 40) return false;
  // The four flags add up as 0 or 1. Two directions are needed and they must be neighbours: north
  // with west passes, north with south does not.
  const int tilts = NorthUp + EastUp + SouthUp + WestUp;
  if (tilts != 2 || (NorthUp && SouthUp) || (EastUp && WestUp)) return false;
  return NumEachTilt == 1;
}

SInt16 Kestraprepstackdialog() {
  Clearinfowindow();
  Displaydialog(kPrepStackDialog);
  if (!Dlogref) return 2;
  const FSSpec load = KestraLoadFSpec, save = KestraSaveFSpec;
  for (;;) {
    // Worked out afresh in each round, because the previous hit may have set or cleared either
    // file. OK opens only once both are there.
    const bool raw = hasFile(KestraLoadFSpec), folder = hasFile(KestraSaveFSpec);
    enable(1, raw && folder);
    Setdialogcontroltitle(7, raw ? "Change File" : "Select File");
    Setdialogtext(8, raw ? Abbrevpathname(KestraLoadFSpec, true, 75) : Str255("<< No File Selected >>"));
    Setdialogcontroltitle(11, folder ? "Change Folder" : "Select Folder");
    enable(12, raw);
    Setdialogtext(13, folder ? Abbrevpathname(KestraSaveFSpec, true, 75) : Str255("<< No Folder Selected >>"));
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 1: break;
      case 2:
        KestraLoadFSpec = load;
        KestraSaveFSpec = save;
        break;
      case 7:
      case 8: KestraLoadFSpec = chooseOne("Select Stack of Raw Images"); break;
      case 11:
      case 13: {
        Navservwintitle = "Select Folder For Prep Stack";
        FSSpec f;
        const bool chosen = Navservchoosefolder(f);
        Navservwintitle = "";
        redraw();
        // A cancelled choice clears the folder and so disables OK. A spec without a name is passed
        // through Getfolderspec; one with a name is stored as it stands.
        KestraSaveFSpec = !chosen ? FSSpec{} : f.name.empty() ? Getfolderspec(f) : f;
        break;
      }
      case 12:
        // Takes the folder that holds the raw stack, so without a stack there is nothing to derive
        // it from.
        if (hasFile(KestraLoadFSpec)) KestraSaveFSpec = Getfolderspec(KestraLoadFSpec);
        break;
      case 15:
      case 16:
      case 17: {
        // The item is copied first because the dialog is dismissed before the choice is used.
        // After the inner dialog closes, this one is opened again by a nested call, whose answer
        // becomes the answer of this call.
        const SInt16 which = Itemhit;
        Dismissdialog();
        if (which == 15) Inputsequencedialog();
        else if (which == 16) Cameracalibrationdialog();
        else Kestrasuffixdialog();
        return Kestraprepstackdialog();
      }
      default: break;
    }
    if (Itemhit == 1 || Itemhit == 2) break;
  }
  const SInt16 ended = finish();
  // OK without both files is answered as Cancel, so a caller that gets 1 can rely on having a
  // stack and a folder.
  if (!hasFile(KestraLoadFSpec) || !hasFile(KestraSaveFSpec)) return 2;
  return ended;
}

SInt16 Inputsequencedialog() {
  Clearinfowindow();
  Displaydialog(kSequenceDialog);
  if (!Dlogref) return 2;
  SInt16 seq[6];
  // The whole array is copied, since a pop-up choice writes straight into Kestrainputseq and
  // Cancel must be able to undo several of them.
  std::memcpy(seq, Kestrainputseq, sizeof seq);
  const SInt16 rot = Numrotimages, incr = RotationIncr, tilts = NumTiltImages, each = NumEachTilt;
  const bool n = NorthUp, e = EastUp, s = SouthUp, w = WestUp;
  // A position not set shows the blank item, not the first choice.
  for (SInt16 k = 0; k < 6; ++k)
    Setpopupmenuitem(Dlogref, SInt16(13 + k), sequenceItem(k, Kestrainputseq[k] >= 1 && Kestrainputseq[k] <= 6 ? Kestrainputseq[k] : SInt16(7)));
  SInt16 typed = 0;  // the text item being typed in keeps its text
  for (;;) {
    int count[6] = {};
    for (const SInt16 c : Kestrainputseq)
      if (c >= 1 && c <= 5) ++count[c];
    // Each group with its number field: the rotation step and count, the tilts and images per tilt.
    for (SInt16 i = 20; i <= 24; ++i) show(i, count[4] > 0);
    // A kind that the sequence lacks has its items hidden; choosing code 4 or 5 in a pop-up brings
    // its group up in the next round.
    for (SInt16 i = 26; i <= 32; ++i) show(i, count[5] > 0);
    // The count is the leading value and the step follows from it in each round. A count of 19
    // gives a step of 10, since 19 images span 18 steps over 180 degrees.
    RotationIncr = Rotationincrement(Numrotimages);
    if (typed != 21) Setdialognum(21, RotationIncr);
    if (typed != 24) Setdialognum(24, Numrotimages);
    set(26, NorthUp);
    set(27, EastUp);
    set(28, SouthUp);
    set(29, WestUp);
    // Derived from the direction flags in each round, so it cannot drift away from them.
    NumTiltImages = SInt16(NorthUp + EastUp + SouthUp + WestUp);
    if (typed != 32) Setdialognum(32, NumEachTilt);
    enable(1, Inputsequenceok());
    // Cleared before waiting, so a field is spared for one round only and is rewritten after the
    // next hit elsewhere.
    typed = 0;
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit >= 13 && Itemhit <= 18) {
      const SInt16 code = sequenceCode(Itemhit - 13, Getpopupmenuitem(Dlogref, Itemhit));
      if (code > 0) Kestrainputseq[Itemhit - 13] = code;
      continue;
    }
    switch (Itemhit) {
      case 1: break;
      case 2:
        std::memcpy(Kestrainputseq, seq, sizeof seq);
        Numrotimages = rot, RotationIncr = incr, NumTiltImages = tilts, NumEachTilt = each;
        NorthUp = n, EastUp = e, SouthUp = s, WestUp = w;
        break;
      case 21: {
        // A typed step is turned into a count that includes both ends: 20 gives 180 / 20 + 1 = 10,
        // and 7 gives 25 + 1 = 26 with the remainder dropped. The sign is ignored, so -45 gives 5.
        const SInt32 step = Getdialognum();
        // A step of 0 gives no count; the count stays.
        if (step != 0) Numrotimages = SInt16(std::clamp<SInt32>(180 / std::abs(step) + 1, 0, 32767));
        typed = 21;
        break;
      }
      case 24:
        // The clamp only makes the number fit the type. A count such as 41 is stored as typed, and
        // Inputsequenceok then keeps OK disabled until it is corrected.
        Numrotimages = SInt16(std::clamp<SInt32>(Getdialognum(), -32768, 32767));
        typed = 24;
        break;
      case 26: NorthUp = !NorthUp; break;
      case 27: EastUp = !EastUp; break;
      case 28: SouthUp = !SouthUp; break;
      case 29: WestUp = !WestUp; break;
      case 32:
        NumEachTilt = SInt16(std::clamp<SInt32>(Getdialognum(), -32768, 32767));
        typed = 32;
        break;
      default: break;
    }
    if (Itemhit == 1 || Itemhit == 2) break;
  }
  return finish();
}

SInt16 Cameracalibrationdialog() {
  Clearinfowindow();
  Displaydialog(kCameraDialog);
  if (!Dlogref) return 2;
  const Lutfilerec cam = KestraCamCalib;
  const double scale = KestraImageScale;
  bool typed = false;
  for (;;) {
    // Showlutfilechoice may disable OK again just below, when the calibration is in use but has no
    // file.
    enable(1, true);
    Showlutfilechoice(6, KestraCamCalib);
    // Skipped for the round after a keystroke, since rewriting the number would disturb a
    // half-typed entry such as "2.".
    if (!typed) Setdialogreal(12, single(KestraImageScale), 1, 2);
    typed = false;
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == 2) {
      KestraCamCalib = cam;
      KestraImageScale = scale;
      break;
    }
    if (Itemhit == 1) break;
    if (fileChoiceHit(6, KestraCamCalib, chooseOne, "Select Camera Calibration LUT")) continue;
    if (Itemhit == 12) {
      KestraImageScale = Getdialogreal();
      typed = true;
    }
  }
  return finish();
}

SInt16 Kestrasuffixdialog() {
  Clearinfowindow();
  Displaydialog(kSuffixDialog);
  if (!Dlogref) return 2;
  struct Field {
    SInt16 item;
    Str255* setting;
    int longest;
  };
  // The two stack suffixes may fill a whole Str255, while the others are cut to 15 characters. The
  // order matters only in that copies uses the same index.
  const Field fields[7] = {{10, &PreStackSuffix, 255}, {11, &KVPstackSuffix, 255}, {12, &LogSuffix, 15},
                           {18, &AzimSuffix, 15},      {19, &Inclinsuffix, 15},    {20, &Chi2Suffix, 15},
                           {21, &DMaskSuffix, 15}};
  Str255 copies[7];
  for (int k = 0; k < 7; ++k) copies[k] = *fields[k].setting;
  const bool comment = AddComToStack;
  // The texts are filled in once, before the loop, so what is being typed is not overwritten
  // between hits.
  for (const Field& f : fields) Setdialogtext(f.item, *f.setting);
  for (;;) {
    set(22, AddComToStack);
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == 1) break;
    if (Itemhit == 2) {
      for (int k = 0; k < 7; ++k) *fields[k].setting = copies[k];
      AddComToStack = comment;
      break;
    }
    if (Itemhit == 22) AddComToStack = !AddComToStack;
    // Each hit in a text item stores the text so far, with a leading dot dropped before the length
    // is cut.
    for (const Field& f : fields)
      if (Itemhit == f.item) *f.setting = Str255(Readsuffixitem().view().substr(0, size_t(f.longest)));
  }
  return finish();
}

SInt16 Kestraoptionsdialog() {
  Clearinfowindow();
  Displaydialog(kOptionsDialog);
  if (!Dlogref) return 2;
  const SInt32 activity = OpticalActivity, interp = TiltInterp, process = ProcessTindex;
  const bool autoLevels = KestraHistoAuto, mean = SetMeanOfTilt, smooth = SmoothImagesForTilt;
  const SInt16 level = KestraHistoAutoLevel;
  const Lutfilerec sinsqr = KestraSinSqr, colour = KestraColour;
  // Set once, because within this dialog the value changes only through the pop-up itself.
  Setpopupmenuitem(Dlogref, 22, Itemofcode(kTindexitems, SInt16(ProcessTindex)));
  for (;;) {
    enable(1, true);
    set(7, OpticalActivity == 0);
    set(8, OpticalActivity == 1);
    set(10, !KestraHistoAuto);
    set(11, KestraHistoAuto);
    // The values behind items 12, 13 and 14, in that order; the switch below has to store the same
    // ones. They can be chosen only while the automatic mode is on.
    const SInt16 levels[3] = {1, 2, 5};
    for (SInt16 k = 0; k < 3; ++k) {
      set(SInt16(12 + k), KestraHistoAutoLevel == levels[k]);
      enable(SInt16(12 + k), KestraHistoAuto);
    }
    set(17, TiltInterp == 0);
    set(18, TiltInterp == 1);
    set(19, SetMeanOfTilt);
    set(20, SmoothImagesForTilt);
    Showlutfilechoice(24, KestraSinSqr);
    Showlutfilechoice(29, KestraColour);
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == 1) break;
    if (Itemhit == 2) {
      OpticalActivity = activity, TiltInterp = interp, ProcessTindex = process;
      KestraHistoAuto = autoLevels, SetMeanOfTilt = mean, SmoothImagesForTilt = smooth;
      KestraHistoAutoLevel = level, KestraSinSqr = sinsqr, KestraColour = colour;
      break;
    }
    if (fileChoiceHit(24, KestraSinSqr, chooseText, "Select Sin-Squared LUT File")) continue;
    if (fileChoiceHit(29, KestraColour, chooseText, "Select Colour LUT File")) continue;
    switch (Itemhit) {
      case 7: OpticalActivity = 0; break;
      case 8: OpticalActivity = 1; break;
      case 10:
      case 11: KestraHistoAuto = !KestraHistoAuto; break;
      case 12: KestraHistoAutoLevel = 1; break;
      case 13: KestraHistoAutoLevel = 2; break;
      case 14: KestraHistoAutoLevel = 5; break;
      case 17: TiltInterp = 0; break;
      case 18: TiltInterp = 1; break;
      case 19: SetMeanOfTilt = !SetMeanOfTilt; break;
      case 20: SmoothImagesForTilt = !SmoothImagesForTilt; break;
      case 22: {
        const SInt16 item = Getpopupmenuitem(Dlogref, 22);
        // An item that the table does not name leaves the setting as it was.
        if (Itemnamed(kTindexitems, item)) ProcessTindex = Codeofitem(kTindexitems, item);
        break;
      }
      // Records the settings and lets the loop go on, so the dialog stays open.
      case 34: Savesettings(); break;
      default: break;
    }
  }
  return finish();
}
