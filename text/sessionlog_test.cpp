/*
 * Drives the session log on a simulated screen and a temporary folder, then reads the results back
 * from the log window's text, the line array, shared globals and the saved files. The fixture
 * points both the log folder and the desktop folder at that temporary folder and clears the
 * switches that suppress or redirect logging. A typical test opens a log with Makesessionlog,
 * sends events through Sessionlog and cuts the last line at fixed offsets: time at 0, event at 10,
 * image at 34. The array tests use the same calls and look at Slogindex and Slogarray instead.
 */
#include "text/sessionlog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/activity.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "base/infowindow.h"
#include "state/init.h"
#include "shell/shell.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "text/testing/textfixture.h"

namespace {

namespace fs = std::filesystem;

class SessionLog : public texttest::TextFixture {
 protected:
  // The base set-up runs first because it resets the window system and the shared globals. A fresh
  // folder for each test matters as well: a log file left by another test would make the day's
  // name taken and turn the expected title into one ending in " #2".
  void SetUp() override {
    TextFixture::SetUp();
    char tmpl[] = "/tmp/orvane-slog-XXXXXX";
    // mkdtemp writes the final name over the six X's, so it needs a writable array, and dir_ can
    // be copied only afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(FSSpecFromPath(dir_, &SLogFSpec), noErr);
    // Saveslogarray builds its file in the desktop folder; with both folders the same, array files
    // also land where TearDown removes them.
    DesktopFSpec = SLogFSpec;
    SaveWhenFull = true;
    SuppressLog = Doingkestra = Browsing = false;
    OptionKeyWasDown = false;
    Saveslogtoarray = Slogarrayblind = false;
    Slogindex = 0;
    // An empty name makes Saveslogarray choose a new file. A spec kept from an earlier test would
    // point into a folder that has been removed.
    SLogArrayFSpec = FSSpec{};
    pic_.Title = "img1";
  }
  void TearDown() override {
    Saveslogtoarray = Slogarrayblind = false;
    Slogindex = 0;
    // Set only by imageInFront; the base teardown closes text windows alone, so this one has to be
    // disposed of here.
    if (other_) DisposeWindow(other_);
    TextFixture::TearDown();
    // Removed last, once the base class has closed the text windows whose files lie in it.
    fs::remove_all(dir_);
  }
  // Lines of the window's text (CR) or, with '\n', of a file on disk.
  static std::vector<std::string> lines(const std::string& text, char end = '\r') {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
      if (c == end) {
        out.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    // A final end mark adds no empty line, while text without one still counts: "a\rb\r" and
    // "a\rb" both give two lines. Empty lines in between are kept.
    if (!cur.empty()) out.push_back(cur);
    return out;
  }
  static std::string lastLine() {
    auto l = lines(textOf(SessionLogInfo));
    return l.empty() ? std::string() : l.back();
  }
  // A saved file is UTF-8 with LF line ends, for the tools of the desktop.
  static std::vector<std::string> fileLines(const std::string& path) {
    const std::string text = fileText(path);
    EXPECT_EQ(text.find('\r'), std::string::npos) << "a CR in " << path;
    return lines(text, '\n');
  }
  static std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // A '/' in the name would split the path, so it becomes ':', the form such a Mac file name has
  // at the POSIX level.
  std::string pathOf(const Str63& name) const {
    std::string n(name.view());
    for (char& c : n)
      if (c == '/') c = ':';
    return dir_ + "/" + n;
  }
  // A window in front that is not a text window, so events name the image.
  void imageInFront() {
    Rect r = MakeRect(100, 900, 200, 1000);
    // The pointer value -1 asks the Window Manager for a place in front of all windows. Made
    // directly with NewCWindow, it is no text window, and the event lines take their title from
    // Info instead.
    other_ = NewCWindow(nullptr, &r, Str255("image"), true, documentProc, reinterpret_cast<WindowPtr>(-1), true, 0);
    Info = &pic_;
  }
  std::string dir_;
  PicInfo pic_;
  WindowPtr other_ = nullptr;
};

// With no log open and the array off, Sessionlog must not even compose a line: Logstr keeps its
// old value and no window appears.
TEST_F(SessionLog, WithoutALogNothingChanges) {
  Logstr = "before";
  Sessionlog("Save");
  EXPECT_EQ(Logstr.str(), "before");
  EXPECT_EQ(Ntextwindows, 0);
}

// A new log has five lines: title, blank, headings, rule and start line. One event and the closing
// line make seven in the saved file, with the event at index 5 and "Log Saved" at index 6.
TEST_F(SessionLog, HeaderFileAndClosingLine) {
  Makesessionlog();
  ASSERT_NE(SessionLogInfo, nullptr);
  const Str255 title = SessionLogInfo->Title;
  ASSERT_TRUE(title.view().starts_with("Session Log "));
  // The date in the name is written with '-': the name is the file's name on disk.
  Str255 day, longDay, time;
  Getdatetimestrs(day, longDay, time);
  std::string dashed = day.str();
  std::replace(dashed.begin(), dashed.end(), '/', '-');
  EXPECT_EQ(title.str(), "Session Log " + dashed);
  auto l = lines(textOf(SessionLogInfo));
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], "Orvane " + title.str());
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2], "Time      Event                   Image");
  EXPECT_EQ(l[3], "--------  ----------------------  -------------------------------");
  // Time 8, gap 2, event 22, gap 2 and image 31 make 65, which puts the image column at offset 34.
  EXPECT_EQ(l[3].size(), 65u);
  // Eight characters of time and the 13 of "  Log Started"; unlike an event line, this one is not
  // padded out to the image column.
  EXPECT_EQ(l[4].size(), 8u + 13u);
  EXPECT_EQ(l[4].substr(8), "  Log Started");
  EXPECT_EQ(l[4][2], ':');
  EXPECT_EQ((**SessionLogInfo->hTE).txSize, 9);
  // Made off the screen, then placed right of the Info window.
  Rect frame;
  GetWindowBounds(SessionLogInfo->Wptr, kWindowContentRgn, &frame);
  EXPECT_EQ(frame.left, Rleft + Rwidth + Hgrout);
  EXPECT_EQ(frame.top, Rtop);
  EXPECT_EQ(frame.right - frame.left, 420);

  // The file exists at once, a text file of the program's own.
  const std::string path = pathOf(SessionLogInfo->Fspec.name);
  ASSERT_TRUE(fs::exists(path));
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&SessionLogInfo->Fspec, &info), noErr);
  EXPECT_EQ(info.fdType, FOUR_CHAR("TEXT"));
  EXPECT_EQ(info.fdCreator, Vireziz);

  Sessionlog("Invert");
  Closesessionlog();
  EXPECT_EQ(SessionLogInfo, nullptr);
  EXPECT_EQ(Ntextwindows, 0);
  auto saved = fileLines(path);
  ASSERT_EQ(saved.size(), 7u);
  EXPECT_EQ(saved[6].substr(8), "  Log Saved");
  EXPECT_EQ(saved[5].substr(10, 6), "Invert");
}

