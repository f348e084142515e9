// The run log and folder statistics of the parasite and particulate runs:
// header rows, folder summaries with their means, the crash log and the
// final log, and the result tables read back by a second program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/shownpaths.h"
#include "cells/cellrun.h"
#include "cells/testing/cellstest.h"
#include "shell/testing/headlessrun.h"
#include "measure/results.h"
#include "morphology/folderstats.h"
#include "morphology/runlog.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "shell/settings.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace fs = std::filesystem;

namespace {

FSSpec spec(const fs::path& p) {
  FSSpec s;
  FSSpecFromPath(p.string(), &s);
  return s;
}

// rfind with position 0 can match only at the very start of the name, so this is a prefix test.
// Directory order is unspecified, so callers check the size before they use the first entry, or
// loop over all of them.
std::vector<fs::path> named(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

// The run log works on global settings and flags, so each test starts by pointing the save and
// load folders at its own directories and collecting log lines. Tests then call the run functions
// directly and inspect the collected lines and the files left in the save folder.
class Runlog : public cellstest::Cellstest {
 protected:
  void SetUp() override {
    Cellstest::SetUp();
    save = cellstest::Folder("Save");
    CellsSaveFolder = spec(save);
    load = cellstest::Folder("Load");
    CellsLoadFolder = spec(load);
    cellstest::Collectlog();
  }
  void TearDown() override {
    // A failed ASSERT leaves a test before its Endpcarun, so the run flags are cleared here and
    // cannot leak into the next test.
    DoingBRISCA = DoingPCA = Cellsingleimage = false;
    Cellstest::TearDown();
  }
  // Folder k of a run holding counts (a negative count a vetoed image).
  void folder(SInt16 k, const char* name, const std::vector<SInt32>& counts) {
    Cellsfolderspec[size_t(k)] = spec(cellstest::Folder(name));
    Cellsnumfilesinfolder[size_t(k)] = SInt16(counts.size());
    Cellsnumfiles = SInt16(counts.size());
    // Folder 0 starts a new run, so the longest name is measured afresh; later folders can only
    // raise it. Fill the folders in index order.
    if (k == 0) Longestfoldername = 0;
    Longestfoldername = std::max<SInt16>(Longestfoldername, SInt16(std::string(name).size()));
    Clearfolderentries();
    for (size_t i = 0; i < counts.size(); ++i) {
      // The image arrays count from 1 while counts starts at 0: counts[2] lands in slot 3. The
      // sign is used up in the status, and the count itself is stored positive.
      Imageparacount[i + 1] = std::abs(counts[i]);
      Imagecellscount[i + 1] = 20000;
      Imagestatus[i + 1] = counts[i] < 0 ? Imagestate::Rejected : Imagestate::Accepted;
    }
  }
  fs::path save, load;
};

TEST_F(Runlog, HeaderRowsFollowTheOptions) {
  MinSizeCell = 200;
  MaxSizeCell = 25000;
  DlogThreshCell = 50;
  MaxSizePtcl = 499;
  CellStain = 4;  // no stain line
  ExcludeNuclei = false;
  // All three nucleus vetoes are switched on, so an "Off" in their rows can come only from
  // ExcludeNuclei being false.
  Donvetol = Donvetoh = Donpveto = true;
  Dozveto = true;
  Writepcaheader();
  const auto lines = cellstest::Loglines();
  // The maximum is rounded to thousands: (25000 + 500) / 1000 = 25, set in six places before the
  // "K". Minimum and threshold take five places each.
  EXPECT_TRUE(cellstest::Has(lines, "Cell   200    25K   50"));
  EXPECT_FALSE(cellstest::Has(lines, "Stain ="));
  EXPECT_TRUE(cellstest::Has(lines, "Zero cell area            Veto"));
  EXPECT_TRUE(cellstest::Has(lines, "Nuclei/Cytoplasm  < "));
  for (const std::string& l : lines)
    if (l.find("Nuclei/Cytoplasm") != std::string::npos || l.find("Nuc-Ptc") != std::string::npos) {
      EXPECT_NE(l.find("   Off"), std::string::npos) << "nucleus vetoes need ExcludeNuclei: " << l;
    }
  // The folders as the system names them, shortened toward 50 characters.
  for (const auto& shown : {std::pair{std::string("Load: "), load}, std::pair{std::string("Save: "), save}}) {
    const std::string& label = shown.first;
    const fs::path& folder = shown.second;
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(label) != std::string::npos; });
    // Stops the test when the row is absent, since the next line dereferences the iterator.
    ASSERT_NE(line, lines.end()) << label;
    // Both labels are six characters long, so + 6 lands on the first character of the path.
    EXPECT_TRUE(shownpaths::Shows(line->substr(line->find(label) + 6), folder.string(), 50));
  }
  Writepmaheader();
  // (499 + 500) / 1000 is 0 in integer division; 500 would be the first maximum to show as 1K.
  EXPECT_TRUE(cellstest::Has(cellstest::Loglines(), "Ptcl     5     0K  100")) << "a maximum below 500 is 0K";
  DoingBRISCA = false;
}

