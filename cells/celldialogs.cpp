/*
 * Runs three modal dialogs that edit global settings directly: the cell options, the veto rules
 * and the display colours. The first two share one pattern: copy the settings, then loop showing
 * them, waiting for a hit and changing one setting, until OK (1) or Cancel (2), where Cancel
 * writes the copy back. They work through the shared Dlogref and Itemhit, so one must be dismissed
 * before the next opens. The colours dialog keeps its own dialog pointer and borrows the colour
 * table window for picking. The options dialog leads to the other two and then opens itself anew.
 */
#include "cells/celldialogs.h"

#include <cstdlib>

#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "display/colortables.h"
#include "display/lut.h"
#include "fileio/fileioglobals.h"
#include "helptags/helptags.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "shell/floating.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "state/settings.h"

namespace {

void enable(SInt16 item, bool on) {
  if (on) Enabledialogcontrol(item);
  else Disabledialogcontrol(item);
}
void set(SInt16 item, bool on) { Setdialogcontrol(item, on ? 1 : 0); }
void shown(SInt16 item, bool on) {
  if (on) ShowDialogItem(Dlogref, item);
  else HideDialogItem(Dlogref, item);
}

// The number typed into the item that was hit, clamped.
SInt32 typed(SInt32 lo, SInt32 hi) { return Limit(Getdialognum(), lo, hi); }

ModalFilterProcPtr Cellsdhookproc = nullptr;

// Option turns the folder steps into moves to the parent and first sub-folder.
bool Relabelfolderbuttons(DialogPtr d, EventRecord* event, SInt16* itemHit) {
  const bool option = Optionkeydown();
  OptionKeyWasDown = option;
  Setdialogcontroltitle(32, option ? "Up" : "Prev");
  Setdialogcontroltitle(33, option ? "Down" : "Next");
  Setdialogcontroltitle(38, option ? "Up" : "Prev");
  Setdialogcontroltitle(39, option ? "Down" : "Next");
  return Filterproc ? Filterproc(d, event, itemHit) : false;
}

// Only ever dims OK, never enables it, so the caller must enable OK first and may then call this
// for several folders. The text in what completes the hint shown in the field.
void showFolder(SInt16 item, const FSSpec& folder, bool required, const char* what) {
  if (Emptyorerror(folder)) {
    // OK stays dimmed until the folder is chosen: the field says which.
    Setdialogtext(item, required ? Str255("<< No Folder Selected: Choose ") + what + " for OK >>"
                                 : Str255("<< No Folder Selected >>"));
    if (required) enable(1, false);
  } else {
    Setdialogtext(item, Abbrevpathname(folder, true, 62));
  }
}

// Brings the whole dialog into line with the settings before each wait, so the hit cases need only
// change a variable. It also writes one setting back, clearing ExcludeNuclei for stain 1.
void Showcelloptions(SInt32 kind) {
  enable(11, true);
  set(11, ExcludeNuclei);
  Setdialognum(13, MinSizeCell);
  Setdialognum(14, MinSizeNucl);
  Setdialognum(15, MinSizePtcl);
  // OK starts enabled on every pass and the checks below can only dim it. Moving this line after
  // them would let OK through with a missing folder or a minimum not below its maximum.
  enable(1, true);
  if (MinSizeCell >= MaxSizeCell || MinSizeNucl >= MaxSizeNucl || MinSizePtcl >= MaxSizePtcl) enable(1, false);
  // The cell maximum is in thousands for both kinds, the other two only for kind 0. The division
  // drops the remainder, so 2500 shows as 2, but the setting itself changes only when the field is
  // hit.
  Setdialognum(16, MaxSizeCell / 1000);
  Setdialognum(17, kind == 0 ? MaxSizeNucl / 1000 : MaxSizeNucl);
  Setdialognum(18, kind == 0 ? MaxSizePtcl / 1000 : MaxSizePtcl);
  Setdialognum(19, DlogThreshCell);
  Setdialognum(20, DlogThreshNucl);
  Setdialognum(21, DlogThreshPtcl);
  set(25, Useradjthrcell);
  set(26, Useradjthrnucl);
  set(27, Useradjthrptcl);
  // A single image needs no load folder, so only a missing save folder dims OK then.
  showFolder(34, CellsLoadFolder, !Cellsingleimage, "the folder of images");
  showFolder(40, CellsSaveFolder, true, "where the results go");
  set(42, CellsSavePICT);
  set(43, CellsSaveTIFF);
  // Items 46 to 48 act as radio buttons for stains 1 to 3; item 47, stain 2, is dimmed on the next
  // line.
  for (SInt16 s = 1; s <= 3; ++s) set(SInt16(45 + s), CellStain == s);
  enable(47, false);
  if (CellStain == 1) {
    ExcludeNuclei = false;
    set(11, false);
    enable(11, false);
  }
  set(50, CellsGreyscale);
  set(51, CellsPreProc);
  set(52, CellsIncEdges);
  set(54, SoundAttention);
  set(55, DoBlinkComparator);
  for (SInt16 i = 13; i <= 20; ++i) shown(i, !CellsPreProc);
  enable(25, !CellsPreProc);
  enable(26, !CellsPreProc);
  // Must follow the loop above, which shows items 14, 17 and 20 again whenever CellsPreProc is
  // off.
  if (!ExcludeNuclei) {
    for (const SInt16 i : {14, 17, 20}) shown(i, false);
    enable(26, false);
  }
}

// The member initialisers read the globals, so constructing an object takes the snapshot. A new
// option needs both a member here and an assignment in restore, or Cancel will not undo it.
struct Optionscopy {
  SInt32 minCell = MinSizeCell, minNucl = MinSizeNucl, minPtcl = MinSizePtcl;
  SInt32 maxCell = MaxSizeCell, maxNucl = MaxSizeNucl, maxPtcl = MaxSizePtcl;
  SInt16 thrCell = DlogThreshCell, thrNucl = DlogThreshNucl, thrPtcl = DlogThreshPtcl, stain = CellStain;
  bool exclude = ExcludeNuclei, adjCell = Useradjthrcell, adjNucl = Useradjthrnucl, adjPtcl = Useradjthrptcl;
  FSSpec load = CellsLoadFolder, save = CellsSaveFolder;
  bool pict = CellsSavePICT, tiff = CellsSaveTIFF, grey = CellsGreyscale, pre = CellsPreProc, edges = CellsIncEdges;
  bool sound = SoundAttention, blink = DoBlinkComparator;
  SInt16 cCells = ColourIndexCells, cNucl = ColourIndexNucl, cPtcl = ColourIndexPtcl, cNorP = ColourIndexNorP;
  void restore() const {
    MinSizeCell = minCell, MinSizeNucl = minNucl, MinSizePtcl = minPtcl;
    MaxSizeCell = maxCell, MaxSizeNucl = maxNucl, MaxSizePtcl = maxPtcl;
    DlogThreshCell = thrCell, DlogThreshNucl = thrNucl, DlogThreshPtcl = thrPtcl, CellStain = stain;
    ExcludeNuclei = exclude, Useradjthrcell = adjCell, Useradjthrnucl = adjNucl, Useradjthrptcl = adjPtcl;
    CellsLoadFolder = load, CellsSaveFolder = save;
    CellsSavePICT = pict, CellsSaveTIFF = tiff, CellsGreyscale = grey, CellsPreProc = pre, CellsIncEdges = edges;
    SoundAttention = sound, DoBlinkComparator = blink;
    ColourIndexCells = cCells, ColourIndexNucl = cNucl, ColourIndexPtcl = cPtcl, ColourIndexNorP = cNorP;
  }
};

// If no folder is chosen the setting keeps its old value. A result with an empty name is passed
// through Getfolderspec before it is stored.
void chooseFolder(const char* title, FSSpec& setting) {
  Navservwintitle = title;
  FSSpec chosen;
  if (Navservchoosefolder(chosen)) setting = chosen.name.empty() ? Getfolderspec(chosen) : chosen;
}

// A fresh dialog after a side dialog: its own Cancel copy, its own answer.
enum class Next { none, colours, veto };

}  // namespace

