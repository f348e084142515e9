/*
 * Asks for a number or a line of text in one shared dialog, and brings menu marks in line with the
 * text tool's state. Each prompt opens the dialog, fills and selects its field, runs it to OK or
 * Cancel, reads the field before disposing of the dialog, and falls back on the caller's default.
 * The Size and Style tables link menu items to sizes and style bits, and serve both to read a
 * choice and to set the check marks. Getfontsize joins the two halves, since the item for other
 * sizes opens a number prompt.
 */
#include "base/prompts.h"

#include <cstdlib>

#include "base/dialogs.h"
#include "base/itemcodes.h"
#include "base/numberfields.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "generated/menuitems.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

// The Size menu's sizes and the Style menu's style bits, by their items.
constexpr Itemcode kStandardSizes[] = {
    {Menu::Size::Points9, 9},   {Menu::Size::Points10, 10}, {Menu::Size::Points12, 12}, {Menu::Size::Points14, 14},
    {Menu::Size::Points18, 18}, {Menu::Size::Points24, 24}, {Menu::Size::Points36, 36}, {Menu::Size::Points48, 48},
    {Menu::Size::Points56, 56}, {Menu::Size::Points72, 72}};
constexpr SInt16 kOtherSizeItem = Menu::Size::Other;
constexpr Itemcode kStylebits[] = {{Menu::Style::Bold, bold},       {Menu::Style::Italic, italic},
                                   {Menu::Style::Underline, underline}, {Menu::Style::Outline, outline},
                                   {Menu::Style::Shadow, shadow}};

// The prompt goes in through ParamText, which fills placeholders in the dialog's text, so it is
// set before the dialog is made. The other three strings are cleared.
DialogPtr Opennumberdialog(const Str255& prompt) {
  ParamText(prompt.pascal(), Str255().pascal(), Str255().pascal(), Str255().pascal());
  return Getgreydialog(kNumberDialog);
}

// Runs the dialog until OK or Cancel; 0 when no dialog answers at all.
SInt16 Runnumberdialog() {
  SInt16 item = 0;
  do {
    // Hits on other items, such as the field, keep the loop going.
    ModalDialog(nullptr, &item);
  } while (item != 1 && item != 2 && item != 0);
  return item;
}

}  // namespace

SInt16 Getintin(const Str255& prompt, SInt16 defaultValue, bool& cancelled, SInt16 lo, SInt16 hi) {
  // Set before anything can fail, so a dialog that can't be opened looks like Cancel to the
  // caller.
  cancelled = true;
  DialogPtr d = Opennumberdialog(prompt);
  if (!d) return defaultValue;
  Setdnum(d, kNumberDialogField, defaultValue);
  Numberfield(d, kNumberDialogField, lo, hi, true);
  // Selects the whole default, so that typing replaces it.
  SelectDialogItemText(d, kNumberDialogField, 0, 32767);
  Outlinebutton(d, 1, 16);
  SInt16 result = defaultValue;
  if (Runnumberdialog() == 1) {
    cancelled = false;
    // The value is limited before the cast, so the narrowing to 16 bits can't wrap it.
    result = SInt16(Limit(Getdnum(d, kNumberDialogField), lo, hi));
  }
  DisposeDialog(d);
  return result;
}

double Getrealin(const Str255& prompt, double defaultValue, SInt16 decimals, bool& cancelled, double lo, double hi) {
  InitCursor();
  cancelled = true;
  DialogPtr d = Opennumberdialog(prompt);
  if (!d) return defaultValue;
  Setdreal(d, kNumberDialogField, defaultValue, decimals);
  Numberfield(d, kNumberDialogField, lo, hi);
  SelectDialogItemText(d, kNumberDialogField, 0, 32767);
  Outlinebutton(d, 1, 16);
  double result = defaultValue;
  if (Runnumberdialog() == 1) {
    cancelled = false;
    // Unlike Getintin, this passes the entry on without Limit, so the 808080 of an entry without a
    // digit reaches the caller even when it lies outside lo to hi.
    result = Getdreal(d, kNumberDialogField);
  }
  DisposeDialog(d);
  return result;
}