TEST_F(Runlog, FolderMeansSpreadsAndRejectedImages) {
  // 4, 6, 8: mean 6, spread sqrt(8)/3; geometric mean the cube root of 192.
  Meanspread a = Arithmeanspread({4, 6, 8});
  EXPECT_DOUBLE_EQ(a.mean, 6);
  EXPECT_NEAR(a.spread, std::sqrt(8.0) / 3, 1e-12);
  // With the zero left out, the product is 4 * 6 * 8 = 192 over three values, a mean of about
  // 5.77.
  Meanspread g = Geomeanspread({4, 6, 8, 0});
  EXPECT_NEAR(g.mean, std::cbrt(192.0), 1e-12);
  EXPECT_EQ(g.n, 3) << "zero counts stay out of the geometric mean";
  EXPECT_EQ(Geomeanspread({0, 0}).mean, 0.0);
  EXPECT_EQ(Arithmeanspread({}).spread, 0.0);

  DoingBRISCA = DoingPCA = true;
  // A vetoed image (stored as rejected) keeps its count but leaves the sums;
  // 20000 cells an image pass 32,767 in one folder.
  folder(0, "Day1", {4, 6, 8, -50});
  Imagestatus[3] = Imagestate::Accepted;
  Summarisepcafolder(0);
  Writepcageomean(0);
  const auto lines = cellstest::Loglines();
  EXPECT_TRUE(cellstest::Has(lines, "Images =   3   NotPar =   0"));
  EXPECT_TRUE(cellstest::Has(lines, "Reject =   1"));
  // Three accepted images of 20000 cells each; a signed 16-bit sum would show -5536 instead.
  EXPECT_TRUE(cellstest::Has(lines, "Cells  = 60000")) << "no 16-bit wrap";
  // The spread of 0.94 is shown as 1. The space after \xB1 also ends the hex escape, which would
  // otherwise take in a following digit.
  EXPECT_TRUE(cellstest::Has(lines, "Parasite A'mean =   6 \xB1 1"));
  EXPECT_NEAR(Folderparagmean[0], std::cbrt(192.0), 1e-9);
  EXPECT_EQ(Totalvetocount, 1);
  // A file that never opened is absent: neither accepted nor rejected.
  folder(1, "Day2", {10, 10});
  Imagestatus[2] = Imagestate::Absent;
  // If the absent image were counted, the mean would be (10 + 999) / 2 = 504.5 rather than 10.
  Imageparacount[2] = 999;
  Summarisepcafolder(1);
  EXPECT_DOUBLE_EQ(Folderparamean[1], 10.0);
  DoingBRISCA = DoingPCA = false;
}

TEST_F(Runlog, FolderRunKeepsTheCrashLogUntilTheFinalLogIsSaved) {
  Cellsingleimage = false;
  // Two folders follow, at indexes 0 and 1, with 3 + 2 = 5 images.
  Cellsnumfolders = 1;
  Cellstotalnumimages = 5;
  // A folder run has to restart the array before its header is written. Startpcarun resets it only
  // for a single image, so the header lines logged before that call survive into both log files.
  Slogarrayonreset();
  DoingBRISCA = true;
  // Also sets Cellsfolderlog, without which Savefinallog would leave the crash log in place at the
  // end.
  Writepcaheader();
  Startpcarun();
  folder(0, "Day1", {4, 6, 8});
  // The title takes its name from Cellsfolderspec[0] and its "[3]" from Cellsnumfiles, so folder()
  // must have run first.
  Writepcafolderheader(0);
  Summarisepcafolder(0);
  Writepcageomean(0);
  Savecrashlog();
  ASSERT_TRUE(fs::exists(save / "Log-Crash.txt"));
  EXPECT_NE(Slurp(save / "Log-Crash.txt").find("Analysis of 'Day1' [3]"), std::string::npos);
  folder(1, "Day2-with-a-long-name", {1, 2});
  Writepcafolderheader(1);
  Summarisepcafolder(1);
  Writepcageomean(1);
  Endpcarun();
  EXPECT_FALSE(DoingBRISCA || DoingPCA || SuppressLog);
  EXPECT_FALSE(fs::exists(save / "Log-Crash.txt")) << "deleted once the final log was saved";
  // The prefix fits the crash log as well as the final log, so a count of one means only the final
  // log remains.
  const auto logs = named(save, "Log-");
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = Slurp(logs[0]);
  EXPECT_NE(log.find("Parasite Count Summary"), std::string::npos);
  EXPECT_NE(log.find("Analysis of 'Day2-with-a-long-name' [2]"), std::string::npos);
  // The summary's " PC (A) = " columns line up.
  const auto lines = cellstest::Loglines();
  // The folder names are 4 and 21 characters long, so equal positions show that the shorter one
  // was padded.
  std::vector<size_t> cols;
  for (const std::string& l : lines)
    if (l.find(" PC (A) = ") != std::string::npos) cols.push_back(l.find(" PC (A) = "));
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0], cols[1]);

  // Both tables, read back by a second program: one row per folder.
  const auto tables = named(save, "PM-A-");
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(named(save, "PM-G-").size(), 1u);
  const fs::path script = save / "read.py";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before Python starts. It keeps the second column of each row where that is a number, which
  // drops heading rows.
  std::ofstream(script) << "import sys,csv\n"
                           "rows=[r for r in csv.reader(open(sys.argv[1],newline=''),delimiter='\\t') if r]\n"
                           "vals=[]\n"
                           "for r in rows:\n"
                           "  try: vals.append(float(r[1]))\n"
                           "  except (ValueError,IndexError): pass\n"
                           "print(len(vals), ' '.join('%.1f'%v for v in vals))\n";
  const fs::path out = save / "out.txt";
  const std::string cmd = "/usr/bin/python3 " + script.string() + " '" + tables[0].string() + "' > " + out.string();
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no python";
  // Arithmetic means: (4 + 6 + 8) / 3 = 6.0 and (1 + 2) / 2 = 1.5. Geometric means would print as
  // 5.8 and 1.4.
  EXPECT_EQ(Slurp(out), "2 6.0 1.5\n") << Slurp(tables[0]);
}

