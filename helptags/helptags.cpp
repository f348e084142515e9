/*
 * Attaches help tags to menu items and dialog items through the Carbon Help Manager, taking the
 * texts from constant tables. Setupmenuhelptags sets the display state and delay, then walks the
 * menus in a fixed order; Setupdloghelptags looks a dialog up by ID and installs its rows. Both
 * paths convert the text from UTF-8 to Mac Roman, expand item ranges and end in one setter call
 * per item. The setters wrap the text by hand when not on Mac OS X and leave the result in the
 * shared Stat. The menus or the dialog must exist before their tags are installed.
 */
#include "helptags/helptags.h"

#include <string>

#include "base/dialogs.h"
#include "base/messages.h"
#include "base/strings.h"
#include "helptags/dialogtexts.h"
#include "helptags/menutexts.h"
#include "shell/menubar.h"
#include "shell/specialmenus.h"

using namespace helptags;

namespace {

constexpr SInt16 kLineWidth = 60;
// A space before this position is not used as a break, so a line is not cut very short: if the
// sole space in the first 60 characters is at 20, the cut falls at 60.
constexpr SInt16 kLowestBreak = 24;
constexpr SInt32 kTagDelayMs = 2000;

// Used for menu tags alone: an invalid menu or a rejected parameter is let through quietly,
// whereas dialog items report any status but noErr.
bool passes(OSStatus s) { return s == noErr || s == errInvalidMenuRef || s == paramErr; }

// Overwrites the shared Messagestr, so a text still needed from it must be taken before a tag is
// set.
void report(OSStatus status, const Str255& text) {
  Messagestr = Helptagerrormessage(status, text);
  Putmessage(Messagestr);
}

HMHelpContent pstr(const Str255& text) {
  HMHelpContent c;
  c.contentType = kHMPascalStrContent;
  c.tagString = text;
  return c;
}

// When a menu's tags are installed.
enum class When { Always, MenuExists, LeedMenuOn };

// Holds the address of the menu variable, not its value, so the handle is read when the tags are
// installed and may be assigned after this table is built.
struct Menuentry {
  MenuHandle* menu;
  const Menutags* rows;
  When when = When::Always;
};

// The menus in the order their tags are installed.
const Menuentry kOrder[] = {
    {&Applemenuh, &kApplemenutags},
    {&Filemenuh, &kFilemenutags},
    {&Editmenuh, &kEditmenutags},
    {&Optionsmenuh, &kOptionsmenutags},
    {&Colortablesmenuh, &kColortablesmenutags},
    {&Propagatemenuh, &kPropagatemenutags},
    {&Saveroih, &kSaveroitags},
    {&Restoreroih, &kRestoreroitags},
    {&Processmenuh, &kProcessmenutags},
    {&Binarymenuh, &kBinarymenutags},
    {&Arithmeticmenuh, &kArithmeticmenutags},
    {&Fftmenuh, &kFftmenutags},
    {&Backgroundmenuh, &kBackgroundmenutags},
    {&Analyzemenuh, &kAnalyzemenutags},
    {&Presetmenuh, &kPresetmenutags},
    {&Specialistmenuh, &kSpecialistmenutags},
    {&Kestramenuh, &kKestramenutags},
    {&Briscamenuh, &kBriscamenutags},
    // Start-up makes only one of these two.
    {&Specialmenuh, &kSpecialmenutags, When::MenuExists},
    {&Videomenuh, &kVideomenutags, When::MenuExists},
    {&Macromenuh, &kMacromenutags},
    {&Stacksmenuh, &kStacksmenutags},
    {&Kestramaskh, &kKestramasktags},
    {&Kestramoih, &kKestramoitags},
    {&Kestragrainh, &kKestragraintags},
    {&Leedmenuh, &kLeedmenutags, When::LeedMenuOn},
    {&Semmenuh, &kSemmenutags},
    {&Spmmenuh, &kSpmmenutags},
    {&Spmfilesh, &kSpmfilestags},
    {&Spmcomph, &kSpmcomptags},
    {&Spmdimsh, &kSpmdimstags},
    {&Spmimagesh, &kSpmimagestags},
    {&Spmcalch, &kSpmcalctags},
    {&Spmcalibh, &kSpmcalibtags},
    {&Spmspectrah, &kSpmspectratags},
    {&Spmparamsh, &kSpmparamstags},
    // Each of the three multi-image menus has tags of its own.
    {&Multiimagemenuh[0], &kMultiimagemenutags},
    {&Multiimagemenuh[1], &kMultiimagemenutags},
    {&Multiimagemenuh[2], &kMultiimagemenutags},
};

// Text is built afresh for each item, so numbers do not pile up: a numbered row for items 3 to 5
// yields the text followed by 3, then 4, then 5. No space is added before the number; the row's
// text must end with one if it is wanted.
void installmenu(MenuHandle menu, const Menutags& rows) {
  for (const Menutagrow& r : rows) {
    const Str255 second(Utf8ToMacRoman(r.second));
    const std::string text = Utf8ToMacRoman(r.text);
    for (SInt16 item = r.first; item <= r.last; ++item) {
      Str255 t(text);
      if (r.numbered) t += std::to_string(item).c_str();
      Setmenuhelptag(menu, item, t, second);
    }
  }
}

// The dialogs' tables, one list for each group of dialogs.
const Dlogtables kDialoggroups[] = {
    kFileaboutdialogtags,   kSizedistdialogtags, kFacetmosaicdialogtags, kInstrumentdialogtags, kOptiondialogtags,
    kBrowsecalibdialogtags, kAnalysisstackdialogtags, kSettingsdialogtags, kDiffractiondialogtags, kCapturedialogtags,
    kKestradialogtags,      kAstrodialogtags,    kBriscadialogtags,
};

constexpr SInt16 kImageorderDialog = 8520;
// The six pop-up menus of the image order stand at items 13 to 18 of its dialog.
constexpr SInt16 kFirstSeqPopup = 13;

// Returns a pointer into static data, or null for an unknown ID; the caller does not free it.
const Dlogtable* tableOf(SInt16 id) {
  for (const Dlogtables& group : kDialoggroups)
    for (const Dlogtable& t : group)
      if (t.id == id) return &t;
  return nullptr;
}

void installrows(DialogPtr dialog, std::span<const Dlogtagrow> rows) {
  for (const Dlogtagrow& r : rows) {
    const Str255 text(Utf8ToMacRoman(r.text)), second(Utf8ToMacRoman(r.second));
    for (SInt16 item = r.first; item <= r.last; ++item) Setdlogitemhelptag(dialog, item, text, second);
  }
}

// Goes through the menu setter because the rows tag items inside the pop-up menus, not the dialog
// items that hold them.
void installseqmenus() {
  for (MenuHandle m : Kestraseqmenuh)
    for (const Dlogtagrow& r : kKestraseqmenutags)
      Setmenuhelptag(m, r.first, Str255(Utf8ToMacRoman(r.text)), Str255(Utf8ToMacRoman(r.second)));
}

}  // namespace

