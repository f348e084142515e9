/*
 * Keeps a ring of saved images for undo and redo, with an owner record per slot telling which
 * image and slice its pixels came from. A save records the owner at Undoindex, aims Undobuf at
 * that slot and moves the index on, so the two then differ. Undo first saves the present image,
 * which is what redo later copies back. Undocount is the number of steps now undone, Undototal the
 * length of the list, and the menu code turns both into item positions.
 */
#include "display/undoring.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/ports.h"
#include "base/textwindowindex.h"
#include "display/drawing.h"
#include "display/stackinfo.h"
#include "display/undo.h"

namespace {

// Who each slot's pixels belong to. The step list has only 101 entries;
// this covers every slot of the ring, so the owner check never reads outside.
std::vector<Undorec> slotOwners;

SInt16 slots() { return std::max<SInt16>(Undoringslots, 1); }

bool slotValid(SInt16 index) { return index >= 0 && index < slots() && size_t(index) < slotOwners.size(); }

bool belongsToInfo(const Undorec& r) {
  const PicInfo* p = Info;
  // Size 0 marks a slot not filled since the reset. The slice counts for stacks only.
  if (p == NoInfo || r.Size == 0 || r.Size != p->ImageSize || r.ImageID != p->PicID) return false;
  return !p->StackInfo || r.Slice == Currentsliceforundo();
}

}  // namespace

void Resetundoring(SInt16 n) {
  slotOwners.assign(size_t(std::max<SInt16>(n, 1)), Undorec{});
  Undoindex = Undocount = Undototal = 0;
}

Undocalibration Undoslotcalibration(SInt16 index) {
  return slotValid(index) ? slotOwners[size_t(index)].Calibration : Undocalibration{};
}

SInt16 Nextundoindex() { return SInt16((Undoindex + 1) % slots()); }
// Adding slots() keeps the remainder from going negative: from 0 in a ring of 5 the result is 4.
SInt16 Prevundoindex() { return SInt16((Undoindex - 1 + slots()) % slots()); }

void Selectundoslot() {
  if (!Multiundobuf) return;
  // The 64-bit product holds offsets past the 32-bit range. UndoInfo and its port are re-aimed
  // too, or they would keep the former slot.
  Undobuf = Multiundobuf + SInt64(Undoindex) * Undobufsize;
  if (UndoInfo) {
    UndoInfo->PixelBase = Undobuf;
    if (UndoInfo->OffscreenPort) {
      PixMapHandle pm = GetPortPixMap(UndoInfo->OffscreenPort);
      if (pm && *pm) (*pm)->baseAddr = Undobuf;
    }
  }
}

void Setupmultiundo(const Str255& name) {
  if (slotOwners.size() != size_t(slots())) Resetundoring(slots());
  Undorec rec;
  Str31 cut = name;  // keeps the first 31 characters
  rec.Name = cut;
  rec.Size = Currentundosize;
  rec.ImageID = Info->PicID;
  rec.Slice = Currentsliceforundo();
  rec.Calibration = Keepcalibration(Info);
  if (!Doingundo) {
    if (Undoindex <= 99 && Undorecptr) Undorecptr[Undoindex] = rec;
    slotOwners[size_t(Undoindex)] = rec;
  } else {
    // The save of the image as it is now: the slot changes hands, the step keeps its name.
    Undorec& o = slotOwners[size_t(Undoindex)];
    o.Size = rec.Size;
    o.ImageID = rec.ImageID;
    o.Slice = rec.Slice;
    o.Calibration = rec.Calibration;
  }
  Selectundoslot();
  Undoindex = Nextundoindex();
  if (!Doingundo) {
    // A new step drops the undone ones: 5 steps with 2 undone become 5 - 2 + 1 = 4.
    Undototal = SInt16(std::min<SInt32>(Undototal - Undocount + 1, slots()));
    Undocount = 0;
  }
}

// One slot is held back for the save of the present image: a ring of 5 allows 4 undos in a row.
bool Undoavailable() { return Undocount < Undototal && Undocount < slots() - 1; }
bool Redoavailable() { return Undocount >= 1; }

bool Undonotvalid(SInt16 index) {
  if (!slotValid(index)) return true;
  return !belongsToInfo(slotOwners[size_t(index)]);
}

void Domultiundo() {
  if (!Undoavailable()) return;
  Doingundo = true;
  Setupundo("No Op");
  Doingundo = false;
  // The save moved the index one on, so two back is the slot before the old index: 3 becomes 4,
  // then 2.
  Undoindex = SInt16((Undoindex - 2 + 2 * slots()) % slots());
  Selectundoslot();
  ++Undocount;
}

