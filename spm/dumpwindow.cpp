/*
 * The window helpers act on the global TextInfo, the current text window, so a dump needs no
 * handle of its own. A caller keeps a Dumpfont alive while it opens the window and inserts, tests
 * Dumpfull and Dumpstopped between insertions, and ends with Enddump.
 */
#include "spm/dumpwindow.h"

#include "base/keys.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/newwindow.h"
#include "platform/dialogs/dialogs.h"
#include "platform/textedit/textedit.h"
#include "platform/windows/windows.h"
#include "spm/paramdump.h"
#include "text/textwindows.h"

Dumpfont::Dumpfont() : font(CurrentFontID), size(CurrentSize) {
  CurrentFontID = Monaco;
  CurrentSize = 9;
}

Dumpfont::~Dumpfont() {
  CurrentFontID = font;
  CurrentSize = size;
}

bool Opendumpwindow(const Str255& title, SInt16 width, SInt16 height) {
  // The window limit is said by Makenewtextwindow; a dump never writes into
  // a window that was open before.
  Textinforec* before = TextInfo;
  if (!Makenewtextwindow(title, width, height)) return false;
  return TextInfo && TextInfo != before && TextInfo->hTE;
}

SInt16 Dumpheight() { return SInt16(Screenheight * 3 / 4); }

SInt32 Dumplength() { return TextInfo && TextInfo->hTE ? (**TextInfo->hTE).teLength : 0; }

bool Dumpfull(const char* text) {
  // The test runs on text already inserted, so kDumpTextLimit must leave room below TextEdit's 32K
  // for the insertion that crossed it and for this notice.
  if (Dumplength() <= kDumpTextLimit) return false;
  Inserttext("", true);
  Inserttext(text, true);
  Inserttext("", true);
  return true;
}

bool Dumpstopped() {
  if (!Commandperiod()) return false;
  Inserttext("", true);
  Inserttext("Aborted", true);
  return true;
}

void Enddump(bool changed) {
  Textinforec* t = TextInfo;
  if (!t || !t->hTE) return;
  TESetSelect(0, 0, t->hTE);
  if (t->Vscroll) SetControlValue(t->Vscroll, 0);
  Scrolltext();
  Updatescrollbars();
  // Set last, so the caller's choice replaces any mark the insertions left.
  t->Changed = changed;
}

void Dumpreaderror(const char* what, const Str63& name) {
  Putmessage(Str255("Error reading ") + Str255(what) + Str255(" from file \"") + Str255(Natostr(name)) +
             Str255("\"."));
}
