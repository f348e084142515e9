// The results table as text (tab-separated columns, one line per row, lines
// ended by a carriage return), the writers of the shared text buffer, and the
// Results window that shows the text and grows with each measurement.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/pstring.h"
#include "platform/textedit/textedit.h"
#include "platform/types.h"

// The text buffer is Textbufp/Textbufsize of the text windows; it starts
// with room for 32,700 characters and grows while the results text is built,
// so that a copy or an export never loses rows.
inline SInt32 Textbufcapacity = 0;
inline SInt16 Textbufcolumn = 0;
inline SInt32 Textbuflinecount = 0;
constexpr SInt32 kTextbufStart = 32700;
inline bool Isprinting = false;

inline SInt16 FieldWidth = 8;
inline bool User5isunit = false;
inline Str255 Commentstr;
inline SInt16 Nlistcolumns = 0;

inline TEHandle Listte = nullptr;
inline ControlHandle Vscrollbar = nullptr;
inline ControlHandle Hscrollbar = nullptr;
inline SInt16 Vlistpagesize = 0;
inline SInt16 Hlistpagesize = 0;
inline SInt16 ResultsLeft = 520;
inline SInt16 ResultsTop = 560;
inline SInt16 ResultsRight = 1000;
inline SInt16 ResultsBot = 760;
inline SInt16 Resultswidth = 0;
inline SInt16 Resultsheight = 0;
// The window text holds at most this many characters; later rows stay in the
// table and in copies and exports.
constexpr SInt32 kResultsWindowText = 32000;

// Allocates the text buffer (start-up).
void Inittextbuffer();
void Putchar(char c);
void Puttab();
void Putstring(const Str255& s);
void Putreal(double x, SInt16 width, SInt16 decimals);
void Putlong(SInt32 n, SInt16 width);
// The text right-aligned in width characters by at most 12 leading blanks.
Str255 Padded(const Str255& s, SInt16 width);

void Copyresultstobuffer(SInt32 first, SInt32 last, bool headings);

void Showresults();
void Initresultstextedit(SInt16 font, SInt16 size);
void Appendresults();
void Updatelist();
void Updateresultswindow();
void Domousedowninresults(Point where);
void Scrollresultstext();
void Updateresultsscrollbars();
// Empties the window's text (reset, or the last row deleted).
void Clearresultswindow();
// After the window was resized: the scroll bars and the text follow its size.
void Resizeresultswindow();
// Asks for a text file and writes the table into it (Save and Save As with
// the Results window in front).
void Saveresultsas();
// Closing: disposes of the text record and the scroll bars with the window.
void Closeresultswindow();