// Gives lines of at most 60 characters, with a space in front of each and one at the very end. A
// text of 61 characters with its last space at 50 becomes a space, characters 1 to 50, a return, a
// space, the other 11 and a space. A text of exactly 60 stays on one line.
Str255 Wraphelptext(const Str255& text) {
  Str255 result;
  // Empty must stay empty: Setmenuhelptag tests the wrapped second text for emptiness, and padding
  // spaces would defeat that test.
  if (text.empty()) return result;
  Str255 rest = text;
  while (rest.length() > kLineWidth) {
    SInt16 at = 0;
    for (SInt16 p = kLineWidth; p >= kLowestBreak; --p)
      if (rest[p] == ' ') {
        at = p;
        break;
      }
    // A stretch without a space is cut at the line's width, so nothing is lost.
    if (at == 0) at = kLineWidth;
    result += " ";
    result += Leftstr(rest, at);
    result += cr;
    // Positions count from 1, so the rest begins just after the cut; since the cut is at least 24,
    // the loop always ends.
    rest = Strfrom(rest, SInt16(at + 1));
  }
  result += " ";
  result += rest;
  result += " ";
  return result;
}

Str255 Helptagerrormessage(OSStatus status, const Str255& text) {
  Str255 m("Help Tag err = ");
  m += std::to_string(status).c_str();
  m += cr;
  m += Leftstr(text, 40);
  return m;
}

