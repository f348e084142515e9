// Finder comments, captions, the results comment and the after-load steps,
// from the state start-up leaves, through the menus.
#include "text/comments.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "fileio/testing/tiffgen.h"
#include "fileio/import/compensation.h"
#include "measure/resultstext.h"
#include "base/prompts.h"
#include "base/testing/shownpaths.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/frontend/testing/driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "fileio/testing/fixture.h"
#include "shell/testing/start.h"
#include "text/afterload.h"
#include "text/captions.h"
#include "text/resultscomment.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "platform/quickdraw/pixel32.h"

namespace {

namespace fs = std::filesystem;

std::string xattrOf(const std::string& path) {
  char buf[512];
  const ssize_t n = getxattr(path.c_str(), "user.xdg.comment", buf, sizeof buf);
  return n < 0 ? std::string("<none>") : std::string(buf, size_t(n));
}

// The text behind the handle is not terminated either; teLength says where it ends. A missing
// record or text gives an empty string.
std::string textOf(const Textinforec* t) {
  if (!t || !t->hTE || !(**t->hTE).hText) return {};
  return std::string(*(**t->hTE).hText, size_t((**t->hTE).teLength));
}

// Fixture for the tests that need image files: tiff writes a small generated image into the test's
// folder, and open loads it as a user would.
class Comments : public FileioTest {
 protected:
  std::string tiff(const std::string& name) {
    const std::string path = Path(name);
    tiffgen::Save(path, tiffgen::Make(tiffgen::Plain{}));
    return path;
  }
  // Opening is only queued until Play runs the events. The result is the active image, so callers
  // compare it with NoInfo to see whether the load worked.
  PicInfo* open(const std::string& path) {
    drive::OpenDocuments({path});
    Play();
    return Info;
  }
};

// With a precision of 3 the numbers get one decimal: 20 becomes 20.0, and 253 * 0.1 becomes 25.3.
// The order X, Z, comment comes from the start-up layout, which the test does not set.
TEST_F(Comments, StartupLayoutBuildsTheExampleComment) {
  PicInfo* p = open(tiff("x.tif"));
  ASSERT_NE(p, NoInfo);
  p->ScanSizeX = 20.0f;
  p->XYUnit = "nm";
  p->ZUnit = "nm";
  p->Coefficients[1] = 0.1;
  p->FileComment = "Comment for dummy image";
  Precx = Precz = 3;
  Constructfindercomment();
  EXPECT_EQ(p->FinderComment.str(), "X=20.0nm / Z=25.3nm / Comment for dummy image");
  // Empty parts add no separator, except an empty first part.
  Comsequence[1] = 1;
  // 26 is no part code and adds neither text nor separator. Entry 3 still holds the comment from
  // the start-up layout, so the line reads: empty first part, comment, bias.
  Comsequence[2] = 26;
  Comsequence[4] = kPartBias;
  p->Instrument.Bias = -1.5f;
  Constructfindercomment();
  EXPECT_EQ(p->FinderComment.str(), " / Comment for dummy image / -1.50V");
  // Cut at 255 characters.
  Comsequence[1] = kPartComment;
  // Entries 1 to 6 are the six positions the builder reads. Six parts of 100 characters and five
  // separators of 3 would make 615.
  for (SInt16 i = 2; i <= 6; ++i) Comsequence[i] = kPartComment;
  p->FileComment = Str255(std::string(100, 'c'));
  Constructfindercomment();
  EXPECT_EQ(p->FinderComment.length(), 255);
}

// Takes one file through both menu items and checks the attribute itself, not just the program's
// view of it.
TEST_F(Comments, SetFinderCommentWritesTheFileAndGetReadsItBack) {
  const std::string path = tiff("scan.tif");
  PicInfo* p = open(path);
  ASSERT_NE(p, NoInfo);
  Makesessionlog();
  // Opening the log made another window active, so the image's record is fetched again through its
  // window and made the active one.
  p = Info = Getinfoforwin(Picwindow[1]);
  p->FileComment = "tip B";
  // The items need the image in front (the session log opened over it).
  SelectWindow(Picwindow[1]);
  Updateallmenus();
  EXPECT_TRUE(IsMenuItemEnabled(Spmfilesh, 10));
  EXPECT_TRUE(IsMenuItemEnabled(Spmfilesh, 11));
  // Answers are queued before the command, because the dialog runs inside it and would otherwise
  // find nothing to take.
  dialogdrive::ClickItem(1);  // OK in the layout dialog
  Domenuitem(Spmfilesh, 11);
  Play();
  const std::string set = p->FinderComment.str();
  EXPECT_NE(set.find("tip B"), std::string::npos);
  // The attribute must equal the string built in memory, with nothing added or lost on the way to
  // the file.
  EXPECT_EQ(xattrOf(path), set);
  EXPECT_NE(textOf(SessionLogInfo).find("Set Finder Comment"), std::string::npos);

  // Read back (at most 200 bytes) into the image's comment.
  ASSERT_EQ(setxattr(path.c_str(), "user.xdg.comment", std::string(300, 'r').data(), 300, 0), 0);
  // The 300 bytes were put into the file from outside, so finding them in the image proves that
  // the item reads the file and not the comment built before.
  Domenuitem(Spmfilesh, 10);
  EXPECT_EQ(p->FinderComment.str(), std::string(200, 'r'));
  EXPECT_EQ(p->FileComment.str(), std::string(200, 'r'));
  const std::string log = textOf(SessionLogInfo);
  EXPECT_NE(log.find("Get Finder Comment"), std::string::npos);
  // The search starts at the entry's heading, so text logged earlier cannot satisfy it.
  EXPECT_NE(log.find(std::string(40, 'r'), log.find("Get Finder Comment")), std::string::npos);
  // Marks the log as having no unsaved text before the test ends.
  SessionLogInfo->Changed = false;
}

// The dialog names the folder of the file as the system names it.
TEST_F(Comments, TheCommentDialogShowsTheFoldersPath) {
  fs::create_directories(Path("day 3/tip B"));
  // Two folders are tried: the test's own and a nested one with spaces in its names.
  for (const std::string& folder : {dir_, Path("day 3/tip B")}) {
    const std::string path = folder + "/scan.tif";
    tiffgen::Save(path, tiffgen::Make(tiffgen::Plain{}));
    ASSERT_NE(open(path), NoInfo);
    // Collects the texts of these two items at each peek in the script, so it has to exist before
    // the script runs. Item 2 then cancels, and nothing is written.
    dialogdrive::Peek peek({kComNameItem, kComPathItem});
    drive::Script("menu SPM > Files > Set Finder Comment...\npeek\ndialog click 2\n");
    Play();
    ASSERT_EQ(peek.seen.size(), 1u);
    EXPECT_EQ(peek.seen[0].texts[0], "scan.tif");
    // 68 is the length the dialog abbreviates the path to, so a shortened form of the folder also
    // counts.
    EXPECT_TRUE(shownpaths::Shows(peek.seen[0].texts[1], folder, 68));
    // Closes the image so that the second round starts without it.
    Getridofwindow(Info);
  }
}

// "Set the Finder comment on saving" (the Options box) writes the comment
// into the file each save makes, without asking; off, nothing is written.
TEST_F(Comments, SavingSetsTheCommentWhenTheOptionsBoxAsks) {
  PicInfo* p = open(tiff("scan.tif"));
  ASSERT_NE(p, NoInfo);
  drive::Script("menu File > Save As...\nfile " + dir_ + "/plain.tif\n");
  Play();
  ASSERT_TRUE(fs::exists(dir_ + "/plain.tif"));
  // The control case: with the option off, a save leaves the file without the attribute.
  EXPECT_EQ(xattrOf(dir_ + "/plain.tif"), "<none>");
  // Item 13 is the option's box and item 1 is OK; the second save then runs with the option on.
  // The script holds no answer for a layout dialog.
  drive::Script("menu SPM > Orvane Options...\ndialog click 13\ndialog click 1\n"
                "menu File > Save As...\nfile " + dir_ + "/marked.tif\n");
  Play();
  ASSERT_TRUE(AutoSetFinderCom);
  ASSERT_TRUE(fs::exists(dir_ + "/marked.tif"));
  const std::string comment = xattrOf(dir_ + "/marked.tif");
  EXPECT_NE(comment.find("X="), std::string::npos) << comment;
  EXPECT_EQ(comment, p->FinderComment.str());
  EXPECT_EQ(drive::Headless().pending(), 0u) << "no layout dialog was asked";
  // An inline global outlives the test, so it is cleared for the ones that follow.
  AutoSetFinderCom = false;
}

// The dialog changes the settings while it is open, so this checks that Cancel rolls them back:
// Reset and a new separator are both applied before item 2 is clicked.
TEST_F(Comments, CancelInTheLayoutDialogKeepsEverySetting) {
  const std::string path = tiff("keep.tif");
  open(path);
  const SInt16 first = Comsequence[1];
  const Str255 sep = ComSepStr;
  dialogdrive::ClickItem(kComResetItem);
  dialogdrive::TypeInItem(kComSeparatorItem, " | ");
  dialogdrive::ClickItem(2);
  Domenuitem(Spmfilesh, 11);
  Play();
  EXPECT_EQ(Comsequence[1], first);
  EXPECT_EQ(ComSepStr, sep);
  EXPECT_EQ(xattrOf(path), "<none>");  // nothing written
}

TEST_F(Comments, DoAllFilesSetsTheCommentOfEveryImageInTheFolder) {
  for (const char* n : {"a1.tif", "a2.tif", "a10.tif"}) tiff(n);
  // Two files that are not images stand in the folder: they must neither get a comment nor be
  // counted.
  std::ofstream(dir_ + "/notes.txt") << "x";
  std::ofstream(dir_ + "/more.txt") << "y";
  PicInfo* p = open(dir_ + "/a1.tif");
  ASSERT_NE(p, NoInfo);
  dialogdrive::ClickItem(kComAllFilesItem);
  Domenuitem(Spmfilesh, 11);
  Play();
  // a1.tif is already open on the screen, yet its file must get the comment too.
  for (const char* n : {"a1.tif", "a2.tif", "a10.tif"}) EXPECT_NE(xattrOf(dir_ + "/" + n), "<none>") << n;
  EXPECT_EQ(xattrOf(dir_ + "/notes.txt"), "<none>");
  EXPECT_EQ(Npics, 1);  // the files opened off screen are closed again
  const std::string last = Messagestr.str();
  // The 22 characters take in the carriage return before the 3, so a count such as 13 would not
  // pass.
  EXPECT_EQ(last.substr(last.size() - 22), "\r3 Finder comments set");
  // Left set, the flag would keep later commands out of the session log.
  EXPECT_FALSE(SuppressLog);
}

TEST_F(Comments, CaptionsFollowTheImageAndCanBeKeptAsItsComment) {
  PicInfo* p = open(tiff("cap.tif"));
  ASSERT_NE(p, NoInfo);
  Domenuitem(Spmparamsh, 5);
  WindowPtr w = Findcaptionwindow();
  ASSERT_NE(w, nullptr);
  // Builds the comment from the current layout, so the expected caption follows the settings
  // instead of a fixed text.
  Constructfindercomment();
  EXPECT_EQ(textOf(Textinfoof(w)), "cap.tif" + ComSepStr.str() + p->FinderComment.str());
  // Text the program puts in does not count as an edit by the user.
  EXPECT_FALSE(Textinfoof(w)->Changed);

  // Edited and saved as the comment, it comes back instead of a new caption.
  TextInfo = Textinfoof(w);
  // The text calls work on TextInfo, so it is pointed at the caption window first; selecting
  // everything and deleting it clears the generated caption.
  Selectalltext();
  TEDelete(TextInfo->hTE);
  Inserttext("my own caption", false);
  Info = p;
  Savecaptionascomment();
  // The flag records that the comment is now a whole caption, so the next caption is the comment
  // alone, without the file name or the parameters.
  EXPECT_TRUE(p->CommentIsCaption);
  EXPECT_EQ(p->FileComment.str(), "my own caption");
  Info = p;
  Domenuitem(Spmparamsh, 5);
  EXPECT_EQ(Findcaptionwindow(), w);  // the same window
  EXPECT_EQ(textOf(Textinfoof(w)), "my own caption");

  // Drawn into the image at its bottom edge.
  Info = p;
  // The drawing goes into the pixels in place, so a copy is needed to show that they changed.
  std::vector<char> before(p->PixelBase, p->PixelBase + p->ImageSize);
  Domenuitem(Spmparamsh, 6);
  EXPECT_TRUE(p->ImageHasCaption);
  EXPECT_NE(std::vector<char>(p->PixelBase, p->PixelBase + p->ImageSize), before);
}

// No menu item is chosen here: the loads alone have to make the caption window and then refill it.
// The setting is cleared at the end, as it is shared by all tests.
TEST_F(Comments, TheCaptionFollowsTheImageOpenedWhenAskedTo) {
  AutoUpdateCaption = true;
  PicInfo* p = open(tiff("follow.tif"));
  ASSERT_NE(p, NoInfo);
  WindowPtr w = Findcaptionwindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(textOf(Textinfoof(w)).substr(0, 10), "follow.tif");
  open(tiff("second.tif"));
  // The second image must reuse the window instead of opening another with the same title.
  EXPECT_EQ(Findcaptionwindow(), w);
  EXPECT_EQ(textOf(Textinfoof(w)).substr(0, 10), "second.tif");
  AutoUpdateCaption = false;
}

// 200 and 50 characters make 250, 26 over the limit. The alert's answer is queued first because
// Getcaptiontext shows the message before it returns.
TEST_F(Comments, ALongCaptionIsCutAfterAMessage) {
  ASSERT_TRUE(Makenewtextwindow("Image Caption", 400, 75));
  Inserttext(Str255(std::string(200, 'a')), false);
  Inserttext(Str255(std::string(50, 'b')), false);
  dialogdrive::ClickAlertItem(1);
  const Str255 text = Getcaptiontext(Findcaptionwindow());
  EXPECT_EQ(text.length(), 224);
  EXPECT_EQ(Messagestr.str(), "The text in the \"Image Caption\" window is more than 224 characters long.");
}

// The caption printed below the image: one line per line of the caption
// window, the first baseline 2.5 sizes below the image's box.
TEST_F(Comments, CaptionPrintsBelowTheImageUnlessDrawnIntoIt) {
  PicInfo* p = open(tiff("print.tif"));  // 8 x 6 pixels
  ASSERT_NE(p, NoInfo);
  ASSERT_TRUE(Makenewtextwindow("Image Caption", 400, 75));
  Inserttext("first\rsecond\rthird", false);
  Info = p;
  const Rect page{0, 0, 200, 300};
  GWorldPtr world = nullptr;
  ASSERT_EQ(NewGWorld(&world, 32, &page, nullptr, nullptr, 0), noErr);
  // Lists the rows of the page that hold at least one pixel other than white. The mask drops the
  // top byte of each 32-bit pixel, which is not part of the colour.
  auto inkRows = [&]() {
    PixMapHandle pm = GetGWorldPixMap(world);
    std::vector<int> rows;
    for (int v = 0; v < 200; ++v) {
      const UInt8* row = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm) + v * GetPixRowBytes(pm));
      for (int h = 0; h < 300; ++h)
        if ((LoadPixel32(row + h * 4) & 0xFFFFFF) != 0xFFFFFF) {
          rows.push_back(v);
          break;
        }
    }
    return rows;
  };
  // Printcaptionbelowimage draws into the current port, so the offscreen page is made current and
  // the former port put back. Erasing first lets the second print start from a white page.
  auto print = [&]() {
    CGrafPtr keepPort;
    GDHandle keepDevice;
    GetGWorld(&keepPort, &keepDevice);
    SetGWorld(world, nullptr);
    EraseRect(&page);
    CurrentSize = 12;
    TextJust = 0;
    Printcaptionbelowimage(page, 1);
    SetGWorld(keepPort, keepDevice);
  };
  print();
  const std::vector<int> rows = inkRows();
  ASSERT_FALSE(rows.empty());
  // Box bottom at (200 + 6) / 2 = 103; baselines 103 + 12 + 18 = 133, 151, 169.
  EXPECT_GT(rows.front(), 103 + 12);
  // Leaves 4 rows for ink below the last baseline.
  EXPECT_LE(rows.back(), 169 + 4);
  // Ink this low can only come from the third line, as the second has its baseline at 151.
  EXPECT_GE(rows.back(), 160);
  int bands = 1;
  // A gap between inked rows starts a new band, so three separate lines give two gaps and a count
  // of 3.
  for (size_t i = 1; i < rows.size(); ++i) bands += rows[i] > rows[i - 1] + 1;
  EXPECT_EQ(bands, 3);
  p->ImageHasCaption = true;  // drawn into the image: nothing below it
  print();
  EXPECT_TRUE(inkRows().empty());
  DisposeGWorld(world);
}