// Returns 2 for an unknown kind or a dialog that could not be made, so callers see the same answer
// as for Cancel.
SInt16 Celloptionsdialog(SInt32 kind, SInt16 version) {
  OptionKeyWasDown = false;
  if (!Cellsdhookproc) Cellsdhookproc = Relabelfolderbuttons;
  if (kind != 0 && kind != 1) {
    Putmessage("Error calling Cell Analysis dialog.");
    return 2;
  }
  Displaydialog(kind == 0 ? kCellOptionsDialog : kCellOptionsDialog2);
  if (!Dlogref) return 2;
  Setdialogtext(58, Str255("v") + Long2str(version));
  if (Cellsingleimage) {
    Setdialogtext(3, Getdialogtext(3) + "         ( Single Image )");
    for (SInt16 i = 31; i <= 35; ++i) HideDialogItem(Dlogref, i);
  }
  // Makes each pair of limits consistent at opening: a minimum of 3000 with a maximum of 2000
  // gives a maximum of 6000. It runs before the copy is taken, so Cancel keeps the doubled value.
  if (MinSizeCell >= MaxSizeCell) MaxSizeCell = 2 * MinSizeCell;
  if (MinSizeNucl >= MaxSizeNucl) MaxSizeNucl = 2 * MinSizeNucl;
  if (MinSizePtcl >= MaxSizePtcl) MaxSizePtcl = 2 * MinSizePtcl;
  // Taken before the first Showcelloptions, so Cancel also gives back an ExcludeNuclei that stain
  // 1 clears there.
  const Optionscopy copy;
  Next next = Next::none;
  SInt16 hit = 0;
  do {
    Showcelloptions(kind);
    ModalDialog(Cellsdhookproc, &Itemhit);
    hit = Itemhit;
    switch (hit) {
      case 2: copy.restore(); break;
      case 11: ExcludeNuclei = !ExcludeNuclei; break;
      // A number beyond the range is clamped and the next pass writes it back into the field:
      // 123456 becomes 9999.
      case 13: MinSizeCell = typed(0, 9999); break;
      case 14: MinSizeNucl = typed(0, 9999); break;
      case 15: MinSizePtcl = typed(0, 9999); break;
      // The largest entry, 99999, becomes 99999000, which still fits in an SInt32.
      case 16: MaxSizeCell = typed(0, 99999) * 1000; break;
      // Must mirror the scaling in Showcelloptions: typing 5 stores 5000 for kind 0 and 5 for kind
      // 1.
      case 17: MaxSizeNucl = typed(0, 99999) * (kind == 0 ? 1000 : 1); break;
      case 18: MaxSizePtcl = typed(0, 99999) * (kind == 0 ? 1000 : 1); break;
      case 19: DlogThreshCell = SInt16(typed(0, 255)); break;
      case 20: DlogThreshNucl = SInt16(typed(0, 255)); break;
      case 21: DlogThreshPtcl = SInt16(typed(0, 255)); break;
      case 25: Useradjthrcell = !Useradjthrcell; break;
      case 26: Useradjthrnucl = !Useradjthrnucl; break;
      case 27: Useradjthrptcl = !Useradjthrptcl; break;
      case 31: case 34: chooseFolder("Load Images From", CellsLoadFolder); break;
      case 32: Nudgefolder(-1, CellsLoadFolder); break;
      case 33: Nudgefolder(+1, CellsLoadFolder); break;
      case 37: case 40: chooseFolder("Save Output To", CellsSaveFolder); break;
      case 38: Nudgefolder(-1, CellsSaveFolder); break;
      case 39: Nudgefolder(+1, CellsSaveFolder); break;
      // PICT and TIFF exclude each other: switching one on switches the other off, but both may be
      // off.
      case 42:
        CellsSavePICT = !CellsSavePICT;
        if (CellsSavePICT) CellsSaveTIFF = false;
        break;
      case 43:
        CellsSaveTIFF = !CellsSaveTIFF;
        if (CellsSaveTIFF) CellsSavePICT = false;
        break;
      case 44: next = Next::colours; break;
      case 46: case 47: case 48: CellStain = SInt16(hit - 45); break;
      case 50: CellsGreyscale = !CellsGreyscale; break;
      case 51: CellsPreProc = !CellsPreProc; break;
      case 52: CellsIncEdges = !CellsIncEdges; break;
      case 54: SoundAttention = !SoundAttention; break;
      case 55: DoBlinkComparator = !DoBlinkComparator; break;
      // Saves at once, with the dialog still open. A later Cancel restores the variables but does
      // not call Savesettings again.
      case 56: Savesettings(); break;
      case 57: next = Next::veto; break;
      default: break;
    }
  } while (hit != 1 && hit != 2 && next == Next::none);
  // Comes before the side dialogs because the veto dialog puts up its own dialog through the same
  // Dlogref.
  Dismissdialog();
  if (next == Next::colours) Cellcoloursdialog();
  if (next == Next::veto) Cellvetodialog();
  // The new call takes a new copy, so its Cancel goes back only to this point: changes made before
  // or in the side dialog stay. The answer of the last dialog opened is the one returned.
  if (next != Next::none) return Celloptionsdialog(kind, version);
  return hit;
}

