/*
 * Puts up the dialogs that choose files and folders for opening, importing, saving and exporting,
 * and the two option dialogs for import and export. The file dialogs fill in NavDialogOptions, run
 * a Navigation call, leave its result in Err and copy the reply out: one file or folder into the
 * caller's FSSpec, several into the shared Fspecarray with their number in Numfilesselected.
 * Pop-up choices travel through Saveaswhat, Exportaswhat and WhatToImport, so a dialog opens on
 * the last choice and the code that reads or writes the file finds it there. The Options buttons
 * of the import and export dialogs lead to the option dialogs and back to a fresh file dialog.
 */
#include "base/navservices.h"

#include <algorithm>
#include <string>

#include "base/filetypes.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numberfields.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "base/textservices.h"
#include "base/dialogs.h"
#include "fileio/export/export.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/importparams.h"
#include "measure/plotexport.h"
#include "platform/navigation/navigation.h"

namespace {

// The save pop-up in its order, with the format of each item. MCID files
// are File > Export's: they keep neither scale nor slices, and File > Open
// does not read them, so Save As does not offer them.
struct Saveitem {
  const char* name;
  SInt32 format;
};
// The order here is the order of the pop-up, so an item's number is its index plus 1. The format
// numbers follow another order: TIFF is item 2 but format 0.
constexpr Saveitem kSaveItems[] = {{" PICT", 1},       {" TIFF", 0},    {" QuickTime Movie", 2},
                                   {" PICT Stack", 3}, {" Palette", 4}, {" Outline", 5},
                                   {" Raw Pixel Data", 6}};

// A title left in Navservwintitle is used for one dialog and then cleared, so the next shows its
// own again. Call it once for a dialog, because a second call no longer finds the caller's title.
Str255 oneShotTitle(const char* own) {
  Str255 title = Navservwintitle.empty() ? Str255(own) : Navservwintitle;
  Navservwintitle = "";
  return title;
}

// Declared ahead because its callers come before its body. The default for modifiers stands here
// alone; C++ does not allow it to be repeated at the definition.
bool chooseinto(const NavDialogOptions& options, SInt32& count, SInt16* button, NavObjectFilterUPP filter,
                UInt32* modifiers = nullptr);

}  // namespace

SInt32 Saveformatofitem(SInt16 item) {
  // Items count from 1. An item outside the list gives 0, which is also the format of TIFF, so a
  // caller that must tell the two apart has to test the item first.
  return item >= 1 && item <= SInt16(std::size(kSaveItems)) ? kSaveItems[item - 1].format : 0;
}

SInt16 Saveitemofformat(SInt32 format) {
  for (size_t i = 0; i < std::size(kSaveItems); ++i)
    if (kSaveItems[i].format == format) return SInt16(i + 1);
  // An unknown format falls back to item 2, TIFF, in line with the 0 that Saveformatofitem gives
  // for an unknown item.
  return 2;
}

// Lets a suffix in the name override the format passed in: "scan.mov" with 4 (Palette) gives 2,
// QuickTime Movie. A name without a dot, or with an unlisted suffix, keeps the format.
SInt32 Saveformatofname(const Str255& name, SInt32 format) {
  const std::string_view n = name.view();
  if (n.find('.') == std::string_view::npos) return format;
  // The last suffix found wins, as the tests run in this order.
  SInt32 code = 0;
  // The search covers the whole name, not just its end, and minds upper and lower case. With two
  // suffixes the later test decides: "a.tif.mov" sets 2, then 8.
  if (n.find(".pic") != n.npos || n.find(".pct") != n.npos) code = 1;
  if (n.find(".tif") != n.npos) code = 2;
  // Code 4 has no case in the switch, so a text suffix keeps the format passed in, even when
  // ".tif" was found before it.
  if (n.find(".txt") != n.npos || n.find(".tex") != n.npos) code = 4;
  if (n.find(".mov") != n.npos || n.find(".mp4") != n.npos || n.find(".mkv") != n.npos || n.find(".avi") != n.npos)
    code = 8;
  switch (code) {
    case 1: return 1;
    case 2: return 0;
    case 8: return 2;
    default: return format;
  }
}

