// Text files in text windows and the commands of a text window, driven as a
// user drives them: files arrive by the open-documents event, commands come
// from the menus, Find Again from Command-G.
#include "text/textfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/pathnames.h"
#include "base/prompts.h"
#include "platform/events/events.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "shell/dispatch.h"
#include "state/init.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "text/logcontext.h"
#include "text/rename.h"
#include "text/textwindows.h"

namespace {

namespace fs = std::filesystem;

std::string textOf(const Textinforec* t) {
  if (!t || !t->hTE || !(**t->hTE).hText) return {};
  return std::string(*(**t->hTE).hText, size_t((**t->hTE).teLength));
}

class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    char tmpl[] = "/tmp/orvane-textfiles-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    Stopprogram();
    fs::remove_all(dir_);
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Opens the file as a file handed to the program from outside.
  // alert: the item that answers the question the file asks (0: none).
  static Textinforec* open(const std::string& path, SInt16 alert = 0) {
    const SInt16 before = Ntextwindows;
    drive::OpenDocuments({path});
    if (alert) dialogdrive::ClickAlertItem(alert);
    Play();
    return Ntextwindows > before ? Textinfoof(Textwindow[Ntextwindows]) : nullptr;
  }
  static SInt16 selStart(const Textinforec* t) { return (**t->hTE).selStart; }
  static SInt16 selEnd(const Textinforec* t) { return (**t->hTE).selEnd; }
  static void find(const std::string& what) {
    dialogdrive::TypeInItem(kFindDialogText, what);
    dialogdrive::ClickItem(1);
    Domenuitem(Editmenuh, 9);
    Play();
  }
  std::string dir_;
};

TEST_F(TextFiles, MixedLineEndsOpenAsTheyAreAndConvertOnRequest) {
  const std::string path = write("mixed.txt", "one CR\rtwo LF\nthree CRLF\r\nfour\n");
  Textinforec* t = open(path);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Title.str(), "mixed.txt");
  EXPECT_EQ(t->Fspec.name.str(), "mixed.txt");
  EXPECT_FALSE(t->Changed);
  EXPECT_FALSE(t->Partial);
  EXPECT_EQ(textOf(t), "one CR\rtwo LF\nthree CRLF\r\nfour\n");  // nothing converted on opening

  Updateallmenus();
  for (SInt16 item : {10, 11, 13, 14}) EXPECT_TRUE(IsMenuItemEnabled(Spmparamsh, item)) << item;
  Domenuitem(Spmparamsh, 13);  // PC to Mac
  EXPECT_EQ(textOf(t), "one CR\rtwo LF\nthree CRLF\rfour\n");
  EXPECT_TRUE(t->Changed);
  Domenuitem(Spmparamsh, 10);  // Unix to Mac
  EXPECT_EQ(textOf(t), "one CR\rtwo LF\rthree CRLF\rfour\r");
  Domenuitem(Spmparamsh, 14);  // Mac to PC
  EXPECT_EQ(textOf(t), "one CR\r\ntwo LF\r\nthree CRLF\r\nfour\r\n");
  Domenuitem(Spmparamsh, 13);
  Domenuitem(Spmparamsh, 11);  // Mac to Unix
  EXPECT_EQ(textOf(t), "one CR\ntwo LF\nthree CRLF\nfour\n");

  // Saved with the line ends it now has; the file is replaced whole.
  Domenuitem(Filemenuh, 7);
  Play();
  EXPECT_EQ(read(path), "one CR\ntwo LF\nthree CRLF\nfour\n");
  EXPECT_FALSE(t->Changed);
  Domenuitem(Spmparamsh, 10);
  Domenuitem(Spmparamsh, 14);
  Domenuitem(Filemenuh, 7);
  Play();
  EXPECT_EQ(read(path), "one CR\r\ntwo LF\r\nthree CRLF\r\nfour\r\n");
  // The program's own line ends (CR only) go to disk as the desktop's.
  Domenuitem(Spmparamsh, 13);
  Domenuitem(Filemenuh, 7);
  Play();
  EXPECT_EQ(read(path), "one CR\ntwo LF\nthree CRLF\nfour\n");
}

