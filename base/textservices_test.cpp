/*
 * Checks the date and time texts against fixed moments, and the saving routines against real files
 * in a temporary folder that is removed afterwards. The saving tests share a pattern: point a
 * window or the text buffer at a file, queue the answers to any dialogs, make the call, then
 * compare the file's bytes and the window's state. Answers are queued beforehand because the
 * dialogs open inside the call under test. Refused saves must leave the file, the title and
 * Changed as they were.
 */
#include "base/textservices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/messages.h"
#include "display/drawing.h"
#include "display/titles.h"
#include "display/undo.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/system/system.h"
#include "text/testing/textfixture.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

namespace fs = std::filesystem;

// Builds the moment from its parts, so the expected texts do not depend on when the test runs.
UInt32 at(int year, int month, int day, int hour, int minute, int second) {
  DateTimeRec d;
  d.year = SInt16(year);
  d.month = SInt16(month);
  d.day = SInt16(day);
  d.hour = SInt16(hour);
  d.minute = SInt16(minute);
  d.second = SInt16(second);
  UInt32 secs = 0;
  DateToSeconds(&d, &secs);
  return secs;
}

TEST(DateTimeTexts, TimeHasNoHalfAndALeadingBlank) {
  struct Case {
    int hour, minute, second;
    const char* time;
  };
  // One-digit hours get a leading blank, which makes all four times 8 characters long.
  const Case cases[] = {{9, 5, 7, " 9:05:07"}, {21, 30, 0, "21:30:00"}, {12, 0, 59, "12:00:59"}, {0, 1, 2, " 0:01:02"}};
  for (const Case& c : cases) {
    Str255 s, l, t;
    Datetimestrsat(at(2026, 12, 21, c.hour, c.minute, c.second), s, l, t);
    EXPECT_EQ(t.str(), c.time);
    EXPECT_EQ(s.str(), "12/21/26");
  }
  EXPECT_EQ(Datetimesuffixat(at(2007, 3, 4, 5, 6, 7)).str(), "070304-0506");
}

TEST(DateTimeTexts, SystemTimesLoseTheirMarkerAndArePadded) {
  // The zero before a one-digit second goes in only when the text is 7 characters long with a
  // colon in sixth place. "12:05:7" fits and becomes "12:05:07"; "9:5:7" has only 6 characters
  // after its leading blank and stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"1:05:07 PM", " 1:05:07"}, {"12:05:07 AM", "12:05:07"}, {"9:5:7", " 9:5:7"},    {"12:05:7", "12:05:07"},
      {"3:05:09  pm", " 3:05:09"}, {"11:00:00am", "11:00:00"},  {"23:59:59", "23:59:59"}, {"", ""}};
  for (const auto& [raw, clean] : cases) EXPECT_EQ(Cleantimestring(Str255(raw)).str(), clean) << raw;
  // The same text as the longer suffix below, less its two year digits.
  EXPECT_EQ(Mondaytimesuffixat(at(2007, 1, 3, 9, 5, 0)).str(), "0103-0905");
  EXPECT_EQ(Datetimesuffixat(at(2007, 1, 3, 9, 5, 0)).str(), "070103-0905");
  Str255 d;
  Getdatestring(at(2007, 1, 3, 9, 5, 0), 0, d);
  EXPECT_EQ(d.str(), "1/3/07");
}

TEST(DateTimeTexts, FileDatesOfMissingAndRealFiles) {
  // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
  // the X's.
  char tmpl[] = "/tmp/orvane-filedate-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  // The file does not exist yet, hence fnfErr, but FileSpec is filled in all the same; the lines
  // below change only its name and keep the folder.
  ASSERT_EQ(FSSpecFromPath(std::string(tmpl) + "/scan.dat", &FileSpec), fnfErr);
  FileSpec.name = "missing.dat";
  EXPECT_EQ(Getfiledate().str(), "unknown");
  EXPECT_NE(Err, noErr);
  // The unnamed stream closes at the end of this statement, so the file is complete before its
  // date is asked for.
  std::ofstream(std::string(tmpl) + "/scan.dat") << "x";
  FileSpec.name = "scan.dat";
  const std::string text = Getfiledate().str();
  EXPECT_NE(text, "unknown");
  EXPECT_NE(text.find("  "), std::string::npos);  // date, two blanks, time
  fs::remove_all(tmpl);
}

