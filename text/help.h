// The help and macro books: pages of pictures in two image windows, turned
// with their buttons and keys or by the entries of their contents pages.
#pragma once
#include "platform/types.h"
#include "platform/quickdraw/quickdraw.h"

constexpr SInt16 kHelpLastPage = 49;
constexpr SInt16 kMacroLastPage = 36;

inline SInt16 Helppage = 1;
inline SInt16 Macropage = 1;
// Page numbers by column (0 to 5) and row (0 to 40); 0: no entry. Columns
// 3 to 5 serve the second contents page of each book.
inline SInt16 Helpcontents[6][41] = {};
inline SInt16 Macrocontents[6][41] = {};

// The contents tables from the program's resources.
void Inithelpcontents();

void Displayhelp(SInt16 page);
// direction 5 forward, anything else backward.
void Shownexthelp(SInt16 direction);
// key 4 (End) the last page, anything else the first.
void Showfirstorlasthelp(SInt16 key);
// pt in window coordinates.
void Clickhelppage(Point pt);
void Displaymacro(SInt16 page);
void Shownextmacro(SInt16 direction);
void Showfirstorlastmacro(SInt16 key);
void Clickmacropage(Point pt);
// The built-in macro templates listed in a text window.
void Listmacrosinwindow();

// Help > View History: the history text window, from "History Files" in the
// data folder; the program writes its own history there first when the
// folder has none.
void Viewhistory();