// A file from another system shows one line per line end, whichever it has.
TEST_F(TextFiles, LfAndCrLfFilesOpenLineByLine) {
  for (const char* bytes : {"one\ntwo\nthree\n", "one\r\ntwo\r\nthree\r\n", "one\rtwo\rthree\r"}) {
    SCOPED_TRACE(bytes);
    Textinforec* t = open(write("lines.txt", bytes));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(textOf(t), bytes);  // the bytes as they came
    EXPECT_EQ((**t->hTE).nLines, 4);  // three lines and the empty one after the last line end
    Closetextwindow(t->Wptr);
  }
}

TEST_F(TextFiles, ConversionsWithoutTheirLineEndsOnlyMarkTheTextChanged) {
  Textinforec* t = open(write("plain.txt", "no line ends at all"));
  ASSERT_NE(t, nullptr);
  Domenuitem(Spmparamsh, 10);
  EXPECT_EQ(textOf(t), "no line ends at all");
  EXPECT_TRUE(t->Changed);
}

TEST_F(TextFiles, MacToPcNeverTakesTheTextPastWhatAWindowHolds) {
  std::string text;
  while (text.size() < 32000) text += "line\r";
  Textinforec* t = open(write("long.txt", text));
  ASSERT_NE(t, nullptr);
  Domenuitem(Spmparamsh, 14);
  const std::string out = textOf(t);
  EXPECT_EQ(SInt32(out.size()), kMaxTextLength);
  EXPECT_EQ(out.substr(0, 12), "line\r\nline\r\n");
}

TEST_F(TextFiles, FindIgnoresCaseGoesOnFromTheSelectionAndBeepsAtTheEnd) {
  Textinforec* t = open(write("find.txt", "Apple pie\rapple TART\rAPPLE\r"));
  ASSERT_NE(t, nullptr);
  Updateallmenus();
  EXPECT_TRUE(IsMenuItemEnabled(Editmenuh, 9));
  find("apple");
  EXPECT_EQ(Searchstring.str(), "apple");
  EXPECT_EQ(selStart(t), 0);
  EXPECT_EQ(selEnd(t), 5);
  // Find Again: Command-G, no dialog.
  drive::Key(kVK_ANSI_G, 'g', cmdKey);
  Play();
  EXPECT_EQ(selStart(t), 10);
  drive::Key(kVK_ANSI_G, 'g', cmdKey);
  Play();
  EXPECT_EQ(selStart(t), 21);
  const UInt32 beeps = drive::Headless().beepCount();
  drive::Key(kVK_ANSI_G, 'g', cmdKey);
  Play();
  EXPECT_EQ(drive::Headless().beepCount(), beeps + 1);  // no wrap to the start
  EXPECT_EQ(selStart(t), 21);
  EXPECT_EQ(selEnd(t), 26);

  // Cancel keeps the search text; a text longer than 31 characters is cut.
  dialogdrive::ClickItem(2);
  Domenuitem(Editmenuh, 9);
  Play();
  EXPECT_EQ(Searchstring.str(), "apple");
  find(std::string(40, 'x'));
  EXPECT_EQ(Searchstring.length(), 31);
}

TEST_F(TextFiles, FindOfHashAndANumberGoesToThatLine) {
  std::string text;
  for (int i = 1; i <= 11; ++i) text += "line " + std::to_string(i) + "\r";
  Textinforec* t = open(write("lines.txt", text));
  ASSERT_NE(t, nullptr);
  find("#12");
  EXPECT_EQ(selStart(t), SInt16(text.size()));  // just after the eleventh CR
  EXPECT_EQ(selEnd(t), selStart(t));
  const UInt32 beeps = drive::Headless().beepCount();
  find("#13");
  EXPECT_EQ(drive::Headless().beepCount(), beeps + 1);
  find("#1");
  EXPECT_EQ(selStart(t), 0);
}

