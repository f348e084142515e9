/*
 * Changes the colour table of the image in Info, from palette resources, the system table, a
 * computed spectrum or a text window, and saves palettes as resources. A table can be known by
 * menu command, by table id (ColorTableID) and by resource number; kTables and the offset 1375
 * convert between them. Switchcolortables is the way in for commands: it loads the table, records
 * its id if the load worked and refreshes the display on request. Tables that arrive as 16-bit
 * colours go into CTable first, and Setuppseudocolor then derives the 8-bit Lut arrays from them.
 * Tabthroughcts steps through the ids by the same route.
 */
#include "display/colortables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "base/textwindowindex.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/palettefiles.h"
#include "display/selection.h"
#include "display/undo.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/textutils.h"
#include "shell/menubar.h"

namespace {

// The Colour Tables menu: command (item), table id, name, palette resource (0: computed).
struct Tableentry {
  SInt16 command, id;
  const char* name;
  SInt16 resource;
};
// Ids 1 and 9 have resource 0 and their own branches in Switchcolortables. The other entries are
// loaded by resource number, so another computed table would need a branch of its own there.
constexpr Tableentry kTables[] = {
    {Menu::ColorTables::System, 1, "System", 0},           {Menu::ColorTables::Colors20, 2, "20 Colors", 1001},       {Menu::ColorTables::Colors32, 3, "32 Colors", 1002},
    {Menu::ColorTables::Rainbow, 4, "Rainbow", 1003},       {Menu::ColorTables::Fire1, 5, "Fire-1", 1004},          {Menu::ColorTables::Fire2, 6, "Fire-2", 1005},
    {Menu::ColorTables::Ice, 7, "Ice", 1006},           {Menu::ColorTables::Grays8, 8, "8 Grays", 1007},         {Menu::ColorTables::Spectrum, 9, "Spectrum", 0},
    {Menu::ColorTables::Red, 10, "Red", 1200},         {Menu::ColorTables::Green, 11, "Green", 1201},         {Menu::ColorTables::Blue, 12, "Blue", 1202},
    {Menu::ColorTables::RedGreen, 13, "Red-Green", 1210},   {Menu::ColorTables::GreenBlue, 14, "Green-Blue", 1211},    {Menu::ColorTables::BlueRed, 15, "Blue-Red", 1212},
    {Menu::ColorTables::RedGreenBlue, 16, "Red-Green-Blue", 1220}, {Menu::ColorTables::RedMagBlue, 17, "Red-Mag-Blue", 1221}, {Menu::ColorTables::RedYellGreen, 18, "Red-Yell-Green", 1222},
    {Menu::ColorTables::Gold, 19, "Gold", 1230},        {Menu::ColorTables::GoldRed, 20, "Gold-Red", 1231},      {Menu::ColorTables::Pastel, 21, "Pastel", 1233},
    {Menu::ColorTables::Mandelbrot, 22, "Mandelbrot", 1234},  {Menu::ColorTables::BGR180, 23, "B-G-R 180\xA1", 1510}, {Menu::ColorTables::BGR255, 24, "B-G-R 255", 1530},
};
// The 26 dictionary commands double as palette resource ids. Less 1375 they give the table ids
// that follow kTables: 1400 is id 25 and 1425 is id 50.
constexpr SInt16 kDictFirst = 1400, kDictLast = 1425;
constexpr SInt16 kTextTableCommand = Menu::ColorTables::LoadFromTextWindow, kSaveTableCommand = Menu::ColorTables::SaveColorTable;
constexpr OSErr kLockedFile = -61;

const Tableentry* byCommand(SInt16 command) {
  for (const auto& t : kTables)
    if (t.command == command) return &t;
  return nullptr;
}

// Looks in the user's palettes first, then in the application's.
Handle getPalette(SInt16 id) {
  // Get1Resource searches the current resource file alone, so the palette file is made current for
  // the call and the former file restored. GetResource then searches the whole chain of open
  // files.
  Handle h = nullptr;
  if (Palettefile > 0) {
    const SInt16 keep = CurResFile();
    UseResFile(Palettefile);
    h = Get1Resource(kCpalType, id);
    UseResFile(keep);
  }
  return h ? h : GetResource(kCpalType, id);
}

// Three whole numbers separated by single spaces, each limited to 0..255.
bool readTriple(const Str255& line, UInt8& r, UInt8& g, UInt8& b) {
  // strtol also skips repeated spaces and tabs. The outputs are written after all three numbers
  // have been read, so a bad line leaves them untouched. "300 -5 12" gives 255, 0, 12.
  const std::string s = line.str();
  const char* p = s.c_str();
  long v[3];
  for (long& x : v) {
    char* end = nullptr;
    x = std::strtol(p, &end, 10);
    if (end == p) return false;
    p = end;
  }
  r = UInt8(std::clamp(v[0], 0L, 255L));
  g = UInt8(std::clamp(v[1], 0L, 255L));
  b = UInt8(std::clamp(v[2], 0L, 255L));
  return true;
}

}  // namespace