TEST_F(SessionLog, ALogThatCannotBeSavedStaysOpen) {
  Makesessionlog();
  Sessionlog("Measure");
  fs::remove_all(dir_);  // the folder went away under the log
  // Queued before the close, because the alert comes up inside Closesessionlog and needs its
  // answer there.
  dialogdrive::ClickAlertItem(1);
  Closesessionlog();
  // The window now holds the only copy of the text, so a failed save must keep it open and still
  // marked as changed.
  ASSERT_NE(SessionLogInfo, nullptr);
  EXPECT_TRUE(SessionLogInfo->Changed);
  EXPECT_TRUE(textOf(SessionLogInfo).find("Measure") != std::string::npos);
  fs::create_directory(dir_);
}

// Each log is closed before the next is made, so it is the file on disk, not an open window, that
// makes the name taken.
TEST_F(SessionLog, LaterLogsOfTheDayAreNumbered) {
  std::vector<std::string> titles;
  for (int i = 0; i < 3; ++i) {
    Makesessionlog();
    ASSERT_NE(SessionLogInfo, nullptr);
    titles.push_back(SessionLogInfo->Title.str());
    Closesessionlog();
  }
  EXPECT_EQ(titles[1], titles[0] + " #2");
  EXPECT_EQ(titles[2], titles[0] + " #3");
}