SInt16 Getint(const Str255& prompt, SInt16 defaultValue, bool& cancelled) {
  // The limits are those of SInt16 itself, so no 16-bit entry is altered.
  return Getintin(prompt, defaultValue, cancelled, -32768, 32767);
}

double Getreal(const Str255& prompt, double defaultValue, SInt16 decimals, bool& cancelled) {
  return Getrealin(prompt, defaultValue, decimals, cancelled, -3.4e38, 3.4e38);
}

// Uses the number dialog without Numberfield, which sets no limits on the text. There is no
// cancelled flag: a caller can't tell Cancel from OK on an unchanged default.
Str255 Getstr(const Str255& prompt, const Str255& defaultValue) {
  InitCursor();
  DialogPtr d = Opennumberdialog(prompt);
  if (!d) return defaultValue;
  Setdstring(d, kNumberDialogField, defaultValue);
  SelectDialogItemText(d, kNumberDialogField, 0, 32767);
  Outlinebutton(d, 1, 16);
  Str255 result = defaultValue;
  if (Runnumberdialog() == 1) result = Getdstring(d, kNumberDialogField);
  DisposeDialog(d);
  return result;
}

void Outlinebutton(DialogPtr d, SInt16 item, SInt16 corner) {
  if (!d) return;
  GrafPtr old = nullptr;
  GetPort(&old);
  SetPort(GetDialogPort(d));
  Rect r;
  Getditemrect(d, item, r);
  // The ring starts 4 pixels outside the button and the pen draws 3 inward, which leaves a gap of
  // 1. For a button whose left edge is 100, the ring covers 96 to 98.
  InsetRect(&r, -4, -4);
  PenSize(3, 3);
  FrameRoundRect(&r, corner, corner);
  PenSize(1, 1);
  SetPort(old);
}

// Draws flush right in the current port, which the caller must have set to the dialog's;
// Outlinebutton switches ports itself. The port keeps the new font and size.
void Drawsitem(SInt16 item, SInt16 font, SInt16 size, DialogPtr d, const Str255& text) {
  Rect r;
  Getditemrect(d, item, r);
  TextFont(font);
  TextSize(size);
  TETextBox(text.view().data(), text.length(), &r, teFlushRight);
}

void Setmenuitem(MenuHandle menu, SInt16 item, bool enable) {
  if (!menu) return;
  if (enable)
    EnableMenuItem(menu, item);
  else
    DisableMenuItem(menu, item);
  // Item 0 stands for the whole menu, whose title in the menu bar changes look only when the bar
  // is redrawn.
  if (item == 0) DrawMenuBar();
}

void Checkonoffitem(MenuHandle menu, SInt16 checkedItem, SInt16 first, SInt16 last) {
  if (!menu || last < first) return;
  // Exactly one item of the range ends up checked, or none if checkedItem lies outside it.
  for (SInt16 i = first; i <= last; ++i) CheckMenuItem(menu, i, i == checkedItem);
}

// Only returns the size; CurrentSize is left for the caller to change. Cancel and items that name
// no size give CurrentSize back, so storing the result does no harm.
SInt16 Getfontsize(SInt16 sizeItem) {
  if (Itemnamed(kStandardSizes, sizeItem)) return Codeofitem(kStandardSizes, sizeItem);
  if (sizeItem == kOtherSizeItem) {
    // A size from 1 to 1000 points; the prompt refuses any other entry, saying so.
    bool cancelled = false;
    const SInt16 v = Getintin("Font Size:", CurrentSize, cancelled, 1, 1000);
    if (cancelled) return CurrentSize;
    return v;
  }
  return CurrentSize;
}

