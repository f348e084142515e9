// The one-field number prompts (dialog 3000), two drawing helpers for dialog
// items, and the routines that keep menus in step with the program's state,
// among them the Font, Size and Style menus of the text tool.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/menus/menus.h"
#include "platform/pstring.h"
#include "platform/types.h"

// The text tool's state.
inline SInt16 CurrentFontID = geneva;
inline SInt16 CurrentSize = 12;
inline Style Currentstyle = normal;
inline SInt16 TextJust = 0;  // 0 left, 1 centre, -1 right
inline SInt32 TextBack = 0;  // 0: no background behind the text
// The font chosen when the current one is not in the Font menu.
inline SInt16 Geneva = geneva;
// The font of new text windows.
inline SInt16 Monaco = monaco;

// Font (one item per font), Size (1-10 the standard sizes, 12 other) and
// Style (1-6 styles, 8-10 justification, 12-13 background) menus.
inline MenuHandle Fontmenuh = nullptr;
inline SInt16 Numfontitems = 0;
inline MenuHandle Sizemenuh = nullptr;
inline MenuHandle Stylemenuh = nullptr;

constexpr SInt16 kNumberDialog = 3000;
constexpr SInt16 kNumberDialogField = 3;
constexpr SInt16 kNumberDialogPrompt = 4;
constexpr SInt16 kNumberDialogMessage = 5;

// An entry that is not a 16-bit number is refused in the dialog, which
// stays open until the user gives one or cancels.
SInt16 Getint(const Str255& prompt, SInt16 defaultValue, bool& cancelled);
// An entry without a digit gives 808080, which callers test for.
double Getreal(const Str255& prompt, double defaultValue, SInt16 decimals, bool& cancelled);
// A line of text; Cancel gives the default back.
Str255 Getstr(const Str255& prompt, const Str255& defaultValue);

void Outlinebutton(DialogPtr d, SInt16 item, SInt16 corner);
void Drawsitem(SInt16 item, SInt16 font, SInt16 size, DialogPtr d, const Str255& text);

void Setmenuitem(MenuHandle menu, SInt16 item, bool enable);
void Checkonoffitem(MenuHandle menu, SInt16 checkedItem, SInt16 first, SInt16 last);
SInt16 Getfontsize(SInt16 sizeItem);
// The style bit (bold ... shadow) a Style-menu item toggles, 0 for the others.
SInt16 Stylebitofitem(SInt16 item);
SInt16 Nearestfontsize(SInt16 size);
void Updatetextitems();
[[noreturn]] void Sysresume();