// Digits after a '#' count as a number to raise by one; a name without them gets " #2" appended.
TEST_F(SessionLog, NextNameTable) {
  struct Case {
    const char* name;
    const char* next;
  };
  const Case cases[] = {
      {"Session Log 12/21/26", "Session Log 12/21/26 #2"},
      {"Session Log 12/21/26 #2", "Session Log 12/21/26 #3"},
      {"Log #9", "Log #10"},
      {"Log #", "Log # #2"},  // nothing after the "#": a number is appended
  };
  for (const Case& c : cases) EXPECT_EQ(Nextslogname(c.name).str(), c.next) << c.name;

  // At the longest name the number still changes, so the search ends.
  Str63 name(std::string(63, 'n'));
  // Str63 has no room for three more characters, so the stem has to give way to " #2". Were the
  // end cut off instead, the same taken name would come back each time.
  Str63 next = Nextslogname(name);
  EXPECT_LE(next.length(), 63);
  EXPECT_TRUE(next.view().ends_with(" #2"));
  Str63 after = Nextslogname(next);
  EXPECT_TRUE(after.view().ends_with("#3"));
  // Sixty n's and "#99" fill all 63 places. "#100" needs one more, so the stem shrinks to 59, and
  // the last six characters, from offset 57, are "nn#100".
  EXPECT_EQ(Nextslogname(Str63(std::string(60, 'n') + "#99")).view().substr(57), "nn#100");
}

TEST_F(SessionLog, EventColumnsAndImageTitleShownOnce) {
  Makesessionlog();
  imageInFront();
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  // The event field holds 24 characters, offsets 10 to 33; the last six of these thirty are cut so
  // that the image still starts at 34.
  Sessionlog(Str255(thirty));
  std::string line = lastLine();
  EXPECT_EQ(line.substr(8, 2), "  ");
  EXPECT_EQ(line.substr(10, 24), thirty.substr(0, 24));
  EXPECT_EQ(line.substr(34), "img1");
  EXPECT_EQ(Logstr.str(), line);

  Sessionlog("Smooth");
  line = lastLine();
  // The image is the same as on the line before, so its name is left out, but the event is still
  // padded: 8 + 2 + 24 = 34.
  EXPECT_EQ(line.size(), 34u);
  EXPECT_EQ(line.substr(10, 6), "Smooth");

  // After an event on a text window the image is named again.
  ASSERT_TRUE(Makenewtextwindow("Results", 200, 100));
  Sessionlog("Copy");
  EXPECT_EQ(lastLine().substr(34), "Results");
  SelectWindow(other_);
  Sessionlog("Sharpen");
  EXPECT_EQ(lastLine().substr(34), "img1");
}

TEST_F(SessionLog, ImageColumnByEvent) {
  Makesessionlog();
  imageInFront();
  // The folder does not exist, hence fnfErr, yet the spec is filled in and its name is what the
  // Browse event shows.
  ASSERT_EQ(FSSpecFromPath(dir_ + "/browsed", &BrFolderSpec), fnfErr);
  struct Case {
    const char* event;
    const char* column;
  };
  const Case cases[] = {
      {"Load Prefs from file", ""},
      {"Save Prefs", ""},
      {"Save Prefs again", "img1"},  // only the exact text is special
      {"Browse", "browsed"},
      {"Save Selection As...", "sel.roi"},
  };
  Selectionsavedas = "sel.roi";
  for (const Case& c : cases) {
    // Forget the last title so each image case shows it.
    Makesessionlog();
    // The new log window has come to the front, so the image window must be selected again for an
    // event to name the image.
    SelectWindow(other_);
    Sessionlog(c.event);
    const std::string line = lastLine();
    // The size check keeps substr from throwing on a line shorter than 34 and lets a missing
    // column compare as empty.
    EXPECT_EQ(line.size() > 34 ? line.substr(34) : std::string(), c.column) << c.event;
  }
}

// A leading '+' makes a detail line: ten blanks in place of the time, so the text sits under the
// event column. In the window, 10 + 52 + 3 dots make 65, the width of the rule line.
TEST_F(SessionLog, DetailLinesAndTheArray) {
  Makesessionlog();
  Slogarrayonreset();
  Sessionlog("+short note");
  EXPECT_EQ(lastLine(), std::string(10, ' ') + "short note");
  const std::string sixty(60, 'd');
  Sessionlog(Str255("+" + sixty));
  EXPECT_EQ(lastLine(), std::string(10, ' ') + sixty.substr(0, 52) + "...");
  // The array was reset after the header was written, so it holds just the two details, and the
  // second keeps all sixty characters: the cut applies to the window only.
  EXPECT_EQ(Slogindex, 2);
  EXPECT_EQ(Slogarray[2].str(), std::string(10, ' ') + sixty + "\r");
}

