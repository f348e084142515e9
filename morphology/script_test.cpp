// The program itself run by event scripts (orvane --headless --script), one
// for each analysis in morphology/testdata: the morphometrics of a generated
// image and of a folder tree, a microneedle area marked with two clicks and
// a generated microfibril traced bead by bead, all from the Brisca menu. The
// files the runs leave beside the images are read back and checked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cells/testing/cellstest.h"
#include "shell/testing/headlessrun.h"
#include "morphology/testing/morphimages.h"
#include "shell/specialmenus.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string c;
  while (std::getline(ss, c, '\t')) out.push_back(c);
  return out;
}

// The files of a folder whose names begin with prefix.
std::vector<fs::path> named(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

// What a Python program prints for a file: csv reads its tab-separated rows
// (lines end in CR); rows with `fields` cells and a number in cell `at` are
// printed as that number, one a line. Empty when Python is missing.
std::vector<double> pythonColumn(const fs::path& file, int fields, int at, const fs::path& work) {
  const fs::path py = work / "column.py", out = work / "column.txt";
  std::ofstream(py) << "import csv,sys\n"
                       "text=open(sys.argv[1],encoding='utf-8',errors='replace',newline='').read().replace('\\r','\\n')\n"
                       "vals=[]\n"
                       "for row in csv.reader(text.splitlines(),delimiter='\\t'):\n"
                       "  if len(row)!="
                    << fields << ": continue\n"
                       "  try: vals.append(float(row["
                    << at << "]))\n"
                       "  except ValueError: pass\n"
                       "open(sys.argv[2],'w').write('\\n'.join(str(v) for v in vals))\n";
  std::vector<double> v;
  const std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" + file.string() + "' '" + out.string() + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return v;
  std::ifstream in(out);
  double d;
  while (in >> d) v.push_back(d);
  return v;
}

class Scripted : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = fs::temp_directory_path() /
            ("orvane-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(data_);
    fs::create_directories(data_);
    // The Brisca menu is on the bar when its marker is in the data folder.
    fs::create_directories(cellstest::Datafolder());
    std::ofstream(cellstest::Datafolder() / kCellsMarker).flush();
  }
  void TearDown() override {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(data_, ec);
  }
  // Runs the script of testdata with @DATA@ replaced by the data folder and
  // @IDLE@ by lines of "wait 1"; the program's output.
  std::string run(const std::string& name, int& rc) {
    std::string idle;
    for (int k = 0; k < 400; ++k) idle += "wait 1\n";
    Fillscript(fs::path(ORVANE_SOURCE_DIR) / "morphology/testdata" / name, data_ / name,
               {{"@DATA@", data_.string()}, {"@IDLE@\n", idle}});
    rc = Runheadless(data_ / name, data_ / "out.txt");
    return Slurp(data_ / "out.txt");
  }
  fs::path data_;
};

// The rows of a morphometrics table: BLen, BWid, TLen, Type, x, y.
struct Cmarow {
  double bl, bw, tl;
  std::string type;
};
std::vector<Cmarow> cmarows(const std::string& text) {
  std::vector<Cmarow> out;
  for (const std::string& l : Splitlines(text)) {
    const std::vector<std::string> c = cells(l);
    if (c.size() != 7) continue;
    out.push_back({std::atof(c[1].c_str()), std::atof(c[2].c_str()), std::atof(c[3].c_str()), c[4].substr(1)});
  }
  return out;
}

