// A whole run as a user makes it: a FITS frame, a colour set of three FITS
// files, an SBIG frame and a PDS image opened from File > Open, a header
// listed from SPM > Parameters, and the screen at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "importers/testing/fitsgen.h"
#include "importers/testing/planetarygen.h"
#include "importers/testing/sbiggen.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

// Ends in a slash, so file names are appended to it as they stand.
std::string home() { return std::string(std::getenv("HOME")) + "/"; }

template <typename B>
void save(const std::string& path, const B& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(AstroSession, FitsColourSetSbigAndPdsOpenAndAHeaderIsListed) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  const std::string dir = home();
  fitsgen::File f;
  f.width = f.height = 64;
  save(dir + "m13.fits", fitsgen::Make(f));
  // The script opens only m42G.fts, yet the title expected for it, m42-Sg2, is that of the colour
  // set, so the R and B files are put beside it under the same stem before the run.
  for (const char c : {'R', 'G', 'B'}) save(dir + "m42" + c + ".fts", fitsgen::Make(f));
  sbiggen::File s;
  s.width = s.height = 32;
  s.compressed = true;
  save(dir + "m51.st7", sbiggen::Make(s));
  planetarygen::Pds p;
  p.width = p.height = 32;
  save(dir + "venus.IMG", planetarygen::Make(p));
  std::vector<std::string> titles;
  // Called after each open to note the current image's title; with no image it notes an empty one,
  // so the list still has an entry for that open and the comparison shows which one failed.
  RegisterScriptVerb("title", [&](const ScriptVerbCall&) -> std::string {
    titles.push_back(Info ? Info->Title.str() : "");
    return "";
  });
  size_t dumpLines = 0;
  RegisterScriptVerb("dumped", [&](const ScriptVerbCall&) -> std::string {
    if (!TextInfo || !TextInfo->hTE) return "no text window";
    // Counts whole pieces of 80 characters, not line ends: the check for more than 2 below needs a
    // text of at least 240 characters.
    dumpLines = size_t((**TextInfo->hTE).teLength) / 80;
    return "";
  });
  drive::Script("menu File > Open...\nfile " + dir + "m13.fits\ntitle\n"
                "menu File > Open...\nfile " + dir + "m42G.fts\ntitle\n"
                "menu File > Open...\nfile " + dir + "m51.st7\ntitle\n"
                "menu File > Open...\nfile " + dir + "venus.IMG\ntitle\n"
                "menu SPM > Parameters > Dump All Parameters\ndumped\n"
                "screenshot " + dir + "astro-session.png\n"
                "quit\n");
  // Queued ahead of the run, because RunApplication comes back only after the script's quit.
  for (int k = 0; k < 5; ++k) dialogdrive::ClickItem(3);  // quit: discard each window
  const int rc = RunApplication(0, nullptr);
  // Both verbs hold references to locals of this test, so they are taken out before it returns.
  UnregisterScriptVerb("title");
  UnregisterScriptVerb("dumped");
  EXPECT_EQ(rc, 0);
  // Fatal on a mismatch, as the lines below index titles[0] to titles[3].
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(titles[0], "m13-g2");
  EXPECT_EQ(titles[1], "m42-Sg2");
  EXPECT_EQ(titles[2], "m51.st7 g=2");
  EXPECT_EQ(titles[3], "venus-T.IMG") << "planetary images take the load-time levelling in force";
  EXPECT_GT(dumpLines, 2u) << "the PDS label listed";
}

}  // namespace