TEST_F(TextFiles, FindScrollsTheMatchIntoView) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += (i == 150 ? "the target line\r" : "filler line\r");
  Textinforec* t = open(write("far.txt", text));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(GetControlValue(t->Vscroll), 0);
  find("TARGET");
  EXPECT_EQ(selStart(t), SInt16(149 * 12 + 4));
  const SInt16 first = GetControlValue(t->Vscroll);
  EXPECT_GT(first, 149 - t->Vpage);  // line 150 (149 from 0) is among the lines shown
  EXPECT_LE(first, 149);
}

TEST(TextSearch, CasesAndLines) {
  EXPECT_EQ(Findintext("Hello World", "WORLD", 0), 6);
  EXPECT_EQ(Findintext("Hello World", "world", 7), -1);
  EXPECT_EQ(Findintext("abc", "abcd", 0), -1);  // no start left where it fits
  EXPECT_EQ(Findintext("\xC4pfel \xE4pfel", "\xE4", 0), 6);  // only A-Z fold
  EXPECT_EQ(Findintext("abc", "", 0), -1);
  EXPECT_EQ(Lineoffset("a\rb\rc", 1), 0);
  EXPECT_EQ(Lineoffset("a\rb\rc", 3), 4);
  EXPECT_EQ(Lineoffset("a\rb\rc", 4), -1);
  EXPECT_EQ(Lineoffset("a\nb\r\nc", 3), 5);  // LF and CR LF end lines too
  EXPECT_EQ(Lineoffset("a\rb\r", 3), 4);  // an empty last line still counts
  EXPECT_EQ(Lineoffset("abc", 0), -1);
}