namespace {

// The open dialog's list with automatic translation: folders, and the files
// the program knows what to do with.
Boolean recognisedonly(const FSSpec* item, Boolean isFolder, void*) {
  // Folders pass without a type lookup, so the user can still walk through them with the filter
  // on.
  return isFolder || Filetyperecognised(Getfiletype(*item));
}

}  // namespace

bool Navservopenfiles(SInt32& count, UInt32* modifiers) {
  count = 0;
  // Cleared before the dialog, so that after Cancel no earlier selection is taken for a new one.
  Numfilesselected = 0;
  Openasstack = false;
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags = kNavAllowMultipleFiles | kNavAllowPreviews | kNavAllowStationery | kNavDontAddTranslateItems;
  options.windowTitle = oneShotTitle("Open Image Files");
  // Extra buttons are numbered from 1 in this order, and the test for 2 below depends on it. Those
  // marked true finish the dialog with the files chosen; compare "Options..." in the export
  // dialog, marked false, which comes back as a cancel.
  options.extraButtons = {{Str255("Open All"), true}, {Str255("Open as stack"), true}};
  SInt16 button = 0;
  const bool chosen = chooseinto(options, count, &button, NavServAutoTranslate ? &recognisedonly : nullptr, modifiers);
  // Read as soon as the dialog is over, to catch the key as the user held it while choosing.
  Capslockkeywasdown = Capslockkeydown();
  // button is still 0 after a cancel, so Openasstack cannot be left on by a dialog that chose
  // nothing.
  Openasstack = button == 2;
  return chosen && count > 0;
}

// The plain version of Navservopenfiles: the same path through chooseinto, but with no extra
// buttons, no filter, and no modifiers reported.
bool Navservchoosefiles(SInt32& count) {
  count = 0;
  Numfilesselected = 0;
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags = kNavAllowMultipleFiles | kNavDontAddTranslateItems;
  options.windowTitle = oneShotTitle("Choose Files");
  return chooseinto(options, count, nullptr, nullptr) && count > 0;
}

namespace {

// The files chosen in a multi-file dialog, into Fspecarray; button gets
// the button of the dialog's strip that chose them (0: none).
bool chooseinto(const NavDialogOptions& options, SInt32& count, SInt16* button, NavObjectFilterUPP filter,
                UInt32* modifiers) {
  NavReplyRecord reply;
  Err = NavGetFile(nullptr, &reply, &options, nullptr, nullptr, filter, nullptr, nullptr);
  // Set to 0 before the test, so a caller gets a defined value even when the dialog was cancelled.
  if (modifiers) *modifiers = 0;
  if (Err != noErr || !reply.validRecord) return false;
  if (modifiers) *modifiers = reply.modifiers;
  if (button) *button = NavReplyExtraButton(reply);
  const SInt32 chosen = NavReplyCount(reply);
  // Reply items count from 1, the array from 0. count must come in as 0, as both callers see to;
  // the limit keeps the writes inside Fspecarray.
  for (SInt32 i = 1; i <= chosen && count < kMaxSelectedFiles; ++i) {
    FSSpec s;
    if (NavReplyItem(reply, i, &s) != noErr) continue;  // an unreadable item is left out
    Fspecarray[count++] = s;
  }
  NavDisposeReply(&reply);
  // Compares the number chosen, not the number stored, so files skipped as unreadable do not set
  // off the message by themselves.
  if (chosen > kMaxSelectedFiles) {
    Messagestr = "Only the first ";
    Messagestr += Long2str(kMaxSelectedFiles);
    Messagestr += " of the ";
    Messagestr += Long2str(chosen);
    Messagestr += " files chosen are opened.";
    Putmessage(Messagestr);
  }
  Numfilesselected = count;
  return true;
}

}  // namespace