void Doredo() {
  if (!Redoavailable()) return;
  // Redo only onto the image (and slice) whose step it is: the slot it would
  // bring back holds that image as it was after the step.
  SInt16 next = Nextundoindex();
  if (Undonotvalid(Undoindex) || Undonotvalid(next)) {
    Beep();
    return;
  }
  Undoindex = next;
  Selectundoslot();
  --Undocount;
  PicInfo* p = Info;
  if (p->ImageSize <= Undobufsize && p->PixelBase && Undobuf) {
    std::memcpy(p->PixelBase, Undobuf, size_t(p->ImageSize));
    p->Changes = true;
    Putbackcalibration(p, Undoslotcalibration(Undoindex));
  }
  Updatepicwindow();
  Sessionlog("Redo");
}

void Updateundorecsliceadd() { Undoindex = Undocount = Undototal = 0; }
void Updateundorecslicedel() { Undoindex = Undocount = Undototal = 0; }

Str31 Undostepname(SInt16 index) {
  if (!slotValid(index)) return Str31("No Op");
  return slotOwners[size_t(index)].Name;
}

void Updateundohistmenu() {
  MenuHandle m = Undohistoryh;
  if (!m) return;
  for (SInt16 n = CountMenuItems(m); n > Menu::UndoHistory::kItems; --n) DeleteMenuItem(m, n);
  SInt32 count = std::min<SInt32>({Undototal, slots() - 1, 100});
  // Adding Undocount finds the newest step: after 3 steps from slot 0 and one undo, Undoindex is
  // 2, and 2 - 1 + 1 is slot 2.
  SInt16 index = SInt16((Undoindex - 1 + slots() + Undocount) % slots());
  for (SInt32 i = 1; i <= count; ++i) {
    // The Menu Manager's AppendMenu interprets characters such as '(' and '/', so the real text is
    // set separately.
    AppendMenu(m, Str255("  ").pascal());
    Str255 text = Str255(std::to_string(i)) + "  " + Str255(Undostepname(index));
    SInt16 item = SInt16(i + Menu::UndoHistory::kItems);
    SetMenuItemText(m, item, text.pascal());
    if (Undonotvalid(index)) DisableMenuItem(m, item);
    else EnableMenuItem(m, item);
    index = SInt16((index - 1 + slots()) % slots());
  }
  // Step 1 is the newest: with 2 undone, U marks step 3 and R step 2.
  if (Undoavailable()) SetItemMark(m, SInt16(Undocount + Menu::UndoHistory::kItems + 1), 'U');
  if (Redoavailable()) SetItemMark(m, SInt16(Undocount + Menu::UndoHistory::kItems), 'R');
}

void Doundohistmenu(SInt16 item) {
  // Step e of the list stands at item kItems + e, after the resource's own
  // items; Redo All redoes as far as the list goes.
  const bool all = item == Menu::UndoHistory::RedoAll;
  const SInt32 e = all ? -1 : item - Menu::UndoHistory::kItems;
  if (!all && e < 1) return;
  if (e <= Undocount) {
    // The chosen step is included: with 3 undone, choosing step 2 redoes two and leaves 1 undone.
    for (SInt32 n = Undocount + 1 - e; n > 0 && Redoavailable(); --n) {
      SInt16 before = Undocount;
      Doredo();
      if (Undocount == before) break;  // refused
    }
  } else {
    for (SInt32 n = e - Undocount; n > 0 && Undoavailable(); --n) {
      SInt16 before = Undocount;
      Undohistorystep();
      if (Undocount == before) break;  // refused
    }
  }
}

SInt16 Getundoindexfrombuf() {
  if (!Multiundobuf || !Undobuf || Undobufsize <= 0) return 0;
  return SInt16((Undobuf - Multiundobuf) / Undobufsize);
}

void Multiundodiagnostics() {
  auto yes = [](bool b) { return Str255(b ? "TRUE" : "FALSE"); };
  Str255 t = Str255("UndoIndex = ") + Str255(std::to_string(Undoindex)) + "\r" + "UndoCount = " +
             Str255(std::to_string(Undocount)) + "\r" + "UndoTotal = " + Str255(std::to_string(Undototal)) + "\r" +
             "UndoAvail = " + yes(Undoavailable()) + "\r" + "RedoAvail = " + yes(Redoavailable());
  Showmessage(t);
}