SInt16 Cellvetodialog() {
  OptionKeyWasDown = false;
  Displaydialog(kCellVetoDialog);
  if (!Dlogref) return 2;
  const bool z = Dozveto, c = Docveto, nl = Donvetol, nh = Donvetoh, np = Donpveto, p = Dopveto;
  const SInt16 lo = Nvetololimit, hi = Nvetohilimit, amb = Npambiguity;
  SInt16 hit = 0;
  do {
    // Maps items 6 to 11 to their flags in order, for both showing and toggling: a hit on item 9
    // flips flags[3], Donvetoh. The order must match the dialog's items.
    bool* flags[6] = {&Dozveto, &Docveto, &Donvetol, &Donvetoh, &Donpveto, &Dopveto};
    for (SInt16 k = 0; k < 6; ++k) set(SInt16(6 + k), *flags[k]);
    Setdialognum(15, Nvetololimit);
    Setdialognum(18, Nvetohilimit);
    Setdialognum(21, Npambiguity);
    // A limit is visible only while its rule is on and nuclei are excluded.
    shown(15, Donvetol && ExcludeNuclei);
    shown(18, Donvetoh && ExcludeNuclei);
    shown(21, Donpveto && ExcludeNuclei);
    for (SInt16 i = 8; i <= 10; ++i) {
      // Without nuclei the nucleus rules show off; the flags keep their values.
      if (!ExcludeNuclei) set(i, false);
      enable(i, ExcludeNuclei);
    }
    ModalDialog(Filterproc, &Itemhit);
    hit = Itemhit;
    if (hit >= 6 && hit <= 11) *flags[hit - 6] = !*flags[hit - 6];
    switch (hit) {
      case 2:
        Dozveto = z, Docveto = c, Donvetol = nl, Donvetoh = nh, Donpveto = np, Dopveto = p;
        Nvetololimit = lo, Nvetohilimit = hi, Npambiguity = amb;
        break;
      // The three limits stay within 1 to 99, so 150 is stored as 99.
      case 15: Nvetololimit = SInt16(typed(1, 99)); break;
      case 18: Nvetohilimit = SInt16(typed(1, 99)); break;
      case 21: Npambiguity = SInt16(typed(1, 99)); break;
      default: break;
    }
  } while (hit != 1 && hit != 2);
  Dismissdialog();
  return hit;
}