TEST_F(SessionLog, LeavesTheCallersWindowAndUndoAlone) {
  ASSERT_TRUE(Makenewtextwindow("Mine", 200, 100));
  Textinforec* mine = TextInfo;
  Makesessionlog();
  TextInfo = mine;
  // The fixture starts with 0, so another value shows whether logging a line disturbs the pending
  // undo.
  Whattoundo = 7;
  Sessionlog("Measure");
  EXPECT_EQ(TextInfo, mine);
  EXPECT_EQ(Whattoundo, 7);
  SuppressLog = true;
  Sessionlog("Hidden");
  SuppressLog = false;
  Doingkestra = true;
  Sessionlog("Hidden");
  Doingkestra = false;
  // Five header lines and "Measure"; neither "Hidden" event was written.
  EXPECT_EQ(lines(textOf(SessionLogInfo)).size(), 6u);
}

TEST_F(SessionLog, UndoAndRedoNameTheirSteps) {
  Undorec steps[kUndoRecCount];
  steps[0].Name = "Smooth";
  steps[1].Name = "Invert";
  Undorec* savedPtr = Undorecptr;
  const SInt16 savedMax = UndoMax, savedIndex = Undoindex;
  Undorecptr = steps;
  UndoMax = 3;
  // At index 1, Undo takes its name from steps[1] and Redo from steps[0]. Logging does not move
  // the index, so both can be checked in turn.
  Undoindex = 1;
  Makesessionlog();
  Sessionlog("Undo");
  EXPECT_EQ(lastLine().substr(10, 11), "Undo Invert");
  Sessionlog("Redo");
  EXPECT_EQ(lastLine().substr(10, 11), "Redo Smooth");
  // With a maximum of 1 no step is named, and blanks fill the line from offset 14 up to the image
  // column.
  UndoMax = 1;
  Sessionlog("Undo");
  EXPECT_EQ(lastLine().substr(10, 5), "Undo ");
  EXPECT_EQ(lastLine().substr(14, 20), std::string(20, ' '));
  // The steps live on this function's stack, so the global pointer must not outlast them.
  Undorecptr = savedPtr;
  UndoMax = savedMax;
  Undoindex = savedIndex;
}

TEST_F(SessionLog, FullLogLosesItsBeginningWhenNotRenewed) {
  Makesessionlog();
  SaveWhenFull = false;
  // One character above kSessionLogFull; the text is set directly in the window, so the next event
  // is the first to find the log full.
  std::string text(32001, 'x');
  text[1500] = '\r';  // before position 2,000: not a cut point
  text[2099] = '\r';
  text[2500] = '\r';
  text.back() = '\r';
  TESetText(text.data(), SInt32(text.size()), SessionLogInfo->hTE);
  Sessionlog("Next");
  const std::string now = textOf(SessionLogInfo);
  // The first line end in the range is at 2099, so the kept text starts at 2100; the one at 2500
  // comes too late to matter.
  EXPECT_EQ(now.substr(0, 400), text.substr(2100, 400));
  // 32,001 - 2,100 leaves 29,901 characters, followed by the new line and its line end.
  EXPECT_EQ(now.size(), text.size() - 2100 + lastLine().size() + 1);
  EXPECT_EQ(lastLine().substr(10, 4), "Next");

  // No line end in the window of positions: the first 3,000 characters go.
  std::string plain(32001, 'y');
  plain.back() = '\r';
  TESetText(plain.data(), SInt32(plain.size()), SessionLogInfo->hTE);
  Sessionlog("Again");
  EXPECT_EQ(textOf(SessionLogInfo).size(), plain.size() - 3000 + lastLine().size() + 1);
}