TEST_F(Comments, AfterLoadPutsTheCompensationIntoTheTitle) {
  PicInfo* p = open(tiff("scan.tif"));
  ASSERT_NE(p, NoInfo);
  EXPECT_EQ(p->Title.str(), "scan.tif");  // an ordinary file is never compensated
  // Each case gives the compensation flags and the suffix they must produce: T for tilt, Q for
  // quadratic, which wins over tilt, and L with the fit order for line by line. An S before the
  // letter marks a repeated compensation, and no flag means no suffix.
  struct Case {
    bool tilt, quad, line, again;
    SInt16 order;
    const char* title;
  } cases[] = {{true, false, false, false, 1, "scan-T.tif"},  {true, false, false, true, 1, "scan-ST.tif"},
               {true, true, false, false, 1, "scan-Q.tif"},   {false, false, true, false, 2, "scan-L2.tif"},
               {false, false, true, true, 0, "scan-SL0.tif"}, {false, false, false, false, 1, "scan.tif"}};
  for (const Case& c : cases) {
    // The suffix is written into the title itself, so each case has to start from the plain name.
    p->Title = "scan.tif";
    p->OrvFormat = 60;
    XYtiltCompensation = c.tilt;
    QuadraticBgndSub = c.quad;
    LineByLineFit = c.line;
    ReCompensating = c.again;
    LineFitOrder = c.order;
    Doaftereachimageloaded();
    EXPECT_EQ(p->Title.str(), c.title);
  }
  // Hiding the suffix affects the title alone; the kind of compensation is still recorded in
  // CompType.
  ShowCompSuffix = false;
  XYtiltCompensation = true;
  p->Title = "scan.tif";
  Doaftereachimageloaded();
  EXPECT_EQ(p->Title.str(), "scan.tif");
  EXPECT_EQ(p->CompType, 1);
  // Puts the shared switches back so that later tests do not load images as compensated.
  XYtiltCompensation = QuadraticBgndSub = LineByLineFit = ReCompensating = false;
  LineFitOrder = 1;
  ShowCompSuffix = true;
}