namespace {

Rect itemRect(DialogPtr d, SInt16 item) {
  SInt16 type = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(d, item, &type, &h, &r);
  return r;
}

void paintIndex(SInt16 index) { PmForeColor(SInt16(Limit(index, 0, 255))); }

// Paints from back to front, cell, nucleus, particles, then the nucl/ptcl dots, since later ovals
// cover earlier ones.
void Drawcoloursample(const Rect& r) {
  const SInt16 cx = SInt16((r.left + r.right) / 2), cy = SInt16((r.top + r.bottom) / 2);
  paintIndex(ColourIndexCells);
  Rect disk{SInt16(cy - 60), SInt16(cx - 60), SInt16(cy + 60), SInt16(cx + 60)};
  PaintOval(&disk);
  paintIndex(ColourIndexNucl);
  Rect nucleus{SInt16(cy - 25), SInt16(cx - 40), SInt16(cy + 25), cx};
  PaintOval(&nucleus);
  // The random dots differ from drawing to drawing; only their colours matter.
  paintIndex(ColourIndexPtcl);
  for (int k = 0; k < 100; ++k) {
    const int dx = std::rand() % 129 - 64, dy = std::rand() % 129 - 64, rad = std::rand() % 5;
    // Keeps dot centres within about 54 pixels of the middle; with a radius of at most 4 each dot
    // stays inside the cell's radius of 60.
    if (dx * dx + dy * dy > 2999) continue;
    Rect dot{SInt16(cy + dy - rad), SInt16(cx + dx - rad), SInt16(cy + dy + rad), SInt16(cx + dx + rad)};
    PaintOval(&dot);
  }
  paintIndex(ColourIndexNorP);
  for (int k = 0; k < 20; ++k) {
    // The offsets are from cx - 20, the middle of the nucleus; at most 8 plus a radius of 8
    // reaches 16 pixels, inside its half width of 20.
    const int dx = std::rand() % 17 - 8, dy = std::rand() % 17 - 8, rad = std::rand() % 9;
    Rect dot{SInt16(cy + dy - rad), SInt16(cx - 20 + dx - rad), SInt16(cy + dy + rad), SInt16(cx - 20 + dx + rad)};
    PaintOval(&dot);
  }
  ForeColor(blackColor);
}

void Drawcolourswatches(DialogPtr d) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(GetDialogPort(d));
  Dodlogshadows(d);
  const SInt16 indices[4] = {ColourIndexCells, ColourIndexNucl, ColourIndexPtcl, ColourIndexNorP};
  for (SInt16 k = 0; k < 4; ++k) {
    Rect r = itemRect(d, SInt16(7 + k));
    InsetRect(&r, 3, 3);
    OffsetRect(&r, -1, -1);
    paintIndex(indices[k]);
    PaintRect(&r);
  }
  ForeColor(blackColor);
  // Item 15 is visible only while Pickcolourindex waits for a click; the redraw after it hides the
  // item again.
  HideDialogItem(d, 15);
  Rect sample = itemRect(d, 6);
  OffsetRect(&sample, -1, -1);
  Drawcoloursample(sample);
  SetPort(saved);
}

