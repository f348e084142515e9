// Macro texts taken from files, from the front text window and from the
// start-up file, the limits of a text, and the statistics line of a load.
#include <filesystem>
#include <fstream>
#include <string>

#include "base/filespecs.h"
#include "display/clipboard.h"
#include "macro/files.h"
#include "state/macro.h"
#include "macro/testing/macrotest.h"
#include "macro/tokens.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/scrap/scrap.h"
#include "shell/dispatch.h"
#include "state/init.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "text/help.h"
#include "platform/resources/resources.h"
#include "text/textwindows.h"

namespace {

using Macrofiles = MacroTest;

// A text of exactly n bytes holding one macro.
std::string sized(size_t n) {
  std::string t = "macro 'Big'; begin end;\n{";
  t += std::string(n - t.size() - 2, 'x');
  t += "}\n";
  return t;
}

std::string firstLine(const Str255& s) { return s.str().substr(0, s.str().find('\r')); }

TEST_F(Macrofiles, SizeLimit) {
  loadtext("macro 'Before'; begin end;\n");
  load(file("big.txt", sized(32767)));
  EXPECT_EQ(macroitems(), std::vector<std::string>{"Big"});
  EXPECT_EQ(firstLine(Lastloadstatistics), "File size: 32767 (100%)");
  load(file("big.txt", sized(32768)), 1);
  EXPECT_EQ(alerttext(), "Macro file is too large.");
  EXPECT_EQ(macroitems(), std::vector<std::string>{"Big"});
}

TEST_F(Macrofiles, TextsWithoutMacros) {
  for (const char* text : {"", "{macro 'a'} var x: integer; 'macro'\n"}) {
    SCOPED_TRACE(text);
    loadtext("macro 'Before'; begin end;\n");
    loadtext(text, 1);
    EXPECT_EQ(alerttext(), "No macros found.");
    EXPECT_EQ(CountMenuItems(Macromenuh), 2);
    EXPECT_EQ(Nmacros, 0);
  }
}

TEST_F(Macrofiles, LoadingTwiceGivesTheSameProgram) {
  const std::string path = file("twice.txt", "var g: integer;\nmacro 'A [a]'; begin end;\nmacro 'B [F2]'; begin end;\n");
  load(path);
  const Str255 first = Lastloadstatistics;
  const std::vector<std::string> items = macroitems();
  load(path);
  EXPECT_EQ(Lastloadstatistics, first);
  EXPECT_EQ(macroitems(), items);
  EXPECT_EQ(Macrokey[1], 'a');
  EXPECT_EQ(Macrokey[2], 'B');
  EXPECT_EQ(Nglobals, 1);
}

TEST_F(Macrofiles, StatisticsOfASmallFile) {
  std::string t = "macro 'M'; begin end;\n";
  t += std::string(100 - t.size() - 1, ' ') + "\n";
  loadtext(t);
  EXPECT_EQ(firstLine(Lastloadstatistics), "File size:   100 ( 0%)");
}

TEST_F(Macrofiles, FrontTextWindowIsLoadedWithoutADialog) {
  newtextwindow("macro 'From Window [w]';\nbegin end;\n");
  ASSERT_EQ(Ntextwindows, 1);
  Updateallmenus();
  Str255 title;
  GetMenuItemText(Macromenuh, 1, title);
  EXPECT_EQ(title.str(), "Load Macros from Window");
  Domenuitem(Macromenuh, 1);  // no file answer is queued: a dialog would find none
  EXPECT_EQ(macroitems(), std::vector<std::string>{"From Window [w]"});
  EXPECT_EQ(Macrokey[1], 'w');
  // The window's text is not changed by the load.
  EXPECT_EQ((**TextInfo->hTE).teLength, 36);
}

TEST_F(Macrofiles, EmptyTextWindow) {
  loadtext("macro 'Before'; begin end;\n");
  newtextwindow("");
  answeralerts(1);
  Domenuitem(Macromenuh, 1);
  EXPECT_EQ(alerttext(), "Text window is empty.");
  EXPECT_EQ(macroitems(), std::vector<std::string>{"Before"});
}

TEST_F(Macrofiles, CancelledDialogLoadsNothing) {
  loadtext("macro 'Before'; begin end;\n");
  drive::Script("file cancel");
  Domenuitem(Macromenuh, 1);
  EXPECT_EQ(macroitems(), std::vector<std::string>{"Before"});
}

TEST(Macrostartup, ImageMacrosBesideTheProgramLoadsAtStartUp) {
  Startprogram();
  const std::string folder = FSSpecToPath(LaunchFSpec);
  Stopprogram();
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/Image Macros";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "macro 'Start Up [s]';\nbegin end;\n";
  }
  Startprogram();
  EXPECT_EQ(Nmacros, 1);
  EXPECT_EQ(Macrokey[1], 's');
  Str255 t;
  GetMenuItemText(Macromenuh, 3, t);
  EXPECT_EQ(t.str(), "Start Up [s]");
  Stopprogram();
  std::filesystem::remove(path);
  // Without the file nothing is loaded and nothing is said.
  Startprogram();
  EXPECT_EQ(Nmacros, 0);
  Stopprogram();
}

TEST_F(Macrofiles, CopyInTheMacroHelpWindowCopiesItsTemplate) {
  Domenuitem(Helpmenuh, SInt16(CountMenuItems(Helpmenuh) - 3));  // Orvane Macros
  Updateallmenus();
  Domenuitem(Editmenuh, 5);
  Str255 expected;
  GetIndString(expected, 1500, Macropage);
  ASSERT_FALSE(expected.empty());
  ScrapRef scrap = nullptr;
  ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
  char text[256] = {};
  Size n = sizeof text;
  ASSERT_EQ(GetScrapFlavorData(scrap, kScrapFlavorTypeText, &n, text), noErr);
  EXPECT_EQ(std::string(text, size_t(n)), expected.str());
}

}  // namespace

namespace {

using Heldcharacters = MacroTest;

// Characters that the macro text cannot hold read as "?": the load says how
// many and where the first stands, so that a name with them that then finds
// nothing is no surprise. Characters it holds (é, µ, Å) are kept as written.
TEST_F(Heldcharacters, ALoadSaysWhichCharactersReadAsQuestionMarks) {
  loadtext("macro 'T';\nbegin\n  open('\xC5\x82\xC3\xB3" "d\xC5\xBA.tif') {\xC4\x99?}\nend;\n", 1);
  EXPECT_EQ(alerttext(),
            "3 characters of the macro file (the first on line 3) cannot be held by macro text and read as \"?\": "
            "a file name or text with them will not match.");
  EXPECT_EQ(macroitems(), std::vector<std::string>{"T"});
  // A text of characters the macro text holds loads without a word and writes them back.
  EXPECT_EQ(run("macro 'T';\nbegin writeln('caf\xC3\xA9 \xC2\xB5m \xC3\x85 ?') end;\n"), "caf\x8E \xB5m \x81 ?\n");
  EXPECT_TRUE(alerts().empty());
}

}  // namespace