void Sortfspecarray(SInt32 count) {
  // A count outside the array's range is brought back into it, so the sort cannot run past the end
  // of Fspecarray.
  count = std::clamp<SInt32>(count, 0, kMaxSelectedFiles);
  // The sort asks whether a belongs before b; Needtoswap is asked the reverse, whether b followed
  // by a is the wrong order. Being stable, the sort leaves files that compare equal in the order
  // they were chosen.
  std::stable_sort(Fspecarray, Fspecarray + count, [](const FSSpec& a, const FSSpec& b) { return Needtoswap(b, a); });
}

bool Navservopentextfile(FSSpec& spec) {
  // Set first, so that each early return leaves the caller with Errorfspec and not with an older
  // file.
  spec = Errorfspec;
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags = kNavAllowPreviews | kNavAllowStationery | kNavDontAddTranslateItems;
  options.windowTitle = oneShotTitle("Open Text File");
  options.popupExtension = {Str255(" All Files"), Str255(" Text Files")};
  NavReplyRecord reply;
  Err = NavGetFile(nullptr, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr);
  Capslockkeywasdown = Capslockkeydown();
  if (Err != noErr || !reply.validRecord) return false;
  FSSpec s;
  // Read into a local: spec changes only when an item was really there and could be read.
  const bool ok = NavReplyCount(reply) >= 1 && NavReplyItem(reply, 1, &s) == noErr;
  NavDisposeReply(&reply);
  if (ok) spec = s;
  return ok;
}

bool Navservsavefile(const Str255& defaultName, OSType fileType, FSSpec& spec) {
  spec = Errorfspec;
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags = kNavAllowPreviews | kNavAllowStationery | kNavDontAddTranslateItems;
  options.windowTitle = oneShotTitle("Save Image File");
  options.savedFileName = defaultName;
  // Added in table order, so that the item number in the reply can be turned back by
  // Saveformatofitem.
  for (const Saveitem& item : kSaveItems) options.popupExtension.push_back(Str255(item.name));
  options.popupInitialItem = Saveitemofformat(Saveaswhat);
  NavReplyRecord reply;
  Err = NavPutFile(nullptr, &reply, &options, nullptr, fileType, Vireziz, nullptr);
  if (Err != noErr || !reply.validRecord || NavReplyCount(reply) < 1) return false;
  FSSpec chosen;
  if (NavReplyItem(reply, 1, &chosen) != noErr) return false;
  const SInt16 item = NavReplyPopupItem(reply);
  // The pop-up is applied first and the name second, so the suffix has the last word: PICT picked
  // with the name "scan.tif" is saved as 0, TIFF. Item 0 leaves the format as it was.
  if (item > 0) Saveaswhat = Saveformatofitem(item);
  Saveaswhat = Saveformatofname(Str255(chosen.name), Saveaswhat);
  NavDisposeReply(&reply);
  spec = chosen;
  return true;
}

namespace {

// The export pop-up in its order; the format of item i is i - 1.
constexpr const char* kExportItems[] = {" Raw Pixel Data", " MCID", " Text", " Look-Up Table",
                                        " Measurement Values", " Plot Values", " Histogram Values",
                                        " XY Coordinates"};

}  // namespace

SInt32 Exportformatofitem(SInt16 item) {
  // Outside the list it gives -1, not 0, because 0 is a real format here (Raw Pixel Data). Callers
  // take a negative answer as "leave Exportaswhat alone".
  return item >= 1 && item <= SInt16(std::size(kExportItems)) ? item - 1 : -1;
}

