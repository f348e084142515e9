/*
 * Sets up a simulated screen with the fonts, offsets and menu that text windows read, and on the
 * way out closes the windows and clears the pointers to them. The loop in TearDown relies on
 * Closetextwindow lowering Ntextwindows.
 */
#include "text/testing/textfixture.h"

#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "shell/init.h"

namespace texttest {

void TextFixture::SetUp() {
  drive::Reset(1280, 1024);
  InitWindows();
  Initbase();
  Picleft = Picbaseleft = 10;
  Pictop = Picbasetop = 44;
  Hpicoffset = Vpicoffset = 20;
  Screenwidth = 1280;
  Screenheight = 1000;
  CurrentFontID = monaco;
  CurrentSize = 9;
  Info = NoInfo;
  Whattoundo = 0;
  // A Windows menu with its thirteen fixed items, in place of any a test
  // before this one left.
  if (Windowsmenuh) DisposeMenu(Windowsmenuh);
  Windowsmenuh = NewMenu(kWindowsMenuID, Str255("Windows").pascal());
  for (int i = 1; i <= 13; ++i) AppendMenu(Windowsmenuh, Str255("Fixed " + std::to_string(i)).pascal());
}

void TextFixture::TearDown() {
  while (Ntextwindows > 0) {
    // With Changed cleared, closing has no edits to ask about.
    if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
    // Any answer but 1 means the window stayed open; without the break the loop would not end.
    if (Closetextwindow(Textwindow[Ntextwindows]) != 1) break;
  }
  TextInfo = nullptr;
  SessionLogInfo = nullptr;
  if (Windowsmenuh) DisposeMenu(Windowsmenuh);
  Windowsmenuh = nullptr;
  Info = NoInfo;
}

std::string TextFixture::textOf(const Textinforec* t) {
  if (!t || !t->hTE || !(**t->hTE).hText) return {};
  // TextEdit text has no terminating zero, so the length comes from teLength.
  return std::string(*(**t->hTE).hText, size_t((**t->hTE).teLength));
}

bool TextFixture::nextEvent(EventRecord& ev, EventMask mask) {
  // Bounded, so a queue without a matching event gives false instead of an endless wait.
  for (int i = 0; i < 50; ++i)
    if (GetNextEvent(mask, &ev)) return true;
  return false;
}

}  // namespace texttest