class SaveText : public texttest::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    char tmpl[] = "/tmp/orvane-savetext-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    TextFixture::TearDown();
    fs::remove_all(dir_);
  }
  static std::string fileText(const std::string& path) {
    // Binary, so that line ends are compared as they stand on disk. A file that cannot be opened
    // reads as an empty string, which is why absence is checked with fs::exists.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_;
};

TEST_F(SaveText, WritesTheWholeTextAndReplacesTheOld) {
  ASSERT_TRUE(Makenewtextwindow("notes", 300, 200));
  // With the file set by hand, the window can be saved without a file dialog.
  ASSERT_EQ(FSSpecFromPath(dir_ + "/notes.txt", &TextInfo->Fspec), fnfErr);
  Inserttext("first line", true);
  Inserttext("second", false);
  EXPECT_EQ(Dosavetext(), noErr);
  EXPECT_FALSE(TextInfo->Changed);
  EXPECT_EQ(fileText(dir_ + "/notes.txt"), "first line\nsecond");  // LF on disk
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&TextInfo->Fspec, &info), noErr);
  EXPECT_EQ(info.fdType, FOUR_CHAR("TEXT"));
  EXPECT_EQ(info.fdCreator, Vireziz);

  // A shorter text leaves nothing of the longer one behind.
  TESetText("x", 1, TextInfo->hTE);
  Savetext();
  EXPECT_EQ(fileText(dir_ + "/notes.txt"), "x");
  // A single entry in the folder shows that replacing the file left no temporary one beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SaveText, RefusesAnEmptyTextAndAFileOfAnotherKind) {
  ASSERT_TRUE(Makenewtextwindow("notes", 300, 200));
  ASSERT_EQ(FSSpecFromPath(dir_ + "/image.tif", &TextInfo->Fspec), fnfErr);
  // Set by hand, so that finding it still true shows the refused save did not clear it.
  TextInfo->Changed = true;
  EXPECT_NE(Dosavetext(), noErr);
  EXPECT_FALSE(fs::exists(dir_ + "/image.tif"));
  EXPECT_TRUE(TextInfo->Changed);

  ASSERT_EQ(FSpCreate(&TextInfo->Fspec, FOUR_CHAR("Orvn"), FOUR_CHAR("TIFF"), smSystemScript), noErr);
  { std::ofstream(dir_ + "/image.tif", std::ios::binary) << "II*"; }
  // The window needs text now, or the save would stop at the empty check before it looked at the
  // file's type.
  Inserttext("text", false);
  dialogdrive::ClickAlertItem(1);
  EXPECT_NE(Dosavetext(), noErr);
  EXPECT_EQ(fileText(dir_ + "/image.tif"), "II*");
  EXPECT_TRUE(TextInfo->Changed);
}

}  // namespace