// Does nothing if the file is already open. When it cannot be opened, Palettefile does not become
// positive, and the tests for > 0 elsewhere then pass over the user's file.
void Openpalettefile() {
  if (Palettefile > 0) return;
  SInt16 vRef;
  SInt32 dirID;
  if (FindFolder(kOnSystemDisk, kPreferencesFolderType, true, &vRef, &dirID) != noErr) return;
  FSSpec spec;
  const OSErr e = FSMakeFSSpec(vRef, dirID, Str255("Orvane Palettes"), &spec);
  // With fnfErr the spec is still filled in and can be used to create the file.
  if (e == fnfErr) FSpCreateResFile(&spec, FOUR_CHAR("Orvn"), FOUR_CHAR("rsrc"), 0);
  else if (e != noErr) return;
  // Opening a resource file makes it the current one, so the earlier file is remembered and put
  // back.
  const SInt16 keep = CurResFile();
  Palettefile = FSpOpenResFile(&spec, 3);
  UseResFile(keep);
}

// Finds the item's index in kDictionaryitems; index 3 gives command 1403. 0 means the item is no
// dictionary entry.
SInt16 Dictionarycommandof(SInt16 item) {
  for (SInt16 n = 0; n < kDictionarytables; ++n)
    if (kDictionaryitems[n] == item) return SInt16(kDictFirst + n);
  return 0;
}

// The reverse of the ids stored by Switchcolortables: 30 gives command 1405. Id 0, the greyscale,
// has no command and returns 0.
SInt16 Getcolortableitem(SInt16 tableID) {
  for (const auto& t : kTables)
    if (t.id == tableID) return t.command;
  if (tableID >= 25 && tableID <= 50) return SInt16(tableID + 1375);
  return 0;
}

bool Iscolortablecommand(SInt16 command) {
  return byCommand(command) || command == kTextTableCommand || command == kSaveTableCommand ||
         (command >= kDictFirst && command <= kDictLast);
}

// Dictionary ids (25 to 50) have no name here and give an empty string.
Str255 Colortablename(SInt16 tableID) {
  for (const auto& t : kTables)
    if (t.id == tableID) return Str255(t.name);
  return Str255();
}

// withUndo governs both the undo copy and the redrawing, so a caller passing false has to refresh
// the display itself. False comes back for an unknown command or a table that did not load; the
// text window and save commands return true whatever their outcome.
bool Switchcolortables(SInt16 command, bool withUndo) {
  PicInfo* p = Info;
  if (command >= kDictFirst && OptionKeyWasDown) {
    // Option: the current palette is saved as that dictionary entry.
    Colortableid = command;
    Str255 item;
    if (Dictmenuh && command <= kDictLast) GetMenuItemText(Dictmenuh, kDictionaryitems[command - kDictFirst], item);
    // The item's text loses its first 6 characters for commands up to 1409 and 5 for later ones. A
    // text no longer than that gives an empty name.
    const int drop = command <= 1409 ? 6 : 5;
    Ctresname = item.length() > drop ? Str255(item.str().substr(size_t(drop)).c_str()) : Str255();
    Savecpalresource();
    return true;
  }
  if (!Iscolortablecommand(command)) return false;
  // Null for dictionary, text window and save commands, so the branches for those must stay ahead
  // of the ones that read t->id.
  const Tableentry* t = byCommand(command);
  const bool dictionary = command >= kDictFirst && command <= kDictLast;
  Disabledensityslice();
  if (withUndo) Setuplutundo();
  bool loaded = true;
  if (dictionary) {
    // A table id is kept only for a table that was loaded, so later choices and Apply LUT find it again.
    loaded = Loadcpalresource(command);
    if (loaded) p->ColorTableID = command - 1375;
  } else if (command == kTextTableCommand) {
    Loadtextcolortable();
  } else if (command == kSaveTableCommand) {
    Savecpalresource();
  } else if (t->id == 1) {
    CTabHandle ct = GetCTable(8);
    loaded = ct != nullptr;
    if (ct) {
      // Loadcolortable copies the entries, so the table can be disposed of straight away.
      Loadcolortable(ct);
      DisposeCTable(ct);
      p->ColorTableID = 1;
    }
  } else if (t->id == 9) {
    // Control, Option and Shift together save the current palette instead of making the spectrum.
    if (Controlkeydown() && Optionkeydown() && Shiftkeydown()) {
      Savecpalresource();
    } else {
      Makespectrumtable();
      p->ColorTableID = 9;
    }
  } else {
    loaded = Loadcpalresource(t->resource);
    if (loaded) {
      p->ColorTableID = t->id;
      if (t->id == 23 || t->id == 24) p->FillColor1 = p->FillColor2 = Blackrgb;  // the B-G-R tables
    }
  }
  // Replaces the mode 4 that Loadcolortable and Makespectrumtable set, so it has to come after the
  // loading.
  p->LutMode = 0;
  if (withUndo) {
    Updatelut();
    Updatemap();
  }
  Updatetools();
  return loaded;
}