TEST_F(TextFiles, SizesAroundTheLimitAndUntrustedBytes) {
  // 32,700 bytes open whole, without a question.
  Textinforec* t = open(write("whole.txt", std::string(32700, 'a')));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(textOf(t).size(), 32700u);
  EXPECT_FALSE(t->Partial);

  // One byte more asks; OK shows the first 30,000 bytes as a partial text.
  t = open(write("head.txt", std::string(32701, 'b')), 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(textOf(t).size(), 30000u);
  EXPECT_TRUE(t->Partial);
  const SInt16 open2 = Ntextwindows;
  EXPECT_EQ(open(write("cancel.txt", std::string(32720, 'c')), 2), nullptr);
  EXPECT_EQ(Ntextwindows, open2);

  // Longer still, the file is first offered to the instrument readers; one
  // that none of them knows opens as text after the same question.
  t = open(write("log.txt", std::string(40000, 'w')), 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(textOf(t).size(), 30000u);
  EXPECT_TRUE(t->Partial);

  // A head cut inside a UTF-8 character drops the broken character and
  // keeps the rest as text, not as bytes of another encoding.
  std::string utf8 = std::string(29999, 'u') + "\xC2\xB5" + std::string(2740, 'v');
  t = open(write("micro.txt", utf8), 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(textOf(t), std::string(29999, 'u'));

  // Any bytes: NULs, control characters, no line end at all.
  std::string binary;
  for (int i = 0; i < 1000; ++i) binary += char(i * 37);
  t = open(write("binary.txt", binary));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(textOf(t).size(), binary.size());
  // An empty file gives an empty window.
  t = open(write("empty.txt", ""));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(textOf(t), "");
}

TEST_F(TextFiles, OpenKeepsTheFontAndPicksItByName) {
  CurrentFontID = Geneva;
  CurrentSize = 24;
  Textinforec* t = open(write("notes.txt", "x"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((**t->hTE).txFont, Monaco);
  EXPECT_EQ((**t->hTE).txSize, 9);
  t = open(write("ORV History.txt", "x"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((**t->hTE).txFont, Geneva);
  EXPECT_EQ(CurrentFontID, Geneva);
  EXPECT_EQ(CurrentSize, 24);
  // The Size menu applies to the text window in front.
  Domenuitem(Sizemenuh, 5);
  EXPECT_EQ((**t->hTE).txSize, Getfontsize(5));
}

TEST_F(TextFiles, MissingFileIsNamedWithItsFolder) {
  FSSpec spec;
  ASSERT_EQ(FSSpecFromPath(dir_ + "/gone.txt", &spec), fnfErr);
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Opentextfile(spec));
  EXPECT_EQ(Messagestr.str(), "File 'gone.txt' not found in folder '" + fs::path(dir_).filename().string() + "'.");
}

TEST_F(TextFiles, SaveUsingPathTakesTheWholePathAndRefusesOneThatNamesNoPlace) {
  Textinforec* t = open(write("src.txt", "keep me\r"));
  ASSERT_NE(t, nullptr);
  // A folder path longer than 63 characters is resolved whole, as a colon
  // path from the volume or as the desktop's path.
  const std::string deep = dir_ + "/" + std::string(40, 'd') + "/" + std::string(40, 'e');
  fs::create_directories(deep);
  FSSpec folder;
  ASSERT_EQ(FSSpecFromPath(deep, &folder), noErr);
  Str255 colonPath = Colonpathname(folder, true);
  colonPath += ":copy.txt";
  ASSERT_GT(colonPath.length(), 63);
  Savetextusingpath(colonPath);
  EXPECT_EQ(Err, noErr);
  EXPECT_EQ(read(deep + "/copy.txt"), "keep me\n");
  EXPECT_EQ(t->Title.str(), "src.txt");  // the title comes back
  Savetextusingpath(Str255(deep + "/second.txt"));
  EXPECT_EQ(read(deep + "/second.txt"), "keep me\n");

  // A folder that does not exist: a message, and nothing written anywhere.
  for (const Str255& bad : {Str255(Colonpathname(folder, true)) + ":nowhere:x.txt", Str255(deep + "/nowhere/x.txt")}) {
    SCOPED_TRACE(bad.str());
    dialogdrive::ClickAlertItem(1);
    Savetextusingpath(bad);
    EXPECT_NE(Err, noErr);
    EXPECT_NE(Messagestr.str().find("does not name a file in an existing folder"), std::string::npos);
    EXPECT_FALSE(fs::exists(deep + "/nowhere"));
  }
}

}  // namespace

namespace {

TEST_F(TextFiles, FileInFolderIsLookedForBesideTheProgramThenInItsFolders) {
  const std::string app = FSSpecToPath(LaunchFSpec);
  ASSERT_FALSE(app.empty());
  fs::create_directories(app + "/History Files");
  std::ofstream(app + "/History Files/ORV History") << "v1\rv2\r";
  // Help > View History, the last item of the Help menu.
  ASSERT_NE(Helpmenuh, nullptr);
  Updateallmenus();
  const SInt16 last = CountMenuItems(Helpmenuh);
  EXPECT_TRUE(IsMenuItemEnabled(Helpmenuh, last));
  Domenuitem(Helpmenuh, last);
  EXPECT_TRUE(SOK);
  ASSERT_NE(TextInfo, nullptr);
  EXPECT_EQ(TextInfo->Title.str(), "ORV History");
  EXPECT_EQ(FolderSpec.name.str(), "History Files");
  fs::remove_all(app + "/History Files");

  // A data folder without the history: the program writes its own there.
  Domenuitem(Helpmenuh, last);
  EXPECT_TRUE(SOK);
  ASSERT_NE(TextInfo, nullptr);
  EXPECT_EQ(TextInfo->Title.str(), "ORV History");
  EXPECT_EQ(textOf(TextInfo).substr(0, 15), "Orvane history\n");  // desktop line ends, as it is on disk
  EXPECT_TRUE(fs::exists(app + "/History Files/ORV History"));
  fs::remove_all(app + "/History Files");

  dialogdrive::ClickAlertItem(1);
  Openfileinfolder("Nothing Here", "History Files");
  EXPECT_FALSE(SOK);
  EXPECT_EQ(Messagestr.str(), "Unable to locate file \"Nothing Here\" in folder \"History Files\".");
}

}  // namespace