void Setmenuhelptag(MenuHandle menu, SInt16 item, const Str255& text, const Str255& second) {
  Str255 main = text, longer = second;
  if (!Macosx) {
    main = Wraphelptext(main);
    longer = Wraphelptext(longer);
  }
  HMHelpContentRec rec;
  rec.version = kMacHelpVersion;
  rec.absHotRect = Rect{};
  rec.tagSide = kHMOutsideRightBottomAligned;
  rec.content[kHMMinimumContentIndex] = pstr(main);
  // Without a second text the first is used for the expanded tag too, so that tag is not blank.
  rec.content[kHMMaximumContentIndex] = pstr(longer.empty() ? main : longer);
  Stat = HMSetMenuItemHelpContent(menu, UInt16(item), &rec);
  if (!passes(Stat)) report(Stat, main);
}

void Setdlogitemhelptag(DialogPtr dialog, SInt16 item, const Str255& text, const Str255& second) {
  Str255 main = text, longer = second;
  if (!Macosx) {
    main = Wraphelptext(main);
    longer = Wraphelptext(longer);
  }
  HMHelpContentRec rec;
  rec.version = kMacHelpVersion;
  rec.absHotRect = Rect{};
  rec.tagSide = kHMDefaultSide;
  rec.content[kHMMinimumContentIndex] = pstr(main);
  rec.content[kHMMaximumContentIndex].contentType = kHMNoContent;
  // Where every dialog item is drawn by a control, only an item the dialog
  // does not have lacks one; here labels, fields and pictures are items
  // without controls, and they take the tag directly.
  if (!dialog || item < 1 || item > CountDITL(dialog)) return;
  ControlHandle control = nullptr;
  if (GetDialogItemAsControl(dialog, item, &control) == noErr && control)
    Stat = HMSetControlHelpContent(control, &rec);
  else
    Stat = HMSetDialogItemHelpText(dialog, item, main.pascal());
  if (Stat != noErr) report(Stat, main);
}

void Setupmenuhelptags() {
  HelpTagsAreOn = !HelpTagsHidden;
  Stat = HMSetHelpTagsDisplayed(HelpTagsAreOn);
  Stat = HMSetTagDelay(kTagDelayMs);
  for (const Menuentry& e : kOrder) {
    // Reads the handle now, so a menu made after this call gets no tags from it.
    if (e.when == When::MenuExists && !*e.menu) continue;
    if (e.when == When::LeedMenuOn && !Leedivmenuon) continue;
    installmenu(*e.menu, *e.rows);
  }
}

// A null dialog or an ID without a table is a normal case and returns quietly.
void Setupdloghelptags(SInt16 dialogID, DialogPtr dialog) {
  if (!dialog) return;
  const Dlogtable* table = tableOf(dialogID);
  if (!table) return;
  if (dialogID != kImageorderDialog) {
    installrows(dialog, table->rows);
    return;
  }
  // The image order: OK and Cancel, then its pop-up menus, then the rest.
  std::span<const Dlogtagrow> rows = table->rows;
  // Counts the leading rows below item 13. For dialog 8520 these are items 1 and 2, so the count
  // is 2 and the remaining seven rows follow the menus.
  size_t buttons = 0;
  while (buttons < rows.size() && rows[buttons].first < kFirstSeqPopup) ++buttons;
  installrows(dialog, rows.first(buttons));
  installseqmenus();
  installrows(dialog, rows.subspan(buttons));
}
