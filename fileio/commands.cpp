// The file commands: open, browse, import, save, close, export, revert and
// Get Info, and the SPM menu's browsing and splitting of files.
#include "shell/commands.h"

#include "base/keys.h"
#include "base/resultrecords.h"
#include "fileio/browse/browsecommands.h"
#include "fileio/browse/browser.h"
#include "fileio/browse/numbered.h"
#include "fileio/filecommands.h"
#include "fileio/open/splitmulti.h"
#include "measure/resultstext.h"
#include "platform/windows/windows.h"

namespace {

// Shift opens the unmarked thumbnails of the browse window in front.
void fileBrowse() {
  if (Shiftkeydown()) Openbrowsedimages();
  else Browseorv();
}
// With the results window in front, Save and Save As save the results.
bool resultsInFront() { return Resultswindow && FrontNonFloatingWindow() == Resultswindow; }
bool fileSaveAvailable(SInt16 item) { return Filesaveavailable(item) || resultsInFront(); }
void fileSave(SInt16 item) {
  if (Filesaveavailable(item)) Filesavecommand(item);
  else Saveresultsas();
}
bool fileSaveAsAvailable(SInt16 item) { return Filesaveasavailable(item) || resultsInFront(); }
void fileSaveAs(SInt16 item) {
  if (Filesaveasavailable(item)) Filesaveascommand(item);
  else Saveresultsas();
}
void spmSplitFile() { Splitmultiimagefile(); }
void spmBrowseNumbered() { Browseomicron(); }

}  // namespace

ORVANE_COMMAND(Menu::File, Item::Open, Fileopencommand);
ORVANE_COMMAND(Menu::File, Item::Browse, fileBrowse);
ORVANE_COMMAND(Menu::File, Item::Import, Fileimportcommand);
ORVANE_COMMAND(Menu::File, Item::Close, Fileclosecommand, Filecloseavailable);
ORVANE_COMMAND(Menu::File, Item::Save, fileSave, fileSaveAvailable);
ORVANE_COMMAND(Menu::File, Item::SaveAs, fileSaveAs, fileSaveAsAvailable);
ORVANE_COMMAND(Menu::File, Item::Export, Fileexportcommand, Fileexportavailable);
ORVANE_COMMAND(Menu::File, Item::RevertToSaved, Filerevertcommand, Filerevertavailable);
ORVANE_COMMAND(Menu::File, Item::GetInfo, Filegetinfocommand, Filegetinfoavailable);
ORVANE_COMMAND(Menu::Sem, Item::BrowseImages, fileBrowse);
ORVANE_COMMAND(Menu::SpmFiles, Item::BrowseImages, fileBrowse);
ORVANE_COMMAND(Menu::SpmFiles, Item::BrowseOmicronFiles, spmBrowseNumbered);
ORVANE_COMMAND(Menu::SpmFiles, Item::SplitMultiImageFile, spmSplitFile);