// Rebuilds the Lut arrays from CTable, which must be filled beforehand and is not changed. CTable
// holds 16-bit components and the high byte is kept: 0x80FF becomes 0x80.
void Setuppseudocolor() {
  PicInfo* p = Info;
  Disabledensityslice();
  p->Thresholding = false;
  for (int i = 0; i < 256; ++i) {
    p->RedLut[i] = UInt8(p->CTable[i].rgb.red >> 8);
    p->GreenLut[i] = UInt8(p->CTable[i].rgb.green >> 8);
    p->BlueLut[i] = UInt8(p->CTable[i].rgb.blue >> 8);
  }
  // With Option held, the ends keep the table's own colours.
  if (!OptionKeyWasDown) {
    // Screen entries 0 and 255 are always white and black: the ends repeat their neighbours.
    p->RedLut[0] = p->RedLut[1], p->GreenLut[0] = p->GreenLut[1], p->BlueLut[0] = p->BlueLut[1];
    p->RedLut[255] = p->RedLut[254], p->GreenLut[255] = p->GreenLut[254], p->BlueLut[255] = p->BlueLut[254];
  }
  p->InvertedColorTable = false;
  p->NColors = 256;
  p->LutStart = 0;
  p->LutEnd = 255;
  // Entries 1 and 254 are the outermost ones not reserved for white and black.
  p->FillColor1 = p->CTable[1].rgb;
  p->FillColor2 = p->CTable[254].rgb;
}

// ctSize is the number of entries less one, so 255 stands for a full table of 256; a smaller or
// missing table is ignored. The entries are copied and the caller still owns the table.
void Loadcolortable(CTabHandle table) {
  if (!table || !*table || (*table)->ctSize < 255) return;
  PicInfo* p = Info;
  Loadlut((*table)->ctTable);
  std::copy((*table)->ctTable, (*table)->ctTable + 256, p->CTable);
  p->LutMode = 4;
  p->IdentityFunction = false;
  Setuppseudocolor();
}

// Id 8 falls back on the system's 8-bit table and id 999 on the colour resource read by
// Loadcolrresource. A table that is too short is released before the fallback.
bool Loadclutresource(SInt16 id) {
  Disabledensityslice();
  CTabHandle t = GetResourceCTable(id);
  if (!t && id == 8) t = GetCTable(8);
  if (!t || !*t || (*t)->ctSize < 255) {
    if (t) DisposeCTable(t);
    return id == 999 && Loadcolrresource();
  }
  Loadcolortable(t);
  DisposeCTable(t);
  return true;
}