namespace {

// A name the program proposed (the image's title, "Untitled", or one that
// ends as a proposal does), which a new format may replace; a name the user
// made up stays. Too short a name to end like a proposal is the user's.
bool Proposedexportname(const Str255& name) {
  if (name.empty() || name == Info->Title || name.view() == "Untitled") return true;
  if (name.length() < 5) return false;
  // The endings stand in one run, and the last five characters of the name are looked up in it:
  // "Spine(Coords)" ends in "ords)", which is found, while "myscan" gives "yscan", which is not.
  static constexpr std::string_view kEndings = "(Text)Palette(Meas)(I-V)(Prof FFT)(Prof AC)(PlotVals)(Histogram)(Coords)";
  return kEndings.find(name.view().substr(name.length() - 5)) != std::string_view::npos;
}

// The format pop-up of the export dialog: the format follows at once, and
// so does a name the program proposed.
void Exportdialogevent(NavEventCallbackMessage message, NavCBRecPtr params, void*) {
  if (message != kNavCBPopupMenuSelect || !params) return;
  const SInt32 format = Exportformatofitem(params->popupItem);
  if (format < 0) return;
  // Set before Suggestedexportname is called, so that the name it proposes can suit the new
  // format. It stays set even if the typed name cannot be read.
  Exportaswhat = format;
  Str255 typed;
  if (NavCustomControl(params->context, kNavCtlGetEditFileName, &typed) != noErr) return;
  if (!Proposedexportname(typed)) return;
  Str255 name = Suggestedexportname();
  NavCustomControl(params->context, kNavCtlSetEditFileName, &name);
}

}  // namespace

bool Navservexportfile(const Str255& defaultName, OSType fileType, FSSpec& spec) {
  spec = Errorfspec;
  // Taken outside the loop: oneShotTitle clears the caller's title, and the dialog must still
  // carry it when it comes back after Options.
  const Str255 title = oneShotTitle("Export File");
  Str255 name = defaultName;
  for (;;) {
    NavDialogOptions options;
    NavGetDefaultDialogOptions(&options);
    options.dialogOptionFlags = kNavAllowPreviews | kNavAllowStationery | kNavDontAddTranslateItems;
    options.windowTitle = title;
    options.savedFileName = name;
    for (const char* item : kExportItems) options.popupExtension.push_back(Str255(item));
    // Formats 0 to 7 become items 1 to 8; a value outside that range is clamped, so the dialog
    // never opens on an item that is not there.
    options.popupInitialItem = SInt16(std::clamp<SInt32>(Exportaswhat, 0, 7) + 1);
    options.extraButtons = {{Str255("Options..."), false}};
    NavReplyRecord reply;
    Err = NavPutFile(nullptr, &reply, &options, Exportdialogevent, fileType, Vireziz, nullptr);
    // Options reaches this point as a cancel with extra button 1. A true Cancel lacks the button
    // and falls through to the return of false.
    if (Err == userCanceledErr && NavReplyExtraButton(reply) == 1) {
      // Options: the export options, then the dialog again as it was left.
      name = reply.saveFileName;
      Updatepicwindow();
      Exportoptions();
      Updatepicwindow();
      // The format needs no saving here: Exportdialogevent stored it in Exportaswhat when the
      // pop-up changed, and the next round starts from it.
      continue;
    }
    if (Err != noErr || !reply.validRecord || NavReplyCount(reply) < 1) return false;
    FSSpec chosen;
    if (NavReplyItem(reply, 1, &chosen) != noErr) return false;
    const SInt32 format = Exportformatofitem(NavReplyPopupItem(reply));
    if (format >= 0) Exportaswhat = format;
    NavDisposeReply(&reply);
    spec = chosen;
    return true;
  }
}

bool Navservchoosefolder(FSSpec& spec) {
  spec = Errorfspec;
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.windowTitle = oneShotTitle("Select Folder");
  NavReplyRecord reply;
  Err = NavChooseFolder(nullptr, &reply, &options, nullptr, nullptr, nullptr);
  // The item is read straight into spec, so a failure at any of the three tests must put
  // Errorfspec back.
  if (Err != noErr || !reply.validRecord || NavReplyItem(reply, 1, &spec) != noErr) {
    spec = Errorfspec;
    return false;
  }
  NavDisposeReply(&reply);
  return true;
}