// The item must be 7 to 10, as it selects the text in kWhat. The index is a reference to the
// setting, so a pick takes effect at once.
void Pickcolourindex(DialogPtr d, SInt16 item, SInt16& index) {
  ShowDialogItem(d, 15);
  DrawDialog(d);
  static const char* const kWhat[4] = {"cells", "nuclei", "particles", "nucl/ptcl"};
  Showmessage(Str255("Click on a colour in the LUT\r\rto set the colour for ") + kWhat[item - 7]);
  SetCursor(&Pickercursor);
  Waitformouse();
  Point where{};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  if (Lutwindow) {
    // GetMouse answers in the coordinates of the current port, so the colour table window must be
    // the port first.
    SetPort(GetWindowPort(Lutwindow));
    GetMouse(&where);
  }
  // Discards the queued events, so the picking click is not handled again by the dialog.
  FlushEvents(everyEvent, 0);
  SetPort(saved ? saved : GetDialogPort(d));
  InitCursor();
  Showmessage(" ");
  // The row clicked is the index: v = 40 gives 40, and rows beyond the ends clamp to 0 or 255. A
  // click left or right of the table leaves the colour unchanged.
  if (Lutwindow && where.h >= 0 && where.h < Cwidth) index = SInt16(Limit(where.v, 0, 255));
}

}  // namespace

SInt16 Cellcoloursdialog() {
  OptionKeyWasDown = false;
  DialogPtr d = GetNewDialog(kCellColoursDialog, nullptr, Behind);
  if (!d) return 2;
  Setupdloghelptags(kCellColoursDialog, d);
  Switchcolortables(Menu::ColorTables::Spectrum, true);
  if (Lutwindow) {
    Rect frame{};
    // The structure region includes the window frame, so the table lands 8 pixels clear of the
    // dialog's outer edge. It goes back to Cleft, Ctop when the dialog closes.
    GetWindowBounds(GetDialogWindow(d), kWindowStructureRgn, &frame);
    MoveWindow(Lutwindow, SInt16(frame.right + 8), frame.top, false);
  }
  Drawcolourswatches(d);
  const SInt16 c1 = ColourIndexCells, c2 = ColourIndexNucl, c3 = ColourIndexPtcl, c4 = ColourIndexNorP;
  SInt16 hit = 0;
  do {
    Drawcolourswatches(d);
    ModalDialog(Filterproc, &hit);
    switch (hit) {
      case 2: ColourIndexCells = c1, ColourIndexNucl = c2, ColourIndexPtcl = c3, ColourIndexNorP = c4; break;
      case 7: Pickcolourindex(d, hit, ColourIndexCells); break;
      case 8: Pickcolourindex(d, hit, ColourIndexNucl); break;
      case 9: Pickcolourindex(d, hit, ColourIndexPtcl); break;
      case 10: Pickcolourindex(d, hit, ColourIndexNorP); break;
      // Sets all four defaults in one hit; Cancel can still undo them.
      case 16: ColourIndexCells = 128, ColourIndexNucl = 170, ColourIndexPtcl = 254, ColourIndexNorP = 212; break;
      default: break;
    }
  } while (hit != 1 && hit != 2);
  if (Lutwindow) MoveWindow(Lutwindow, Cleft, Ctop, false);
  DisposeDialog(d);
  Resetgraymap();
  // ModalDialog filled the local hit here, so Itemhit is set by hand to leave the answer where the
  // other two dialogs leave theirs.
  Itemhit = hit;
  return hit;
}