// The lengths include the return between the lines: 150 + 1 + 30 = 181 stays whole, while 150 and
// 60 would make 211, so the first is cut to 100 and gives 161. Two lines of 100 make 201 and still
// fit. With one line empty there is no return, hence 40.
TEST(ResultsComment, LinesAreCutOnlyWhenTogetherTooLong) {
  struct Case {
    size_t first, second, length;
  } cases[] = {{150, 30, 181}, {150, 60, 161}, {100, 100, 201}, {0, 40, 40}, {40, 0, 40}, {0, 0, 0}, {250, 250, 201}};
  for (const Case& c : cases) {
    const Str255 r = Resultscomment(Str255(std::string(c.first, 'a')), Str255(std::string(c.second, 'b')));
    EXPECT_EQ(size_t(r.length()), c.length) << c.first << " + " << c.second;
  }
  EXPECT_EQ(Resultscomment("one", "two").str(), "one\rtwo");
}

TEST_F(Comments, ResultsCommentWithoutAnImage) {
  Updateallmenus();
  EXPECT_TRUE(IsMenuItemEnabled(Semmenuh, 4));
  // The click on the disabled item must not end the dialog or change a line; the OK queued after
  // it does the closing.
  dialogdrive::ClickItem(kRcImageItem);  // disabled: nothing happens
  dialogdrive::ClickItem(1);
  Domenuitem(Semmenuh, 4);
  Play();
  EXPECT_TRUE(SOK);
  EXPECT_EQ(Commentstr.str(), "No comment\rNo comment");
  // A backspace typed into each line empties it, and two empty lines give an empty comment without
  // a return.
  dialogdrive::TypeInItem(kRcFirstLine, "\b");
  dialogdrive::TypeInItem(kRcSecondLine, "\b");
  dialogdrive::ClickItem(1);
  // The same dialog reached through the other menu that offers it.
  Domenuitem(Spmparamsh, 8);
  Play();
  EXPECT_EQ(Commentstr.str(), "");
}

