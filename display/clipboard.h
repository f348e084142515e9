// The program's own clipboard (an image buffer described by ClipBufInfo, a
// colour and the shared text buffer), Copy, Cut and Clear, its exchange with
// the system clipboard, and the Edit menu's texts.
#pragma once
#include "base/resultrecords.h"  // Mcount, UnsavedResults
#include "display/picinfo.h"
#include "display/undo.h"  // Clipbuf, Whatsonclip
#include "platform/menus/menus.h"
#include "shell/menubar.h"    // Editmenuh

inline bool ClipTextInBuffer = false;
inline bool ClipboardConverted = false;
inline RGBColor Clipboardcolor;
inline SInt32 Whattocopy = 0;
inline bool ShowHeadings = true;

// Writers of the data of other windows as text into the text buffer; nil
// while the code that owns the data is not part of the program.
inline void (*Copyresultstobufferproc)(SInt32 first, SInt32 last, bool headings) = nullptr;
inline void (*Copymacrotemplatesproc)() = nullptr;
// The values of the front plot window as text, beside its picture.
inline void (*Copyplottextproc)() = nullptr;
// The histogram's counts as text, beside the histogram window's picture.
inline void (*Copyhistotextproc)() = nullptr;

constexpr SInt32 kMaxScrapText = 32699;

void Findwhattocopy();
void Docopy();
void Docut();
void Doclear();
bool Copyimage();
void Copywindow();
// A new image window titled title holding the picture of the front plot
// window; false when none was made.
bool Duplicateplotwindow(const Str255& title);
void Copycolor();
void Copyresults();
// Puts plain text on the system clipboard; the clipboard then holds no image.
void Copytexttoclipboard(const char* text, SInt32 length);
void Dotextcopy();
void Dotextpaste();
void Dotextclear();
void Convertosystemclipboard();
void Convertfromsystemclipboard();
void Showclipboard();
double Screentopixmaph(SInt16 x);
double Screentopixmapv(SInt16 y);
void Updateeditmenu();
// True when something other than this program changed the system clipboard
// since the program last put or took its contents.
bool Systemclipboardchanged();