namespace {

// The text of the next alert, noted as it is answered with item 1.
std::string* gAlertText = nullptr;
// Queues a script verb that runs while the alert is up, copies the text of its last item and then
// answers it with item 1. The lambda captures nothing, so the destination travels through
// gAlertText; the string passed in must outlive the alert.
void noteNextAlert(std::string& into) {
  into.clear();
  gAlertText = &into;
  RegisterScriptVerb("savetextprobe", [](const ScriptVerbCall&) {
    if (DialogPtr d = GetDialogFromWindow(FrontWindow())) {
      Str255 t;
      GetDrawnItemText(d, CountDITL(d), t);
      if (gAlertText) *gAlertText = t.str();
    }
    dialogdrive::ClickAlertItem(1);
    return std::string();
  });
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = "savetextprobe";
  drive::Headless().queue(a);
}

TEST_F(SaveText, SaveAsKeepsTheOldNameWhenTheWriteIsRefused) {
  ASSERT_TRUE(Makenewtextwindow("Results", 300, 200));
  Inserttext("numbers", false);
  FSSpec tiff;
  FSSpecFromPath(dir_ + "/scan.tif", &tiff);
  ASSERT_EQ(FSpCreate(&tiff, FOUR_CHAR("Orvn"), FOUR_CHAR("TIFF"), smSystemScript), noErr);
  { std::ofstream(dir_ + "/scan.tif", std::ios::binary) << "II*"; }
  // Savetextas puts the new file in Fspec before it writes, so this copy shows whether the old one
  // was put back.
  const FSSpec before = TextInfo->Fspec;
  // The answers are queued in the order the questions come: the file dialog, its question about
  // replacing, then the alert about the type.
  AnswerNextFileDialog(dir_ + "/scan.tif");
  dialogdrive::ClickItem(1);  // replace? yes
  std::string shown;
  noteNextAlert(shown);
  Savetextas();
  EXPECT_EQ(shown, "The file \"scan.tif\" is a different type, and therefore cannot be replaced.");
  EXPECT_EQ(TextInfo->Title.str(), "Results");
  EXPECT_EQ(Getwindowtitle(TextInfo->Wptr).str(), "Results");
  EXPECT_EQ(TextInfo->Fspec.name.str(), before.name.str());
  EXPECT_EQ(fileText(dir_ + "/scan.tif"), "II*");
  // Only a completed write clears Changed.
  EXPECT_TRUE(TextInfo->Changed);

  AnswerNextFileDialog(dir_ + "/numbers.txt");
  Savetextas();
  EXPECT_EQ(TextInfo->Title.str(), "numbers.txt");
  EXPECT_EQ(fileText(dir_ + "/numbers.txt"), "numbers");
  Str255 item;
  // The same item Savetextas renames, Index + kFirstTextWindowItem - 1, written out as a number.
  GetMenuItemText(Windowsmenuh, SInt16(TextInfo->Index + 13), item);
  EXPECT_EQ(item.str(), "numbers.txt");
  EXPECT_FALSE(TextInfo->Changed);
}

TEST_F(SaveText, SaveAsOfAnEmptyWindowRenamesItAndWritesNothing) {
  ASSERT_TRUE(Makenewtextwindow("Untitled", 300, 200));
  AnswerNextFileDialog(dir_ + "/empty.txt");
  // Dosavetext answers paramErr for the empty text, but with nothing to lose the window keeps the
  // new name instead of going back to the old.
  Savetextas();
  EXPECT_EQ(TextInfo->Title.str(), "empty.txt");
  EXPECT_FALSE(fs::exists(dir_ + "/empty.txt"));
}

TEST_F(SaveText, TheTextBufferIsSavedAndNeverOverAnotherKind) {
  std::string text = "a\tb\rc\td";
  // Textbufp is about to point into a local string, so the old pointer and size must be back
  // before the test ends.
  const Ptr keep = Textbufp;
  const SInt32 keepSize = Textbufsize;
  Textbufp = text.data();
  Textbufsize = SInt32(text.size());
  Whatsonclip = 6;
  FSSpec out;
  FSSpecFromPath(dir_ + "/export.txt", &out);
  EXPECT_EQ(Saveastext(out), noErr);
  // The CR comes through unchanged: Saveastext writes the buffer's bytes as they are, without the
  // line end conversion a text window's save makes.
  EXPECT_EQ(fileText(dir_ + "/export.txt"), text);
  // The value 6 set above is cleared by a successful save.
  EXPECT_EQ(Whatsonclip, 0);
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&out, &info), noErr);
  EXPECT_EQ(info.fdCreator, Textcreatorost);
  EXPECT_EQ(info.fdType, FOUR_CHAR("TEXT"));

  FSSpec tiff;
  FSSpecFromPath(dir_ + "/scan.tif", &tiff);
  ASSERT_EQ(FSpCreate(&tiff, FOUR_CHAR("Orvn"), FOUR_CHAR("TIFF"), smSystemScript), noErr);
  std::string shown;
  noteNextAlert(shown);
  EXPECT_NE(Saveastext(tiff), noErr);
  // FSpCreate made the file empty, and it must still be empty after the refusal.
  EXPECT_EQ(fileText(dir_ + "/scan.tif"), "");
  EXPECT_NE(shown.find("is a different type"), std::string::npos);
  Textbufp = keep;
  Textbufsize = keepSize;
}

}  // namespace
