/*
 * Tests the alerts, the composed texts and the pixel-block allocation by running them against a
 * headless front end. AnswerAlert queues a scripted click before the call under test, and the
 * script notes in a Shown what the alert displayed. The fixture puts the shared flags back before
 * each test, since the routines steer by globals that outlast a test. A test that points Info at a
 * local record sets it back to NoInfo before that record goes.
 */
#include "base/messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "state/activity.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "state/macro.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/memory/memory.h"
#include "shell/init.h"
#include "text/textwindows.h"

namespace {

// What the alert showed: its item count and the text of its last (static) item.
struct Shown {
  // Stays false when no dialog was in front as the script ran, or when the script never ran; that
  // is how the tests prove silence.
  bool shown = false;
  SInt16 items = 0;
  std::string text;
};

// Answers the next alert with a click on item, noting what it showed.
void AnswerAlert(SInt16 item, Shown& seen) {
  // Wiped here, so one Shown can serve several calls and hold nothing from the alert before.
  seen = Shown{};
  // Holds seen by reference, so the Shown must still exist when the queued script runs.
  RegisterScriptVerb("h13probe", [item, &seen](const ScriptVerbCall&) {
    DialogPtr d = GetDialogFromWindow(FrontWindow());
    if (d) {
      seen.shown = true;
      seen.items = CountDITL(d);
      Str255 t;
      GetDrawnItemText(d, seen.items, t);
      seen.text = t.str();
    }
    // Clicks after the text is read, as the click closes the alert and its items go with it.
    dialogdrive::ClickAlertItem(item);
    return std::string();
  });
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = "h13probe";
  // Only queued here: the script must be in place before the tested call, which does not return
  // until its alert is answered.
  drive::Headless().queue(a);
}

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset(800, 600);
    InitWindows();
    Initnoinfo();
    Initbase();
    Macro = Browsing = Batch = Stacking = false;
    SuppressWarnings = SuppressUndoWarning = Undowarninggiven = false;
    OpeningFinderFiles = Newwindow24 = false;
    Orvtoopen = 0;
    Err = noErr;
  }
  void TearDown() override {
    // Drops a click left over when a test expected no alert and none came.
    drive::Headless().clear();
    SetMemoryBudget(0);
  }
};

}  // namespace