bool Loadcolrresource() {
  Handle h = GetResource(kColrType, 999);
  if (!h || !*h) return false;
  bool ok = false;
  // The expected size is 2 leading bytes, which are skipped, plus 256 entries of 6 bytes: 2 + 1536
  // = 1538. Another size is refused, which keeps the reads below inside the block.
  if (GetHandleSize(h) == 1538) {
    const UInt8* d = reinterpret_cast<const UInt8*>(*h) + 2;
    PicInfo* p = Info;
    // In the machine's own (little-endian) order.
    auto u16 = [&](size_t at) { return UInt16(d[at] | (d[at + 1] << 8)); };
    for (size_t i = 0; i < 256; ++i) p->CTable[i].rgb = RGBColor{u16(6 * i), u16(6 * i + 2), u16(6 * i + 4)};
    Loadlut(p->CTable);
    p->LutMode = 4;
    Setuppseudocolor();
    p->IdentityFunction = false;
    ok = true;
  }
  ReleaseResource(h);
  return ok;
}

// The resource is decoded into a local palette, and the image's colours change only if that
// succeeds. A missing, foreign or damaged palette beeps and returns false, which Tabthroughcts
// uses to step on.
bool Loadcpalresource(SInt16 id) {
  Handle h = getPalette(id);
  if (!h || !*h) {
    Beep();
    return false;
  }
  Palette pal;
  // The size is held at 0 or above, since a negative one would turn into a huge size_t.
  const Paletteread r =
      Readicolpalette(reinterpret_cast<const UInt8*>(*h), size_t(std::max<Size>(GetHandleSize(h), 0)), true, pal);
  bool ok = false;
  if (r == Paletteread::notIcol) {
    Showmessage(Str255("Resource ID = ") + Long2str(id) + "\rPalette ID <> ICOL");
    Beep();
  } else if (r == Paletteread::damaged) {
    Showmessage(Str255("Resource ID = ") + Long2str(id) + "\rThe palette is damaged.");
    Beep();
  } else {
    Setpalette(pal);
    ok = true;
  }
  ReleaseResource(h);
  return ok;
}

// The dialog starts with Colortableid and Ctresname, so a caller that wants to propose an id or
// name sets them first, as the Option branch of Switchcolortables does. Item 7 is the id, item 8
// the name, and item 2 cancels.
void Savecpalresource() {
  PicInfo* p = Info;
  DialogPtr d = Getgreydialog(kSaveColorTableDialog);
  if (!d) return;
  Setnmdlognum(d, 7, Colortableid);
  Setnmdlogtext(d, 8, Ctresname);
  do {
    ModalDialog(Filterproc, &Itemhit);
  } while (Itemhit != 1 && Itemhit != 2);
  // Both fields are read before the dialog is disposed of. The name is therefore kept in Ctresname
  // even after a cancel.
  SInt32 typed = 0;
  StringToNum(Getnmdlogstr(d, 7), typed);
  Ctresname = Getnmdlogstr(d, 8);
  DisposeDialog(d);
  if (Itemhit == 2) return;
  // Checked before the narrowing to 16 bits, where 70000 would wrap round to 4464 and name a
  // different resource.
  if (typed < -32768 || typed > 32767) {
    Putmessage("The resource id must be a number from -32768 to 32767.");
    return;
  }
  const SInt16 id = SInt16(typed);
  const SInt16 keep = CurResFile();
  // The resource calls below act on the current file: the user's palette file if it is open,
  // otherwise the file that was current already.
  if (Palettefile > 0) UseResFile(Palettefile);
  if (Handle old = Get1Resource(kCpalType, id)) {
    // Without the removal two resources would share one id. RemoveResource detaches the handle
    // from the file, so it then has to be released here.
    RemoveResource(old);
    if (ResError() == noErr) DisposeHandle(old);
  }
  const std::vector<UInt8> bytes = Writeicolpalette(true);
  Handle h = nullptr;
  PtrToHand(bytes.data(), &h, Size(bytes.size()));
  OSErr e = h ? noErr : memFullErr;
  if (h) {
    AddResource(h, kCpalType, id, Ctresname);
    e = ResError();
    if (e == kLockedFile) {
      Putmessage("The colour table could not be saved as the Orvane application is locked.");
    } else if (e == noErr) {
      WriteResource(h);
      UpdateResFile(CurResFile());
      e = ResError();
      if (e != noErr) {
        Showmessage(Str255("ResError = ") + Long2str(e));
        Beep();
      }
    }
    if (e != noErr) DisposeHandle(h);
  }
  UseResFile(keep);
  // Only a dictionary entry is a table that can be chosen again by its id.
  if (e == noErr) p->ColorTableID = (id >= kDictFirst && id <= kDictLast) ? id - 1375 : 0;
}