namespace {

// The import pop-up in its order, with the kind each item sets (-1: leaves it).
struct Importitem {
  const char* name;
  SInt32 kind;
};
// The last entry has no name of its own; Navservimportfiles fills it in from ImportCustomMenuName
// each time it builds the pop-up.
constexpr Importitem kImportItems[] = {{" All Files", -1},   {" TIFF Images", kImportTiff},
                                       {" Text Files", kImportText}, {" DICOM Images", kImportDicom},
                                       {" MCID Images", kImportMcid}, {" Look-Up Tables", kImportLut},
                                       {"", kImportCustom}};

// Item numbers in dialog 110; they must agree with its layout. Importoptions hides and shows
// kImpMinLabel to kImpMax in one loop, so those four must stay consecutive.
enum : SInt16 {
  kImpInvert = 6,
  kImpSwap = 7,
  kImpCalibrate = 8,
  kImpWidth = 14,
  kImpHeight = 15,
  kImpOffset = 16,
  kImpSlices = 17,
  kImpFixed = 18,
  kImpMinLabel = 19,
  kImpMaxLabel = 20,
  kImpMin = 21,
  kImpMax = 22,
  kImpDepth8 = 23,
  kImpDepth16u = 24,
  kImpDepth16s = 25,
  kImpName = 26,
  kImpHelp = 29,
};

}  // namespace

bool Navservimportfiles(SInt32& count) {
  count = 0;
  Numfilesselected = 0;
  Importasstack = false;
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags = kNavAllowMultipleFiles | kNavAllowPreviews | kNavAllowStationery | kNavDontAddTranslateItems;
  options.windowTitle = oneShotTitle("Import Image Files");
  SInt16 initial = 1;
  for (size_t i = 0; i < std::size(kImportItems); ++i) {
    Str255 name(kImportItems[i].name);
    if (kImportItems[i].kind == kImportCustom) {
      name = " ";
      name += ImportCustomMenuName.empty() ? Str255("Custom") : ImportCustomMenuName;
    }
    options.popupExtension.push_back(name);
    // A kind that matches no entry leaves the pop-up on item 1, All Files.
    if (kImportItems[i].kind == WhatToImport && i > 0) initial = SInt16(i + 1);
  }
  options.popupInitialItem = initial;
  options.extraButtons = {{Str255("Options..."), false}, {Str255("Import All"), true}, {Str255("Import as Stack"), true}};
  NavReplyRecord reply;
  Err = NavGetFile(nullptr, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr);
  Capslockkeywasdown = Capslockkeydown();
  if (Err == userCanceledErr && NavReplyExtraButton(reply) == 1) {
    // Options: the import options, then the dialog again for the custom kind.
    Updatepicwindow();
    Importoptions();
    Updatepicwindow();
    // Makes the dialog that follows open on the custom entry, whose settings were just offered for
    // change.
    WhatToImport = kImportCustom;
    // The new call clears count and the selection again, and its answer is the final one.
    return Navservimportfiles(count);
  }
  if (Err != noErr || !reply.validRecord) return false;
  Importasstack = NavReplyExtraButton(reply) == 3;
  const SInt16 item = NavReplyPopupItem(reply);
  // All Files has kind -1 and so leaves WhatToImport as it was before the dialog.
  if (item >= 1 && item <= SInt16(std::size(kImportItems)) && kImportItems[item - 1].kind >= 0)
    WhatToImport = kImportItems[item - 1].kind;
  const SInt32 chosen = NavReplyCount(reply);
  // The same limit as in chooseinto: files past kMaxSelectedFiles are not stored, and unreadable
  // ones take up no place.
  for (SInt32 i = 1; i <= chosen && count < kMaxSelectedFiles; ++i) {
    FSSpec s;
    if (NavReplyItem(reply, i, &s) != noErr) continue;
    Fspecarray[count++] = s;
  }
  NavDisposeReply(&reply);
  Numfilesselected = count;
  return count > 0;
}