TEST_F(MessagesTest, CheckioTextsByCode) {
  struct Case {
    OSErr code;
    const char* text;
  };
  // -999 and -48 have no text; -48 lies between two codes that share one, so it catches a case
  // label widened by mistake.
  const Case cases[] = {
      {-120, "Folder not found"}, {-61, "Write permission error"}, {-50, "Alias file corrupt"},
      {-49, "File in use"},       {-47, "File in use"},            {-46, "Volume is locked"},
      {-45, "File is locked"},    {-44, "Disk is write-protected"}, {-43, "File not found"},
      {-39, "End of file error"}, {-36, "I/O error"},              {-35, "No such volume or Volume not mounted"},
      {-34, "Disk full"},         {-999, ""},                      {-48, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Checkiotext(c.code).str(), c.text) << c.code;

  Shown seen;
  AnswerAlert(1, seen);
  EXPECT_EQ(Checkio(-999), -999);
  EXPECT_TRUE(seen.shown);
  // With no text for the code, the alert still gives the number; the gap after the colon is the
  // empty ^0.
  EXPECT_EQ(seen.text, "File system error: \r\rError number -999");

  AnswerAlert(1, seen);
  // noErr must raise no alert, so the click queued above stays unused and seen keeps its wiped
  // state.
  EXPECT_EQ(Checkio(0), 0);
  EXPECT_FALSE(seen.shown);
}

TEST_F(MessagesTest, PutcautionIsSuppressedOnlyInRunsWithSuppressWarnings) {
  struct Case {
    bool suppress, macro, browsing, batch, stacking, shown;
  };
  // Each of the four runs is tried with the switch on. The switch without a run, and a run without
  // the switch, must both still show the caution.
  const Case cases[] = {
      {false, true, false, false, false, true},  {true, true, false, false, false, false},
      {true, false, true, false, false, false},  {true, false, false, true, false, false},
      {true, false, false, false, true, false},  {true, false, false, false, false, true},
      {false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SuppressWarnings = c.suppress;
    Macro = c.macro;
    Browsing = c.browsing;
    Batch = c.batch;
    Stacking = c.stacking;
    Shown seen;
    AnswerAlert(1, seen);
    Putcaution("careful");
    EXPECT_EQ(seen.shown, c.shown) << "case " << (&c - cases);
    if (c.shown) {
      EXPECT_EQ(seen.text, "careful");
    }
    // A silent case leaves its click in the queue, where it would answer the alert of the next
    // one.
    drive::Headless().clear();
  }
}

TEST_F(MessagesTest, PutmessagewithcancelAnswersTheButton) {
  for (SInt16 item : {1, 2}) {
    Shown seen;
    AnswerAlert(item, seen);
    EXPECT_EQ(Putmessagewithcancel("Go on?"), item);
    // The third and last item is the text, which is why AnswerAlert reads the item numbered by the
    // count.
    EXPECT_EQ(seen.items, 3);
    EXPECT_EQ(seen.text, "Go on?");
  }
}

TEST_F(MessagesTest, LongTextsAreCutAt255) {
  Shown seen;
  AnswerAlert(1, seen);
  // 250 letters and two returns make 252 characters, so just 3 of the 20 for the numbers fit.
  Putstrplus2nums(std::string(250, 'x'), 1, 2);
  EXPECT_EQ(Messagestr.length(), 255);
  AnswerAlert(1, seen);
  Putstrplus2nums("Sizes", 12, -3);
  // Each number is set right in ten columns: eight blanks before 12 and eight before -3.
  EXPECT_EQ(Messagestr.str(), "Sizes\r\r        12        -3");
  AnswerAlert(1, seen);
  Putstrplus2reals("Range", 1.5f, -0.25f);
  EXPECT_EQ(Messagestr.str(), "Range\r\r      1.50     -0.25");
}

TEST_F(MessagesTest, PutwarningNamesKbUpTo3000000BytesAndMbAbove) {
  PicInfo img;
  Info = &img;
  // Larger than both images below: Putwarning words the caution without comparing sizes, so the
  // text can be tested on its own.
  Undobufsize = 4 * 1048576;
  struct Case {
    SInt32 size;
    const char* head;
  };
  // 3,000,000 / 1024 is 2929.69, rounded to 2930; one byte more is divided by 1,048,576 instead,
  // giving 2.86, rounded to 3.
  const Case cases[] = {{3000000, "This 2930 Kb image "}, {3000001, "This 3 Mb image "}};
  for (const Case& c : cases) {
    img.ImageSize = c.size;
    Shown seen;
    AnswerAlert(1, seen);
    Putwarning();
    EXPECT_EQ(seen.text, std::string(c.head) + "is larger than the \r4 Mb Undo buffer. Many operations may fail or not be undoable.");
  }
  Info = NoInfo;
}

TEST_F(MessagesTest, PutwarningWithSuppressUndoWarningShowsOncePerRun) {
  PicInfo img;
  img.ImageSize = 2000;
  Info = &img;
  Undobufsize = 1000;
  SuppressUndoWarning = true;
  int shown = 0;
  // The first call shows the caution and sets Undowarninggiven; the other two return at once, so
  // the sum is 1.
  for (int i = 0; i < 3; ++i) {
    Shown seen;
    AnswerAlert(1, seen);
    Putwarning();
    shown += seen.shown;
    drive::Headless().clear();
  }
  EXPECT_EQ(shown, 1);
  SuppressUndoWarning = false;  // then at every call
  for (int i = 0; i < 2; ++i) {
    Shown seen;
    AnswerAlert(1, seen);
    Putwarning();
    EXPECT_TRUE(seen.shown);
  }
  // A stack run silences the warning even with SuppressUndoWarning off.
  Stacking = true;
  Shown seen;
  AnswerAlert(1, seen);
  Putwarning();
  EXPECT_FALSE(seen.shown);
  Info = NoInfo;
}

TEST_F(MessagesTest, FileErrorTextsNameTheFileAndFolder) {
  char tmpl[] = "/tmp/h13msgXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  // The message names the folder alone, not its whole path, so the expected text takes what
  // follows the last slash.
  std::string folder = dir.substr(dir.rfind('/') + 1);
  FSSpec missing;
  // fnfErr is the wanted answer: the file is missing, yet the spec is filled in and can be used.
  ASSERT_EQ(FSSpecFromPath(dir + "/scan1.dat", &missing), fnfErr);

  // Missing file.
  SInt16 ref = 0;
  Shown seen;
  AnswerAlert(1, seen);
  EXPECT_TRUE(Fspopenerr(missing, ref, "image"));
  EXPECT_EQ(seen.text, "The image file \"scan1.dat\" is not in the folder \"" + folder + "\". ");
  EXPECT_EQ(Err, fnfErr);

  // Any other code: the number is the open's, not the folder lookup's.
  Err = -36;
  AnswerAlert(1, seen);
  Putfileerrmessage("image", missing);
  EXPECT_EQ(seen.text, "Error opening image file \"scan1.dat\" in folder \"" + folder + "\". Sorry.\r\rError Code = -36");
  EXPECT_EQ(Err, -36);

  // A file already open: the text names no folder.
  FSSpec spec;
  ASSERT_EQ(FSSpecFromPath(dir + "/held.dat", &spec), fnfErr);
  ASSERT_EQ(FSpCreate(&spec, 0, 0, 0), noErr);
  // Set by hand: Putfileerrmessage goes by Err, so the file need not really be open twice.
  Err = opWrErr;
  AnswerAlert(1, seen);
  Putfileerrmessage("image", spec);
  EXPECT_EQ(seen.text, "The image file \"held.dat\" is already open.");

  // Success shows nothing.
  AnswerAlert(1, seen);
  // The same file now exists and opens, so no text may appear; ref must then be closed before the
  // file is deleted.
  EXPECT_FALSE(Fspopenerr(spec, ref, "image"));
  EXPECT_FALSE(seen.shown);
  FSClose(ref);
  FSpDelete(&spec);
  rmdir(dir.c_str());
}

TEST_F(MessagesTest, GetimagememoryRowBytes) {
  struct Case {
    SInt16 format;
    bool rgb;
    SInt32 rowBytes;
  };
  // For a width of 101, one byte a pixel is padded to 102, format 19 takes that on to 128, and
  // four bytes a pixel give 404 whatever the format.
  const Case cases[] = {{0, false, 102}, {19, false, 128}, {0, true, 404}, {19, true, 404}};
  for (const Case& c : cases) {
    Orvtoopen = c.format;
    Newwindow24 = c.rgb;
    auto* rec = new PicInfo;
    rec->ImageWidth = 101;
    rec->ImageHeight = 3;
    Info = rec;
    Ptr base = Getimagememory(NoInfo);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(rec->RowBytes, c.rowBytes);
    EXPECT_EQ(rec->ImageSize, c.rowBytes * 3);
    EXPECT_EQ(rec->PixelCount, 303);
    EXPECT_EQ(base, *rec->PixelHandle);
    EXPECT_TRUE(HGetState(rec->PixelHandle) & kHandleLockedBit);
    // The block and the record are released separately; the test owns both once the call has
    // succeeded.
    DisposeHandle(rec->PixelHandle);
    delete rec;
  }
  Info = NoInfo;
}

TEST_F(MessagesTest, GetimagememoryFailurePutsThePreviousRecordBack) {
  PicInfo prev;
  auto* rec = new PicInfo;  // freed by the failure path
  rec->ImageWidth = 1000;
  rec->ImageHeight = 1000;
  Info = rec;
  Macro = true;
  // The block needs 1000 rows of 1000 bytes; the budget leaves just that much, and the request is
  // still expected to fail.
  SetMemoryBudget(MemoryInUse() + 1000000);
  Shown seen;
  AnswerAlert(1, seen);
  EXPECT_EQ(Getimagememory(&prev), nullptr);
  EXPECT_EQ(Info, &prev);
  EXPECT_FALSE(Macro);
  EXPECT_EQ(seen.text,
            "There is not enough free memory to open this image. Try closing some windows or allocating more memory to "
            "Orvane.");

  // Opening from the Finder: silent, but the macro still stops.
  OpeningFinderFiles = true;
  Macro = true;
  // No click is queued, since no alert may come up; Macro turning false shows that the abort does
  // not depend on the message.
  Putmemoryalert();
  EXPECT_FALSE(Macro);
  Info = NoInfo;
}
