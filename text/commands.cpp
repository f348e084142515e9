// The text commands: printing, the Help menu, the session log, the text
// tool's font, size and style, and the text files, captions and comments of
// the SPM menu.
#include "shell/commands.h"

#include "base/filespecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/drawing.h"
#include "fileio/filecommands.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "text/batch.h"
#include "text/captions.h"
#include "text/comments.h"
#include "text/filetypes.h"
#include "text/help.h"
#include "text/print.h"
#include "text/rename.h"
#include "text/resultscomment.h"
#include "text/sessionlog.h"
#include "text/textfiles.h"
#include "text/textwindows.h"

namespace {

// ---------------------------------------------------------------- printing
// Option and Shift as held when the item is chosen.
void filePageSetup() {
  // Option swaps the page setup for the halftone settings, just as Shift turns Print into the page
  // setup.
  if (Optionkeydown()) Sethalftone();
  else Dopagesetup();
}
void filePrint() {
  if (Shiftkeydown()) Dopagesetup();
  else Print(true);
}
// Whattoprint is shared state, so Findwhattoprint has to refill it before it is tested; otherwise
// the item would be judged by an earlier situation. 0 means there is nothing to print.
bool somethingToPrint() {
  Findwhattoprint();
  return Whattoprint != 0;
}

// ---------------------------------------------------------------- Help
// The program's items stand at the end of the system's Help menu.
SInt16 helpItem(SInt16 item) { return Helpmenuh ? SInt16(item - (CountMenuItems(Helpmenuh) - 4)) : 0; }
// In a Help menu of 10 items the offset is the item less 6: items 6, 7 and 8 give 0, 1 and 2 and
// pass here. Item 9 gives 3, which neither this test nor the next accepts, and item 10 gives 4,
// the history.
bool helpBooksAvailable(SInt16 item) { return helpItem(item) >= 0 && helpItem(item) <= 2; }
bool helpViewHistoryAvailable(SInt16 item) { return Helpmenuh && helpItem(item) == 4; }
bool helpAvailable(SInt16 item) { return helpBooksAvailable(item) || helpViewHistoryAvailable(item); }
// Whatever is not one of the first three goes to the history, so this counts on helpAvailable
// having ruled out offset 3 and the items before the program's own.
void helpChoose(SInt16 item) {
  if (!helpBooksAvailable(item)) {
    Viewhistory();
    return;
  }
  switch (helpItem(item)) {
    case 0: Displayhelp(1); break;
    case 1: Displaymacro(1); break;
    case 2: Listmacrosinwindow(); break;
    default: break;
  }
}

// SessionLogInfo is non-nil while a log is open, which lets one item both open and close it.
void optionsSessionLog() {
  if (SessionLogInfo) Closesessionlog();
  else Makesessionlog();
}

// ---------------------------------------------------------------- text tool
void fontChoose(SInt16 item) {
  // The font is looked up by the item's name, as its position in the menu says nothing about the
  // font's number.
  GetMenuItemText(Fontmenuh, item, Tbstr);
  GetFNum(Tbstr.pascal(), &CurrentFontID);
  // CurrentFontID changes in any case; text in a window is touched only when a text window is in
  // front.
  if (Currentwindow() == kTextWindowKind) Changefontorsize();
}
void sizeChoose(SInt16 item) {
  // CurrentSize is set first because the calls below are handed no size.
  CurrentSize = Getfontsize(item);
  if (Isinsertionpoint) Updatepicwindow();
  if (Currentwindow() == kTextWindowKind) Changefontorsize();
}
// Style bits toggle by XOR, so they combine: from plain, Bold (1) then Italic (2) gives 3, and
// Bold again leaves 2. An item for which Stylebitofitem gives 0 falls through to the alignment and
// background tests. The alignments are TextEdit's codes: 0 left, 1 centre, -1 right.
void styleChoose(SInt16 item) {
  if (item == Menu::Style::Plain) Currentstyle = normal;
  else if (const SInt16 bit = Stylebitofitem(item)) Currentstyle = Style(Currentstyle ^ bit);
  else if (item == Menu::Style::AlignLeft) TextJust = 0;
  else if (item == Menu::Style::AlignCenter) TextJust = 1;
  else if (item == Menu::Style::AlignRight) TextJust = -1;
  else if (item == Menu::Style::NoBackground) TextBack = 0;
  else if (item == Menu::Style::WithBackground) TextBack = 1;
}

// ---------------------------------------------------------------- files, captions, comments
void spmRenameFiles() { Renamefiles(); }
void spmChangeFileTypes() { Changefiletypes(); }
void spmBatchConversion() { Batchconversion(); }
// These are the two sources Getcommentfspec tries, in the same order, so the Finder comment items
// are available just where it can find a file.
bool imageHasFile() { return Info != NoInfo && (Imagehasfile() || Infofspecexists()); }
void spmGetFinderComment() { Getfindercomment(); }
void spmSetFinderComment() { Setfindercomment(); }
void spmCreateCaption() { Createimagecaption(); }
void spmAddCaption() { Addcaptiontoimage(); }
void resultsComment() { Entercommentsforresults(); }
void spmLineEnds(SInt16 item) {
  switch (item) {
    case Menu::SpmParams::UnixToMac: Translateunixtomac(); break;
    case Menu::SpmParams::MacToUnix: Translatemactounix(); break;
    case Menu::SpmParams::PCToMac: Translatepctomac(); break;
    case Menu::SpmParams::MacToPC: Translatemactopc(); break;
    default: break;
  }
}

}  // namespace

