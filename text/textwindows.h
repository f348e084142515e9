// Text windows: reports, listings, opened text files and the session log.
// Each window holds one TextEdit record, a vertical and a horizontal scroll
// bar and a Textinforec; the window's reference constant is a key into the
// table of open records (Textinfoof), never a pointer. The records, their
// index and the services the floors below call are in base/textwindowindex.h.
#pragma once
#include <vector>

#include "base/textwindowindex.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/textedit/textedit.h"
#include "platform/windows/windows.h"

void Inittextedit();
void Setfontsize();
void Scrolltext();
void Scrollaction(ControlHandle control, ControlPartCode part);
void Inserttext(const Str255& text, bool addcr);
// The lines, each ending in a return, as Inserttext puts them one by one (a
// line the window has no room for is left out and stops a running macro),
// in one insertion: a long listing is not scrolled and redrawn line by line.
void Inserttextlines(const std::vector<Str255>& lines);
// size: width in the low 16 bits, height in the high 16 bits (GrowWindow's answer).
void Growtextwindow(SInt32 size);
void Updatetextwindow(WindowPtr w);
void Activatetextwindow(WindowPtr w, bool activate);
// where: global coordinates.
void Domousedownintext(WindowPtr w, Point where);
void Dokeydownintext(char ch);
void Showtextlinecol();
// "L = nnn\rC = nnn" for an offset into text.
Str255 Textlinecoltext(const char* text, SInt32 length, SInt32 offset);