TEST_F(SessionLog, FullLogIsSavedAndRenewed) {
  Makesessionlog();
  const Str255 firstTitle = SessionLogInfo->Title;
  const std::string firstPath = pathOf(SessionLogInfo->Fspec.name);
  std::string text(32001, 'z');
  text.back() = '\r';
  TESetText(text.data(), SInt32(text.size()), SessionLogInfo->hTE);
  OptionKeyWasDown = true;  // a renewal never stops for the options dialog
  Sessionlog("Renewed");
  OptionKeyWasDown = false;
  ASSERT_NE(SessionLogInfo, nullptr);
  EXPECT_EQ(SessionLogInfo->Title.str(), firstTitle.str() + " #2");
  // The full log has been closed, not left open beside its successor, and the event that found it
  // full goes into the new one.
  EXPECT_EQ(Ntextwindows, 1);
  EXPECT_EQ(lastLine().substr(10, 7), "Renewed");
  EXPECT_EQ(fileLines(firstPath).back().substr(8), "  Log Saved");
}

TEST_F(SessionLog, BlindModeWritesOnlyTheArray) {
  Makesessionlog();
  Slogarrayonlyreset();
  EXPECT_TRUE(lastLine().find("SLog Blind") != std::string::npos);
  Sessionlog("Hidden step");
  EXPECT_TRUE(lastLine().find("SLog Blind") != std::string::npos);
  Slogarrayoff();
  EXPECT_TRUE(lastLine().find("SLog Resumed") != std::string::npos);
  // "SLog Blind" came before the index was reset, and "SLog Resumed" after the array was switched
  // off, so only the hidden step is stored.
  ASSERT_EQ(Slogindex, 1);
  EXPECT_TRUE(Slogarray[1].view().find("Hidden step") != std::string::npos);

  // Off when blind mode was off logs nothing.
  const size_t count = lines(textOf(SessionLogInfo)).size();
  Slogarrayoff();
  EXPECT_EQ(lines(textOf(SessionLogInfo)).size(), count);
}

TEST_F(SessionLog, ANewLogStoresItsHeaderInAnEmptyArray) {
  Slogarrayonreset();
  Makesessionlog();
  // The array is on and empty when the log is made, so the five header lines go into it too, each
  // with its line end.
  ASSERT_EQ(Slogindex, 5);
  EXPECT_EQ(Slogarray[1].str(), "Orvane " + SessionLogInfo->Title.str() + "\r");
  EXPECT_EQ(Slogarray[3].str(), "Time      Event                   Image\r");
  Sessionlog("Step");
  EXPECT_EQ(Slogindex, 6);
}

TEST_F(SessionLog, AFullArrayKeepsItsMessage) {
  Makesessionlog();
  Slogarrayon();
  // 16373 is the highest index that still takes a line. The call after that finds 16374, writes
  // the notice at 16377 and moves the index to 16378.
  Slogindex = 16373;
  Sessionlog("fits");
  EXPECT_EQ(Slogindex, 16374);
  Sessionlog("lost");
  EXPECT_EQ(Slogindex, 16378);
  EXPECT_EQ(Slogarray[16377].str(), "Session Log array full (max lines = 16384)");
  EXPECT_EQ(Messagestr.str(), Slogarray[16377].str());
  EXPECT_TRUE(Slogarray[16376].empty());
  EXPECT_TRUE(Slogarray[16378].empty());
  Sessionlog("lost too");
  // Further calls write the same notice to the same entries, so the index no longer moves.
  EXPECT_EQ(Slogindex, 16378);
}

TEST_F(SessionLog, SavingTheArray) {
  // Nothing stored: no file, and the flag is left as it was.
  Slogsavedok = true;
  Saveslogarray();
  EXPECT_TRUE(Slogsavedok);
  EXPECT_TRUE(fs::is_empty(dir_));

  Slogarrayon();
  Slogindex = 0;
  Addslogarrayline("one\r");
  Addslogarrayline("two\r");
  Addslogarrayline("three\r");
  Saveslogarray();
  EXPECT_TRUE(Slogsavedok);
  const std::string name = SLogArrayFSpec.name.str();
  EXPECT_TRUE(name.starts_with("SLog-"));
  // "SLog-", eleven characters of date and time, and ".txt".
  EXPECT_EQ(name.size(), 5u + 11u + 4u);
  const std::string path = dir_ + "/" + name;
  EXPECT_EQ(fileText(path), "one\ntwo\nthree\n");
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&SLogArrayFSpec, &info), noErr);
  EXPECT_EQ(info.fdCreator, Tbb6ost);

  // After a reset only the new lines are written, into the same file.
  Slogarrayonreset();
  Addslogarrayline("new\r");
  Saveslogarray();
  EXPECT_EQ(SLogArrayFSpec.name.str(), name);
  // The first save left 14 bytes and this one writes 4; without a new end of file the rest of the
  // old lines would follow.
  EXPECT_EQ(fileText(path), "new\n");
}