void Importoptions() {
  Displaydialog(110);
  DialogPtr d = Dlogref;
  if (!d) return;
  // The switches below change the live settings at once, so Cancel needs this copy to go back to.
  // The menu name is copied separately.
  const Importcontext kept = Importsettings;
  const Str255 keptName = ImportCustomMenuName;
  const SInt16 decimals = WhatToImport == kImportText ? 2 : 0;
  // The three depth buttons are set together from one value, so just one of them is ever lit.
  auto showDepth = [&]() {
    Setdialogcontrol(kImpDepth8, ImportCustomDepth == kDepth8);
    Setdialogcontrol(kImpDepth16u, ImportCustomDepth == kDepth16Unsigned);
    Setdialogcontrol(kImpDepth16s, ImportCustomDepth == kDepth16Signed);
  };
  Setdialogcontrol(kImpInvert, ImportInvert);
  Setdialogcontrol(kImpSwap, ImportSwapBytes);
  Setdialogcontrol(kImpCalibrate, ImportCalibrate);
  Setdialognum(kImpWidth, ImportCustomWidth);
  Setdialognum(kImpHeight, ImportCustomHeight);
  // No slices (a macro's count) reads one.
  Setdialognum(kImpSlices, std::max<SInt32>(Importcustomslices, 1));
  Setdialognum(kImpOffset, ImportCustomOffset);
  // The geometry is taken as typed or not at all: OK names the entry that
  // is no number in its range, and the dialog stays open for mending. The
  // ranges are those of an image the import can make: 8-bit rows are read
  // as an image file's are, one pixel narrower than the widest window.
  auto sizeRules = [&]() {
    // Depends on the depth at the time of the call, which is why sizeRules runs again whenever a
    // depth button is clicked.
    const SInt32 most = ImportCustomDepth == kDepth8 ? MaxPicWidth - 1 : MaxPicWidth;
    Namednumberfield(d, kImpWidth, "the width in pixels", 2, most, true);
    Namednumberfield(d, kImpHeight, "the height in rows", 2, std::min(most, MaxPicHeight), true);
  };
  sizeRules();
  Namednumberfield(d, kImpOffset, "the offset in bytes", 0, 2147483647.0, true);
  Namednumberfield(d, kImpSlices, "the number of slices", 1, 16384, true);
  Namednumberfield(d, kImpMin, "the fixed scale's minimum", -3.4e38, 3.4e38);
  Namednumberfield(d, kImpMax, "the fixed scale's maximum", -3.4e38, 3.4e38);
  // The control says "fixed" while the setting says "automatic", so it shows the opposite of
  // ImportAutoScale.
  Setdialogcontrol(kImpFixed, !ImportAutoScale);
  Setdreal(d, kImpMin, ImportMin, decimals);
  Setdreal(d, kImpMax, ImportMax, decimals);
  showDepth();
  Setdialogtext(kImpName, ImportCustomMenuName);
  SelectDialogItemText(d, kImpWidth, 0, 32767);
  do {
    // Done before each event, so a switch of scale in the last round shows or hides the bounds and
    // their labels straight away.
    for (SInt16 i = kImpMinLabel; i <= kImpMax; ++i) {
      if (ImportAutoScale) HideDialogItem(d, i);
      else ShowDialogItem(d, i);
    }
    ModalDialog(nullptr, &Itemhit);
    switch (Itemhit) {
      case kImpInvert:
        ImportInvert = !ImportInvert;
        Setdialogcontrol(kImpInvert, ImportInvert);
        break;
      case kImpSwap:
        ImportSwapBytes = !ImportSwapBytes;
        Setdialogcontrol(kImpSwap, ImportSwapBytes);
        // Byte order, calibration and depth make the import a custom one; inverting or changing
        // the scale leaves the kind alone.
        WhatToImport = kImportCustom;
        break;
      case kImpCalibrate:
        ImportCalibrate = !ImportCalibrate;
        Setdialogcontrol(kImpCalibrate, ImportCalibrate);
        WhatToImport = kImportCustom;
        break;
      case kImpFixed:
        ImportAutoScale = !ImportAutoScale;
        Setdialogcontrol(kImpFixed, !ImportAutoScale);
        break;
      case kImpMin:
      case kImpMax:
        // Typing a bound chooses the fixed scale; the bound is read at OK.
        ImportAutoScale = false;
        Setdialogcontrol(kImpFixed, true);
        break;
      case kImpDepth8:
      case kImpDepth16u:
      case kImpDepth16s:
        ImportCustomDepth = Itemhit == kImpDepth8 ? kDepth8 : Itemhit == kImpDepth16u ? kDepth16Unsigned : kDepth16Signed;
        showDepth();
        sizeRules();
        WhatToImport = kImportCustom;
        break;
      // Stored as it is typed, not at OK; keptName undoes it on Cancel.
      case kImpName: ImportCustomMenuName = Getdialogtext(kImpName); break;
      case kImpHelp: Dohelpbutton(); break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  if (Itemhit == 1) {
    // OK came only with every shown field in its range; a bound hidden
    // with the fixed scale is kept when it holds a number.
    ImportCustomWidth = Getdnum(d, kImpWidth);
    ImportCustomHeight = Getdnum(d, kImpHeight);
    ImportCustomOffset = Getdnum(d, kImpOffset);
    Importcustomslices = Getdnum(d, kImpSlices);
    double v = 0;
    // A field that holds no number leaves the old bound in place; v is used only when the reading
    // succeeded.
    if (Readtypednumber(Getdstring(d, kImpMin), v)) ImportMin = v;
    if (Readtypednumber(Getdstring(d, kImpMax), v)) ImportMax = v;
  } else {
    // WhatToImport is carried across the restore, so a switch to the custom kind made in this
    // dialog outlasts Cancel.
    const SInt32 what = WhatToImport;
    Importsettings = kept;
    ImportCustomMenuName = keptName;
    WhatToImport = what;
  }
  Dismissdialog();
}

namespace {

// Item numbers in dialog 105, which must agree with its layout.
enum : SInt16 {
  kExHeader = 6,
  kExTitles = 7,
  kExBlank = 8,
  kExFixed = 9,
  kExPrec = 10,
  kExTabs = 11,
  kExHelp = 16,
};

}  // namespace

void Exportoptions() {
  Displaydialog(105);
  DialogPtr d = Dlogref;
  if (!d) return;
  // The dialog works on the live settings, so their values on entry are kept for Cancel; OK then
  // has nothing left to store.
  const bool header = ExShowHeader, titles = ExShowColTitles, blank = ExBlankLine, fixed = ExFixedPrec,
             tabs = ExTabColumns;
  const SInt16 prec = ExPrec;
  // Written once before the loop, unlike the switches: filling it in on each round would overwrite
  // what the user is typing.
  Setdialognum(kExPrec, ExPrec);
  do {
    Setdialogcontrol(kExHeader, ExShowHeader);
    Setdialogcontrol(kExTitles, ExShowColTitles);
    Setdialogcontrol(kExBlank, ExBlankLine);
    Setdialogcontrol(kExFixed, ExFixedPrec);
    Setdialogcontrol(kExTabs, ExTabColumns);
    // The number of decimals matters only with fixed precision, so its field comes and goes with
    // that switch.
    if (ExFixedPrec) ShowDialogItem(d, kExPrec);
    else HideDialogItem(d, kExPrec);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case kExHeader: ExShowHeader = !ExShowHeader; break;
      case kExTitles: ExShowColTitles = !ExShowColTitles; break;
      case kExBlank: ExBlankLine = !ExBlankLine; break;
      case kExFixed: ExFixedPrec = !ExFixedPrec; break;
      case kExTabs: ExTabColumns = !ExTabColumns; break;
      case kExPrec: {
        const SInt32 v = Getdialognum();
        // Clamped while still 32 bits wide, so a large entry cannot wrap in the narrower type:
        // 70000 becomes 12, not 4464.
        ExPrec = SInt16(std::clamp<SInt32>(v, 0, 12));
        // The field is rewritten only when the value was out of range: 20 turns into 12 on screen,
        // while 5 is left as typed.
        if (ExPrec != v) Setdialognum(kExPrec, ExPrec);
        break;
      }
      case kExHelp: Dohelpbutton(); break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  // Cancel takes back what was changed in the dialog.
  if (Itemhit == 2) {
    ExShowHeader = header;
    ExShowColTitles = titles;
    ExBlankLine = blank;
    ExFixedPrec = fixed;
    ExTabColumns = tabs;
    ExPrec = prec;
  }
  Dismissdialog();
}
