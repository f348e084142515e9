#include "fileio/browse/browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/keys.h"
#include "display/newwindow.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "fileio/browse/browsecommands.h"
#include "fileio/browserecords.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "generated/menuitems.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/printing/printing.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "shell/testing/start.h"
#include "text/logcontext.h"
#include "display/testing/images.h"
#include "base/testing/shownpaths.h"
#include "platform/dialogs/testing/dialog_driver.h"

namespace {

namespace fs = std::filesystem;

class Browser : public FileioTest {
 protected:
  // n TIFF images of w x h in the sub-folder name, and a text file among them.
  std::string MakeFolder(const std::string& name, int n, SInt32 w = 512, SInt32 h = 512) {
    fs::create_directory(Path(name));
    tiffgen::Plain p;
    p.photometric = 0;
    p.width = w;
    p.height = h;
    for (int i = 1; i <= n; ++i) tiffgen::Save(Path(name + "/img" + std::to_string(i) + ".tif"), tiffgen::Make(p));
    std::ofstream(Path(name + "/notes.txt")) << "notes\n";
    return Path(name);
  }
  // File > Browse: the options dialog, its Select Folder with the folder,
  // the options given (script lines), then Browse.
  void Browse(const std::string& folder, const std::string& options = "") {
    AnswerNextFileDialog(folder);
    drive::Script("dialog click 3\n" + options + "dialog click 1\n");
    Fileitem(3);
  }
  // The global point of an image pixel of the active window.
  static Point Global(SInt16 x, SInt16 y) { return Globalpoint(Info, x, y); }
  static UInt8 Pixel(SInt16 x, SInt16 y) { return reinterpret_cast<UInt8*>(Info->PixelBase)[y * Info->RowBytes + x]; }
};

// Both browsers show the chosen folder as the system names it (File >
// Browse in 56 characters, the numbered files' browser in 55). The numbered
// files' item is enabled with an Omicron image in front; it is dispatched.
TEST_F(Browser, TheChosenFolderIsShownAsTheSystemNamesIt) {
  const std::string folder = MakeFolder("scans of the second week", 1);
  for (const bool numbered : {false, true}) {
    SCOPED_TRACE(numbered ? "Browse Omicron Files" : "File > Browse");
    dialogdrive::Peek peek({SInt16(numbered ? 15 : 33)});
    drive::Script(std::string(numbered ? "" : "menu File > Browse...\n") + "dialog click 3\nfile " + folder +
                  "\npeek\ndialog click 2\n");
    if (numbered) Domenucommand((SInt32(Menu::SpmFiles::kId) << 16) | Menu::SpmFiles::BrowseOmicronFiles);
    else Play();
    ASSERT_EQ(peek.seen.size(), 1u);
    EXPECT_TRUE(shownpaths::Shows(peek.seen[0].texts[0], folder, numbered ? 55 : 56));
  }
}

TEST_F(Browser, AFolderBecomesAPageOfFramedThumbnailsWithARecordEach) {
  const std::string folder = MakeFolder("Scans", 13);
  Numbrrecords = 0;
  Browse(folder);
  ASSERT_EQ(Npics, 1);  // the opened images and the scratch image are gone
  EXPECT_TRUE(Isbrowseimage(Info->Title));
  EXPECT_EQ(Info->Title.str(), "Browse in \"Scans\"");
  EXPECT_FALSE(Info->Changes);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 1);
  // The automatic size: cells of 132, as many as the screen takes.
  const SInt16 across = SInt16((Screenwidth - Picbaseleft) / 132), down = SInt16((Screenheight - Picbasetop) / 132);
  EXPECT_EQ(Info->ImageWidth, across * 132 + 4);
  EXPECT_EQ(Info->ImageHeight, down * 132 + 4);
  ASSERT_EQ(Numbrrecords, 13);  // the text file gives none
  const Browserec& first = Browseorvh[0];
  EXPECT_EQ(first.Fspec.name.str(), "img1.tif");
  EXPECT_EQ(first.Slice, 1);
  EXPECT_EQ(SInt32(first.Windowid), Info->PicID);
  EXPECT_EQ(first.R.left, 2);
  EXPECT_EQ(first.R.top, 2);
  EXPECT_EQ(first.R.right, 4 + 128 + 2);
  EXPECT_EQ(Browseorvh[1].R.left, 136 - 2);
  EXPECT_EQ(Browseorvh[12].Fspec.name.str(), "img13.tif");
  EXPECT_EQ(Numtoskip, 14);
}

TEST_F(Browser, ThumbnailsThatDoNotFitStartTheNextPageAndASkipCountPastTheEndReadsNothing) {
  const std::string folder = MakeFolder("Many", 3, 512, 512);
  Numbrrecords = 0;
  // One thumbnail a page: a window of the size given, 136 x 150.
  Browse(folder, "dialog click 14\ndialog type 15 136\ndialog type 16 150\n");
  EXPECT_EQ(Info->ImageWidth, 136);
  EXPECT_EQ(Info->ImageHeight, 150);
  ASSERT_EQ(Numbrrecords, 3);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  EXPECT_EQ(Browseorvh[2].Slice, 3);
  // The skip count at the listing's end: an empty page and no record.
  Browse(folder, "dialog click 29\ndialog type 30 400\n");
  EXPECT_TRUE(SkipFirst);
  EXPECT_EQ(Numbrrecords, 3);
  EXPECT_EQ(Npics, 2);
}