TEST_F(SessionLog, TheArrayNeverReplacesAFileOfAnotherKind) {
  // The spec is made before the file exists, so fnfErr is the expected answer, and it is then used
  // to create the file with a type that is not text.
  ASSERT_EQ(FSSpecFromPath(dir_ + "/picture.tif", &SLogArrayFSpec), fnfErr);
  ASSERT_EQ(FSpCreate(&SLogArrayFSpec, FOUR_CHAR("Orvn"), FOUR_CHAR("TIFF"), smSystemScript), noErr);
  { std::ofstream(dir_ + "/picture.tif", std::ios::binary) << "II*"; }
  Slogarrayon();
  Addslogarrayline("line\r");
  dialogdrive::ClickAlertItem(1);
  // Set by hand, so that false afterwards proves the refused save cleared it.
  Slogsavedok = true;
  Saveslogarray();
  EXPECT_FALSE(Slogsavedok);
  EXPECT_EQ(fileText(dir_ + "/picture.tif"), "II*");
}

TEST_F(SessionLog, LoadsAreLoggedByFileType) {
  Makesessionlog();
  struct Case {
    OSType type;
    const char* event;  // nullptr: nothing logged
  };
  const Case cases[] = {
      {FOUR_CHAR("PICT"), "Load PICT"},    {FOUR_CHAR("TIFF"), "Load TIFF"},  {FOUR_CHAR("BMP "), "Load Bit Map"},
      {FOUR_CHAR("BMPf"), "Load Bit Map"}, {FOUR_CHAR("CCDI"), "Load SBIG CCD"}, {FOUR_CHAR("GSHN"), "Load Gatan"},
      {FOUR_CHAR("PICS"), "Load PICS"},    {FOUR_CHAR("smS1"), "Load SM-Camera"}, {FOUR_CHAR("TEXT"), "Load Text"},
      {FOUR_CHAR("JPEG"), nullptr},
  };
  for (const Case& c : cases) {
    // Sessionlog leaves each line it composes in Logstr, so an empty string after the call means
    // that nothing was logged for the type.
    Logstr = "";
    Showloadinslog(c.type);
    if (c.event)
      EXPECT_EQ(Logstr.str().substr(10, std::string(c.event).size()), c.event);
    else
      EXPECT_TRUE(Logstr.empty());
  }
  // While browsing, even a type that was logged above must leave no line.
  Browsing = true;
  Logstr = "";
  Showloadinslog(FOUR_CHAR("TIFF"));
  EXPECT_TRUE(Logstr.empty());
}

// Without a log, a diagnostic line is dropped unless DoingBRISCA is set; then it opens a log
// itself and is written even though SuppressLog is on.
TEST_F(SessionLog, DiagnosticsOpenALogDuringCellRuns) {
  Diagnosticlog("not during other work");
  EXPECT_EQ(SessionLogInfo, nullptr);

  DoingBRISCA = true;
  SuppressLog = true;
  Diagnosticlog("cell 12 rejected");
  ASSERT_NE(SessionLogInfo, nullptr);
  EXPECT_TRUE(SuppressLog);  // restored after the line
  auto l = lines(textOf(SessionLogInfo));
  EXPECT_TRUE(l[0].starts_with("BRISCA Session Log "));
  EXPECT_EQ(l.back().substr(10, 16), "cell 12 rejected");
  Rect frame;
  GetWindowBounds(SessionLogInfo->Wptr, kWindowContentRgn, &frame);
  EXPECT_EQ(frame.left, Rleft + Rwidth - 55);
  EXPECT_EQ(frame.bottom - frame.top, Screenheight - 100);
  DoingBRISCA = false;
  SuppressLog = false;
}

// The first click flips the choice and the dialog stays up; the second, on item 2, closes it and
// is the answer returned.
TEST_F(SessionLog, OptionsDialogFlipsTheChoiceAtTheClick) {
  SaveWhenFull = true;
  dialogdrive::ClickItem(kSlogDeleteEarliestItem);
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Slogoptionsdialog(), 2);
  EXPECT_FALSE(SaveWhenFull);  // Cancel does not undo the click
}

}  // namespace
