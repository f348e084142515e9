#include "base/prompts.h"

#include <cstdlib>

#include "base/dialogs.h"
#include "base/numberfields.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "generated/menuitems.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

constexpr SInt16 kStandardSizes[11] = {0, 9, 10, 12, 14, 18, 24, 36, 48, 56, 72};  // by Size-menu item from Points9 (1)
constexpr SInt16 kOtherSizeItem = Menu::Size::Other;

DialogPtr Opennumberdialog(const Str255& prompt) {
  ParamText(prompt.pascal(), Str255().pascal(), Str255().pascal(), Str255().pascal());
  return Getgreydialog(kNumberDialog);
}

// Runs the dialog until OK or Cancel; 0 when no dialog answers at all.
SInt16 Runnumberdialog() {
  SInt16 item = 0;
  do {
    ModalDialog(nullptr, &item);
  } while (item != 1 && item != 2 && item != 0);
  return item;
}

}  // namespace

SInt16 Getintin(const Str255& prompt, SInt16 defaultValue, bool& cancelled, SInt16 lo, SInt16 hi) {
  cancelled = true;
  DialogPtr d = Opennumberdialog(prompt);
  if (!d) return defaultValue;
  Setdnum(d, kNumberDialogField, defaultValue);
  Numberfield(d, kNumberDialogField, lo, hi, true);
  SelectDialogItemText(d, kNumberDialogField, 0, 32767);
  Outlinebutton(d, 1, 16);
  SInt16 result = defaultValue;
  if (Runnumberdialog() == 1) {
    cancelled = false;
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
    result = Getdreal(d, kNumberDialogField);
  }
  DisposeDialog(d);
  return result;
}

SInt16 Getint(const Str255& prompt, SInt16 defaultValue, bool& cancelled) {
  return Getintin(prompt, defaultValue, cancelled, -32768, 32767);
}

double Getreal(const Str255& prompt, double defaultValue, SInt16 decimals, bool& cancelled) {
  return Getrealin(prompt, defaultValue, decimals, cancelled, -3.4e38, 3.4e38);
}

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
  InsetRect(&r, -4, -4);
  PenSize(3, 3);
  FrameRoundRect(&r, corner, corner);
  PenSize(1, 1);
  SetPort(old);
}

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
  if (item == 0) DrawMenuBar();
}

void Checkonoffitem(MenuHandle menu, SInt16 checkedItem, SInt16 first, SInt16 last) {
  if (!menu || last < first) return;
  for (SInt16 i = first; i <= last; ++i) CheckMenuItem(menu, i, i == checkedItem);
}

SInt16 Getfontsize(SInt16 sizeItem) {
  if (sizeItem >= Menu::Size::Points9 && sizeItem <= Menu::Size::Points72) return kStandardSizes[sizeItem - Menu::Size::Points9 + 1];
  if (sizeItem == kOtherSizeItem) {
    bool cancelled = false;
    SInt16 v = Getint("Font Size:", CurrentSize, cancelled);
    if (cancelled) return CurrentSize;
    return SInt16(Limit(v, 1, 1000));
  }
  return CurrentSize;
}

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
      CheckMenuItem(Fontmenuh, i, num == CurrentFontID);
      found = found || num == CurrentFontID;
    }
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
    for (SInt16 i = Menu::Size::Points9; i <= Menu::Size::Points72; ++i) SetItemStyle(Sizemenuh, i, outline);
    Str255 other = "Other [" + Numtogpcstr(CurrentSize) + "]" + char(0xC9);
    SetMenuItemText(Sizemenuh, kOtherSizeItem, other.pascal());
    SInt16 sizeItem = kOtherSizeItem;
    for (SInt16 i = Menu::Size::Points9; i <= Menu::Size::Points72; ++i)
      if (kStandardSizes[i - Menu::Size::Points9 + 1] == CurrentSize) sizeItem = i;
    Checkonoffitem(Sizemenuh, sizeItem, Menu::Size::Points9, kOtherSizeItem);
  }
  if (Stylemenuh) {
    for (SInt16 i = Menu::Style::Plain; i <= Menu::Style::Shadow; ++i) CheckMenuItem(Stylemenuh, i, false);
    if (Currentstyle == 0) {
      CheckMenuItem(Stylemenuh, Menu::Style::Plain, true);
    } else {
      static constexpr Style kBits[5] = {bold, italic, underline, outline, shadow};
      for (SInt16 k = 0; k < 5; ++k)
        if (Currentstyle & kBits[k]) CheckMenuItem(Stylemenuh, SInt16(k + Menu::Style::Bold), true);
    }
    SInt16 just = TextJust == 0 ? Menu::Style::AlignLeft : TextJust == 1 ? Menu::Style::AlignCenter : TextJust == -1 ? Menu::Style::AlignRight : 0;
    Checkonoffitem(Stylemenuh, just, Menu::Style::AlignLeft, Menu::Style::AlignRight);
    Checkonoffitem(Stylemenuh, TextBack != 0 ? Menu::Style::WithBackground : Menu::Style::NoBackground, Menu::Style::NoBackground, Menu::Style::WithBackground);
  }
}

void Sysresume() {
  FlushEvents(everyEvent, 0);
  std::exit(0);
}