ORVANE_COMMAND(Menu::File, Item::PageSetup, filePageSetup);
ORVANE_COMMAND(Menu::File, Item::Print, filePrint, somethingToPrint);
// The program's items have no fixed numbers, so one handler takes the whole range above the known
// items and helpItem works out which one was meant.
ORVANE_COMMANDS(Menu::Help, Menu::Help::kItems + 1, Menu::kHighestitem, helpChoose, helpAvailable);
ORVANE_COMMAND(Menu::Options, Item::SessionLog, optionsSessionLog);
// The text tool.
ORVANE_COMMANDS(Menu::Font, Menu::Font::kItems + 1, Menu::kHighestitem, fontChoose);
ORVANE_COMMAND(Menu::Size, Item::Points9, sizeChoose);
ORVANE_COMMAND(Menu::Size, Item::Points10, sizeChoose);
ORVANE_COMMAND(Menu::Size, Item::Points12, sizeChoose);
ORVANE_COMMAND(Menu::Size, Item::Points14, sizeChoose);
ORVANE_COMMAND(Menu::Size, Item::Points18, sizeChoose);
ORVANE_COMMAND(Menu::Size, Item::Points24, sizeChoose);
ORVANE_COMMAND(Menu::Size, Item::Points36, sizeChoose);
ORVANE_COMMAND(Menu::Size, Item::Points48, sizeChoose);
ORVANE_COMMAND(Menu::Size, Item::Points56, sizeChoose);
ORVANE_COMMAND(Menu::Size, Item::Points72, sizeChoose);
ORVANE_COMMAND(Menu::Size, Item::Other, sizeChoose);
ORVANE_COMMAND(Menu::Style, Item::Plain, styleChoose);
ORVANE_COMMAND(Menu::Style, Item::Bold, styleChoose);
ORVANE_COMMAND(Menu::Style, Item::Italic, styleChoose);
ORVANE_COMMAND(Menu::Style, Item::Underline, styleChoose);
ORVANE_COMMAND(Menu::Style, Item::Outline, styleChoose);
ORVANE_COMMAND(Menu::Style, Item::Shadow, styleChoose);
ORVANE_COMMAND(Menu::Style, Item::AlignLeft, styleChoose);
ORVANE_COMMAND(Menu::Style, Item::AlignCenter, styleChoose);
ORVANE_COMMAND(Menu::Style, Item::AlignRight, styleChoose);
ORVANE_COMMAND(Menu::Style, Item::NoBackground, styleChoose);
ORVANE_COMMAND(Menu::Style, Item::WithBackground, styleChoose);
// The SPM menu's files, captions, comments and line ends.
ORVANE_COMMAND(Menu::SpmFiles, Item::RenameFiles, spmRenameFiles);
ORVANE_COMMAND(Menu::SpmFiles, Item::ChangeFileTypes, spmChangeFileTypes);
ORVANE_COMMAND(Menu::SpmFiles, Item::BatchConversion, spmBatchConversion);
// A Finder comment needs a file to be kept in, so an open image is not enough; the caption items
// below need only the image.
ORVANE_COMMAND(Menu::SpmFiles, Item::GetFinderComment, spmGetFinderComment, imageHasFile);
ORVANE_COMMAND(Menu::SpmFiles, Item::SetFinderComment, spmSetFinderComment, imageHasFile);
ORVANE_COMMAND(Menu::SpmParams, Item::CreateImageCaption, spmCreateCaption, hasImage);
ORVANE_COMMAND(Menu::SpmParams, Item::AddCaptionToImage, spmAddCaption, hasImage);
ORVANE_COMMAND(Menu::SpmParams, Item::CommentsForResults, resultsComment);
// The same handler serves a second menu, and neither entry has a test, so it can be chosen without
// an image.
ORVANE_COMMAND(Menu::Sem, Item::CommentsForResults, resultsComment);
ORVANE_COMMAND(Menu::SpmParams, Item::UnixToMac, spmLineEnds, textInFront);
ORVANE_COMMAND(Menu::SpmParams, Item::MacToUnix, spmLineEnds, textInFront);
ORVANE_COMMAND(Menu::SpmParams, Item::PCToMac, spmLineEnds, textInFront);
ORVANE_COMMAND(Menu::SpmParams, Item::MacToPC, spmLineEnds, textInFront);