TEST_F(Browser, LabelsBelowTheImagesMakeTallerCellsAndEachRadioButtonSetsItsChoice) {
  const std::string folder = MakeFolder("Labels", 2, 64, 48);
  Browse(folder, "dialog click 27\ndialog click 27\ndialog click 25\n");
  EXPECT_TRUE(BrowseLabelBelowImage);
  EXPECT_TRUE(BrowseLabelComment);
  const SInt16 down = SInt16((Screenheight - Picbasetop) / 142);
  EXPECT_EQ(Info->ImageHeight, down * 142 + 4);
  Browse(folder, "dialog click 26\ndialog click 24\n");
  EXPECT_FALSE(BrowseLabelBelowImage);
  EXPECT_FALSE(BrowseLabelComment);
}

std::vector<std::string> printed;

TEST_F(Browser, PrintEveryPagePrintsEachFullPageAndTheLastWithoutAsking) {
  const std::string folder = MakeFolder("Pages", 3, 512, 512);
  fs::create_directory(Path("pdf"));
  PMSetDefaultPDFFolder(Path("pdf"));
  printed.clear();
  PMSetDocumentReport([](const std::string& job, const std::string&) { printed.push_back(job); });
  // One thumbnail a page; Print every page asks for the page setup once.
  Browse(folder, "dialog click 14\ndialog type 15 136\ndialog type 16 150\ndialog click 31\ndialog click 1\n");
  PMSetDocumentReport(nullptr);
  PMSetDefaultPDFFolder(std::string());
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  EXPECT_EQ(printed.size(), 3u);
  EXPECT_EQ(drive::Headless().pending(), 0u);
  // The next run starts with printing off again.
  Browse(folder);
  EXPECT_FALSE(PrintAllImages);
}

TEST_F(Browser, ACancelledChooserKeepsTheFolderAndMakesNoWindow) {
  const std::string folder = MakeFolder("Kept", 1);
  Browse(folder);
  const FSSpec before = BrFolderSpec;
  const SInt16 pics = Npics;
  CancelNextFileDialog();
  drive::Script("dialog click 3\ndialog click 2\n");
  Fileitem(3);
  EXPECT_EQ(Npics, pics);
  EXPECT_EQ(BrFolderSpec.vRefNum, before.vRefNum);
  EXPECT_EQ(BrFolderSpec.name.str(), before.name.str());
}

TEST_F(Browser, ClicksOpenMarkAndOpenTheUnmarkedThumbnailsAsAStack) {
  const std::string folder = MakeFolder("Clicks", 3, 64, 48);
  Numbrrecords = 0;
  Browse(folder);
  PicInfo* browse = Info;
  ASSERT_EQ(Numbrrecords, 3);
  // A double-click opens the thumbnail's file; the edge of a frame is outside.
  const Rect r0 = Browseorvh[0].R;
  Point p = Global(SInt16(r0.left + 5), SInt16(r0.top + 5));
  drive::DoubleClick(p.h, p.v);
  Play();
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(Info->Title.str(), "img1.tif");
  Getridofwindow(Info);
  Info = browse;
  SelectWindow(browse->Wptr);
  // Shift-Browse opens the unmarked ones (all three) as one stack.
  drive::Wait(GetDblTime() + 1);
  Info = browse;
  SelectWindow(browse->Wptr);
  drive::Script("menu shift File > Browse...\n");
  Play();
  ASSERT_EQ(Npics, 2);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  Getridofwindow(Info);
  Info = browse;
  SelectWindow(browse->Wptr);
  // An Option-click marks the second thumbnail: shaded and Ignore set.
  const Rect r1 = Browseorvh[1].R;
  const SInt16 x1 = SInt16(r1.left + 4), y1 = SInt16(r1.top + 10);
  const UInt8 before = Pixel(x1, y1);
  p = Global(x1, y1);
  drive::Wait(GetDblTime() + 1);
  Info = browse;
  SelectWindow(browse->Wptr);
  drive::Click(p.h, p.v, optionKey);
  Play();
  EXPECT_TRUE(Browseorvh[1].Ignore);
  EXPECT_EQ(Pixel(x1, y1), before / 4);
  // Select None and Select All of the Edit menu mark and unmark the whole page.
  Info = browse;
  SelectWindow(browse->Wptr);
  Domenuitem(Editmenuh, 15);
  EXPECT_TRUE(Browseorvh[0].Ignore && Browseorvh[1].Ignore && Browseorvh[2].Ignore);
  Domenuitem(Editmenuh, 14);
  EXPECT_FALSE(Browseorvh[0].Ignore || Browseorvh[1].Ignore || Browseorvh[2].Ignore);
}

TEST_F(Browser, ArrowKeysBrowseTheSiblingFolderAndBeepPastTheLast) {
  MakeFolder("A1", 1, 64, 48);
  MakeFolder("A2", 2, 64, 48);
  Numbrrecords = 0;
  Browse(Path("A1"));
  ASSERT_EQ(Numbrrecords, 1);
  drive::Key(kVK_RightArrow, 29, cmdKey);
  Play();
  EXPECT_EQ(Info->Title.str(), "Browse in \"A2\"");
  EXPECT_EQ(Numbrrecords, 3);
  const UInt32 beeps = drive::Headless().beepCount();
  drive::Key(kVK_RightArrow, 29, cmdKey);
  Play();
  EXPECT_EQ(drive::Headless().beepCount(), beeps + 1);
}

TEST_F(Browser, WindowIdsBelowTheSixteenBitRangeMatchNoRecord) {
  const std::string folder = MakeFolder("Ids", 1, 64, 48);
  Numbrrecords = 0;
  Browse(folder);
  ASSERT_EQ(Numbrrecords, 1);
  const SInt32 id = Info->PicID;
  Info->PicID = id - 65536;  // the same low 16 bits
  Deselectbrowseimages();
  EXPECT_FALSE(Browseorvh[0].Ignore);
  Info->PicID = id;
  Deselectbrowseimages();
  EXPECT_TRUE(Browseorvh[0].Ignore);
}

}  // namespace
