// The About box.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/pstring.h"

constexpr SInt16 kAboutDialogID = 256;
constexpr SInt16 kAboutSoundID = 9640;

// Which of the edition texts of the About box is shown (1 to 4).
inline SInt16 Imagevariant = 1;

// Shows the box until a click or a key anywhere, the current image in plain
// grey meanwhile.
void Doaboutbox();
// The modal filter: every click and key ends the dialog with item 1.
bool Aboutfilter(DialogPtr d, EventRecord* event, SInt16* item);
// Draws the version label (7), the memory figure (8) and the title line (9).
void Drawaboutitem(DialogPtr d, SInt16 item);
// A text drawn left-aligned in the rectangle of a dialog item.
void Drawtextinitem(SInt16 item, SInt16 font, SInt16 size, DialogPtr d, const Str255& text);
// The memory figure for m kilobytes: "8 Mb free" above 7,500, else "7500 K free".
Str255 Aboutmemorytext(SInt32 m);