TEST_F(Scripted, MorphometricsOfAnImageAndAFolderTree) {
  fs::create_directories(data_ / "one");
  morphimages::Parasites(data_ / "one" / "parasites.tif");
  fs::create_directories(data_ / "tree" / "day2");
  // 50 µm a 128-pixel period; the parasites measure in those micrometres.
  morphimages::Target(data_ / "tree" / "a0 target.tif", 512, 128);
  morphimages::Parasites(data_ / "tree" / "b1 parasites.tif");
  morphimages::Target(data_ / "tree" / "day2" / "a0 target.tif", 512, 128);
  morphimages::Parasites(data_ / "tree" / "day2" / "b1 parasites.tif");
  int rc = 0;
  const std::string out = run("morphometrics.txt", rc);
  EXPECT_EQ(rc, 0) << out;

  // One image: its dated log beside it with the two tailed parasites, and its type map.
  const auto singleLogs = named(data_ / "one", "Log-");
  ASSERT_EQ(singleLogs.size(), 1u) << out;
  const std::vector<Cmarow> rows = cmarows(Slurp(singleLogs[0]));
  ASSERT_EQ(rows.size(), 2u) << Slurp(singleLogs[0]);
  EXPECT_EQ(rows[0].type, "Proc");
  EXPECT_EQ(rows[1].type, "Lept");
  EXPECT_NEAR(rows[0].tl, 6, 0.6);
  EXPECT_NEAR(rows[1].tl, 12, 1.2);
  // Python's csv reads the same tail lengths from the file.
  const std::vector<double> tails = pythonColumn(singleLogs[0], 7, 3, data_);
  if (fs::exists("/usr/bin/python3")) {
    ASSERT_EQ(tails.size(), 2u);
    EXPECT_DOUBLE_EQ(tails[0], rows[0].tl);
    EXPECT_DOUBLE_EQ(tails[1], rows[1].tl);
  }
  EXPECT_TRUE(fs::exists(data_ / "one" / "parasites map.tiff"));
  EXPECT_FALSE(fs::exists(data_ / "one" / "Log-Crash.txt"));

  // The tree: each folder calibrated from its target and its image measured
  // at that scale (the 8 µm bodies of 9 pixels a µm are 72 pixels, 28 µm here).
  const auto treeLogs = named(data_ / "tree", "Log-");
  ASSERT_EQ(treeLogs.size(), 1u) << out;
  const std::string tree = Slurp(treeLogs[0]);
  size_t scales = 0;
  for (size_t at = tree.find("Image XYscale = "); at != std::string::npos; at = tree.find("Image XYscale = ", at + 1)) {
    ++scales;
    EXPECT_NEAR(std::atof(tree.c_str() + at + 16), 50.0 / 128, 0.005 * 50.0 / 128);
  }
  EXPECT_EQ(scales, 2u) << tree;
  for (const char* t : {"Analysis of 'tree' [2]", "Analysis of 'day2' [2]", "Summary for 'tree' [2]", "Summary for 'day2' [2]",
                        "Summary for all folders"})
    EXPECT_NE(tree.find(t), std::string::npos) << t;
  const std::vector<Cmarow> treeRows = cmarows(tree);
  ASSERT_EQ(treeRows.size(), 6u) << tree;
  const double bodyPixels = 8 * morphimages::kParasitePixelsPerMicron;
  for (const Cmarow& r : treeRows) EXPECT_NEAR(r.bl, bodyPixels * 50.0 / 128, 0.1 * bodyPixels * 50.0 / 128);
  EXPECT_FALSE(fs::exists(data_ / "tree" / "Log-Crash.txt"));
}

TEST_F(Scripted, MicroneedleAreaMarkedWithTwoClicks) {
  morphimages::Needle(data_ / "needle.tif", 81);
  int rc = 0;
  const std::string out = run("microneedle.txt", rc);
  EXPECT_EQ(rc, 0) << out;
  const auto logs = named(data_, "MNA-");
  ASSERT_EQ(logs.size(), 1u) << out;
  // The row after the heading's dashes: a tab, the area, a tab.
  const std::vector<std::string> l = Splitlines(Slurp(logs[0]));
  double area = -1;
  for (size_t k = 0; k + 1 < l.size(); ++k)
    if (l[k].find("-------------") != std::string::npos) {
      const std::vector<std::string> c = cells(l[k + 1]);
      if (c.size() >= 2) area = std::atof(c[1].c_str());
    }
  // 80 pixels are 100 µm.
  const double want = M_PI * morphimages::kNeedleR * morphimages::kNeedleR / (0.8 * 0.8);
  EXPECT_NEAR(area, want, 0.03 * want) << Slurp(logs[0]);
  // Python's csv finds the one row of four cells (time, area, blank, image).
  const std::vector<double> py = pythonColumn(logs[0], 4, 1, data_);
  if (fs::exists("/usr/bin/python3")) {
    ASSERT_EQ(py.size(), 1u);
    EXPECT_DOUBLE_EQ(py[0], area);
  }
}

TEST_F(Scripted, MicrofibrilTracedBeadByBead) {
  morphimages::Chain(data_ / "chain.tif", 14);
  int rc = 0;
  const std::string out = run("microfibril.txt", rc);
  EXPECT_EQ(rc, 0) << out;
  ASSERT_TRUE(fs::exists(data_ / "MFA-chain.tif.txt")) << out;
  // The rows of five numbers: x, y, n, p, a.
  std::vector<std::vector<double>> rows;
  for (const std::string& line : Splitlines(Slurp(data_ / "MFA-chain.tif.txt"))) {
    std::stringstream ss(line);
    std::vector<double> v;
    std::string w;
    bool numbers = true;
    while (ss >> w) {
      char* end = nullptr;
      v.push_back(std::strtod(w.c_str(), &end));
      numbers &= end && !*end;
    }
    if (numbers && v.size() == 5) rows.push_back(v);
  }
  ASSERT_EQ(rows.size(), size_t(morphimages::kChainBeads)) << Slurp(data_ / "MFA-chain.tif.txt");
  const double nm = morphimages::kChainNmPerPixel;
  for (size_t k = 0; k < rows.size(); ++k) {
    EXPECT_NEAR(rows[k][0], (30 + 14.0 * double(k)) * nm, nm) << k;
    EXPECT_EQ(rows[k][2], morphimages::kChainBeads);
    if (k > 0) {
      EXPECT_NEAR(rows[k][3], 14 * nm, 0.02 * 14 * nm) << k;
    }
  }
}

}  // namespace