// Expects a heading "Color Table n", a line of column names, then one line of red, green and blue
// per entry, from 254 down to 1. The values go straight into the Lut arrays, not into CTable.
void Loadtextcolortable() {
  if (!TextInfo) return;
  Resetgetstr();
  Str255 line = Getstrfromwindow();
  if (line.view() == "<< Not a text window >>") {
    Putmessage("The front window is not a text window.");
    return;
  }
  Disabledensityslice();
  // Used when the heading has no number. Being above 98, it also switches off the copied entries
  // in the loop below.
  SInt32 n = 600;
  if (line.length() >= 12 && line.view().substr(0, 12) == "Color Table ") {
    const std::string rest = line.str().substr(12);
    char* end = nullptr;
    const long v = std::strtol(rest.c_str(), &end, 10);
    if (end != rest.c_str()) n = SInt32(std::clamp(v, -100000L, 100000L));
  }
  // n = 12 gives 1412. The limits keep an extreme number within 16 bits, so 100000 gives 32767.
  Colortableid = SInt16(std::clamp<SInt32>(1400 + n, -32768, 32767));
  Getstrfromwindow();  // the second line names the columns
  PicInfo* p = Info;
  p->LutMode = 0;
  // Cleared first, so entries that the text does not reach, or whose line cannot be read, end up
  // as 0.
  std::fill(p->RedLut, p->RedLut + 256, 0);
  std::fill(p->GreenLut, p->GreenLut + 256, 0);
  std::fill(p->BlueLut, p->BlueLut + 256, 0);
  for (int entry = 254; entry >= 1; --entry) {
    // For n up to 98 the 14 multiples of 18 (252, 234, down to 18) have no line in the text and
    // repeat the entry above, leaving 240 lines to read. This relies on the loop running
    // downwards: entry 253 is filled before 252 copies it.
    if (n <= 98 && entry % 18 == 0) {
      p->RedLut[entry] = p->RedLut[entry + 1];
      p->GreenLut[entry] = p->GreenLut[entry + 1];
      p->BlueLut[entry] = p->BlueLut[entry + 1];
      continue;
    }
    line = Getstrfromwindow();
    if (line.view() == "<< End of text >>") {
      Putmessage(Str255("Only ") + Long2str(254 - entry) + " colour table entries are defined in this text window.");
      return;
    }
    readTriple(line, p->RedLut[entry], p->GreenLut[entry], p->BlueLut[entry]);
  }
}

void Makespectrumtable() {
  PicInfo* p = Info;
  for (int i = 0; i < 256; ++i) {
    // Spreads the hue over the circle at full saturation and value. Entry 128 gets 32768, half way
    // round, and entry 255 gets 65280, which still fits in 16 bits.
    HSVColor hsv{UInt16(i * 256), 65535, 65535};
    HSV2RGB(&hsv, &p->CTable[i].rgb);
  }
  p->LutMode = 4;
  p->IdentityFunction = false;
  Setuppseudocolor();
}

// Ids above 24 are shown by their dictionary index: 30 becomes DI CT 5.
Str255 Tabmessage(SInt16 id) {
  Str255 m = Str255("LUT \xD0> CT") + Realtostring(id, 2, 0);
  if (id <= 24) m += Str255("  ") + Colortablename(id);
  else m += Str255("  = DI CT") + Realtostring(id - 25, 2, 0);
  return m;
}

// Works only with Caps Lock down and an image open; Shift reverses the direction. The ids form a
// ring from 0 to 50, in which 0 is the greyscale.
void Tabthroughcts() {
  if (!Capslockkeydown() || Info == NoInfo) return;
  const bool back = Shiftkeydown();
  SInt32 id = Info->ColorTableID;
  // A dictionary entry that is missing beeps and is stepped over.
  for (int tries = 0; tries <= 51; ++tries) {
    if (back) id = id == 0 ? 50 : id - 1;
    else id = id >= 50 ? 0 : id + 1;
    // Brings a stored id from outside the ring back into it: 70 going backwards becomes 69 and
    // then 50.
    id = std::clamp<SInt32>(id, 0, 50);
    if (id == 0) {
      Resetgraymap();
      Showmessage("LUT -> Greyscale");
      return;
    }
    if (!Switchcolortables(Getcolortableitem(SInt16(id)), true)) continue;
    Showmessage(Tabmessage(SInt16(id)));
    return;
  }
}