TEST_F(Comments, AfterLoadFlipsByFormatAndSetsTheLeedStep) {
  PicInfo* p = open(tiff("flip.tif"));
  ASSERT_NE(p, NoInfo);
  EXPECT_FALSE(p->Changes);
  const UInt8 corner = UInt8(p->PixelBase[0]);
  // Rows are RowBytes apart, which may be more than the width, so the last pixel is found through
  // RowBytes.
  const UInt8 opposite = UInt8(p->PixelBase[(p->ImageHeight - 1) * p->RowBytes + p->ImageWidth - 1]);
  // Flipping both ways turns the image by half a turn, so the first and the last pixel change
  // places.
  p->OrvFormat = 43;  // in both flip sets
  // Set beforehand, so that the check below shows the flips leave the image marked as unchanged.
  p->Changes = true;
  Doaftereachimageloaded();
  EXPECT_EQ(UInt8(p->PixelBase[0]), opposite);
  EXPECT_EQ(UInt8(p->PixelBase[(p->ImageHeight - 1) * p->RowBytes + p->ImageWidth - 1]), corner);
  EXPECT_FALSE(p->Changes);

  // Eleven slices have ten steps between them: (150 - 50) / 10 = 10.
  EXPECT_EQ(Leedenergystep(50, 150, 11), 10);
  EXPECT_EQ(Leedenergystep(50, 55, 3), 3);  // 2.5 rounds away from zero
  EXPECT_EQ(Leedenergystep(50, 150, 1), 0);  // one slice has no step
  AutoSetPenColour = true;
  SetPenBlack = true;
  p->OrvFormat = 0;
  // Starts from a class other than 0, so that the reset checked at the end can be seen.
  p->ImageClass = 7;
  Doautoafterload(FSSpec{});
  EXPECT_EQ(ForegroundIndex, 255);
  EXPECT_EQ(BackgroundIndex, 0);
  EXPECT_EQ(p->ImageClass, 0);
}

}  // namespace