// Takes the first band whose upper end reaches the size, so the bands must stay in ascending
// order. 13 falls in the band up to 15 and gives 14, 16 gives 18, and 0 gives 4. Negative sizes
// and those above 78 come back unchanged.
SInt16 Nearestfontsize(SInt16 size) {
  struct Band {
    SInt16 upTo, size;
  };
  static constexpr Band kBands[] = {{6, 4},   {8, 8},   {10, 10}, {12, 12}, {15, 14}, {20, 18},
                                    {30, 24}, {42, 36}, {54, 48}, {66, 60}, {78, 72}};
  if (size < 0) return size;
  for (const Band& b : kBands)
    if (size <= b.upTo) return b.size;
  return size;
}

void Updatetextitems() {
  if (Fontmenuh) {
    bool found = false;
    for (SInt16 i = 1; i <= Numfontitems; ++i) {
      Str255 name;
      GetMenuItemText(Fontmenuh, i, name);
      SInt16 num = 0;
      GetFNum(name.pascal(), &num);
      // Fonts are compared by number, looked up from the item's name, because the menu itself
      // holds only names.
      CheckMenuItem(Fontmenuh, i, num == CurrentFontID);
      found = found || num == CurrentFontID;
    }
    // Runs only when no item matched. It checks the Geneva item and also changes CurrentFontID, so
    // the menu and the state agree again; if that font isn't in the menu either, both stay as they
    // are.
    for (SInt16 i = 1; !found && i <= Numfontitems; ++i) {
      Str255 name;
      GetMenuItemText(Fontmenuh, i, name);
      SInt16 num = 0;
      GetFNum(name.pascal(), &num);
      if (num == Geneva) {
        CheckMenuItem(Fontmenuh, i, true);
        CurrentFontID = num;
        found = true;
      }
    }
  }
  if (Sizemenuh) {
    // Our fonts are outlines, drawn true at every size, as a real font is.
    for (const Itemcode& s : kStandardSizes) SetItemStyle(Sizemenuh, s.item, outline);
    Str255 other = "Other [" + Numtogpcstr(CurrentSize) + "]" + char(0xC9);
    SetMenuItemText(Sizemenuh, kOtherSizeItem, other.pascal());
    // Itemofcode gives 0 for a size not in the table. Size 12 checks its own item, while 13 checks
    // the other-size item, whose text then begins "Other [13]".
    const SInt16 sizeItem = Itemofcode(kStandardSizes, CurrentSize);
    for (const Itemcode& s : kStandardSizes) CheckMenuItem(Sizemenuh, s.item, s.item == sizeItem);
    CheckMenuItem(Sizemenuh, kOtherSizeItem, sizeItem == 0);
  }
  if (Stylemenuh) {
    CheckMenuItem(Stylemenuh, Menu::Style::Plain, Currentstyle == 0);
    // Style bits combine, so bold (1) with italic (2) makes 3 and checks both items; Plain is
    // checked only when no bit is set.
    for (const Itemcode& b : kStylebits) CheckMenuItem(Stylemenuh, b.item, (Currentstyle & b.code) != 0);
    CheckMenuItem(Stylemenuh, Menu::Style::AlignLeft, TextJust == 0);
    CheckMenuItem(Stylemenuh, Menu::Style::AlignCenter, TextJust == 1);
    CheckMenuItem(Stylemenuh, Menu::Style::AlignRight, TextJust == -1);
    CheckMenuItem(Stylemenuh, Menu::Style::NoBackground, TextBack == 0);
    CheckMenuItem(Stylemenuh, Menu::Style::WithBackground, TextBack != 0);
  }
}

SInt16 Stylebitofitem(SInt16 item) { return Codeofitem(kStylebits, item); }

void Sysresume() {
  // Throws away the waiting events, then ends the program with status 0. std::exit runs the
  // destructors of static objects but not those of locals in the calling functions.
  FlushEvents(everyEvent, 0);
  std::exit(0);
}