TEST_F(Runlog, SingleImageRunKeepsItsOwnLogAndLeavesTheCrashLog) {
  std::ofstream(save / "Log-Crash.txt") << "an interrupted run\r";
  // An earlier folder run's lines in the array must not reach this log.
  Slogarrayonreset();
  Addslogarrayline("earlier folder run");
  // Must be set before Startpcarun, which reads it to decide whether to empty the array and clear
  // Cellsfolderlog.
  Cellsingleimage = true;
  Startpcarun();
  Cellsnumfiles = 1;
  // Index -1 skips the folder title and the lookup in Cellsfolderspec, which has no entry for a
  // single image.
  Writepcafolderheader(-1);
  Diagnosticlog("+the single image");
  Endpcarun();
  EXPECT_TRUE(fs::exists(save / "Log-Crash.txt")) << "a single image never wrote it, so never removes it";
  EXPECT_TRUE(named(save, "PM-A-").empty()) << "no folder rows of an earlier run written again";
  const auto logs = named(save, "Log-");
  // The crash log planted above and the final log of this run.
  ASSERT_EQ(logs.size(), 2u);
  for (const fs::path& p : logs) {
    if (p.filename() == "Log-Crash.txt") continue;
    const std::string log = Slurp(p);
    EXPECT_NE(log.find("the single image"), std::string::npos);
    EXPECT_EQ(log.find("earlier folder run"), std::string::npos);
  }
  EXPECT_FALSE(cellstest::Has(cellstest::Loglines(), "Analysis of '"));
}

TEST_F(Runlog, AnEmptyArrayIsNoSavedLog) {
  std::ofstream(save / "Log-Crash.txt") << "keep\r";
  // With this set, the result of the save is all that decides whether the crash log is deleted.
  Cellsfolderlog = true;
  Slogarrayonreset();
  Slogsavedok = true;  // left over from an earlier save
  EXPECT_FALSE(Savefinallog("261228-0500"));
  EXPECT_TRUE(fs::exists(save / "Log-Crash.txt"));
  // An existing final log is not overwritten, and a name never leaves the folder.
  std::ofstream(save / "Log-x.txt") << "old\r";
  Addslogarrayline("new");
  // "Log-x.txt" is taken, so Freshfspec moves on to "-2". The array now holds a line, the save
  // succeeds, and the crash log goes.
  EXPECT_TRUE(Savefinallog("x"));
  EXPECT_EQ(Slurp(save / "Log-x.txt"), "old\r");
  EXPECT_TRUE(fs::exists(save / "Log-x-2.txt"));
  EXPECT_FALSE(fs::exists(save / "Log-Crash.txt"));
  const FSSpec s = Freshfspec(CellsSaveFolder, "../up", ".txt");
  // Only the slash is replaced. The leading dots may stay, because without a separator they are
  // just part of a file name.
  EXPECT_EQ(s.name.str(), "..-up.txt");
  // The fixture's own TearDown does not clear this flag, so the test does.
  Cellsfolderlog = false;
}

}  // namespace
