// The LEED text files: names that never leave their folder and never
// overwrite an earlier file, creator codes, lines that keep their ends, a
// full disk reported, and the spot blocks of the data files.
#include "diffraction/leedfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/textservices.h"
#include "display/displayglobals.h"
#include "diffraction/leedextract.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "shell/settings.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the carriage returns as the bytes they are, so a test can compare line ends
// exactly.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Separators in a file name become '-', so the date needs the same change before it can match a
// name on disk.
std::string today() {
  Str255 d, l, t;
  Getdatetimestrs(d, l, t);
  std::string s = d.str();
  std::replace(s.begin(), s.end(), '/', '-');
  return s;
}

// A directory iterator promises no order; sorting lets a test compare the whole folder with one
// list.
std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> r;
  for (const auto& e : fs::directory_iterator(dir)) r.push_back(e.path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

// Gives each test an empty "out" folder and resets the globals the writers share. Those globals
// outlive a test, so a file number or a one-spot flag left set would change the names the next
// test expects.
class Leedfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Setdefaultsettings();
    // The process number keeps two test programs running at once from deleting each other's
    // folder.
    dir = fs::temp_directory_path() / ("orvane-leedfiles-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    ASSERT_EQ(FSSpecFromPath((dir / "out").string(), &folder), noErr);
    Leedfilenum = 0;
    Leedivcreator = 0;
    Doingextractiv = Doingextractoneiv = false;
    ASSERT_TRUE(Allocateleedspots());
  }
  void TearDown() override {
    // Undone here rather than in the test that sets it, so a failed assertion there cannot leave
    // the small disk in force for later tests.
    SetDiskFreeBytesForTests(-1);
    drive::Headless().clear();
    Doingextractiv = Doingextractoneiv = false;
    Stopprogram();
    fs::remove_all(dir);
  }
  // A file of one line, named as the writers name theirs.
  bool write(const std::string& kind, const std::string& line = "x") {
    if (!Openleedivfile(kind, "test", folder)) return false;
    Writeleedivline(line);
    return Closeleedivfile("test");
  }
  fs::path dir;
  FSSpec folder{};
};

TEST_F(Leedfiles, NamesTakeTheDateAndANumberWhenTaken) {
  const std::string d = today();
  ASSERT_TRUE(write("LEED I-V calib"));
  // The first name was free, so the number stays 0 and none is added. The second file then takes 2
  // and the third 3.
  EXPECT_EQ(Leedfilenum, 0);
  ASSERT_TRUE(write("LEED I-V calib"));
  ASSERT_TRUE(write("LEED I-V calib"));
  EXPECT_EQ(Leedfilenum, 3);
  // From then on every kind of file carries the number.
  ASSERT_TRUE(write("LEED I-V exlog"));
  EXPECT_EQ(names(dir / "out"), (std::vector<std::string>{"LEED I-V calib " + d, "LEED I-V calib " + d + " #2",
                                                            "LEED I-V calib " + d + " #3",
                                                            "LEED I-V exlog " + d + " #3"}));
  // A name whose "#" is its last character gets " #2" instead.
  Leedfilenum = 0;
  // While one spot is extracted, the name comes from Oneleedivspot and the kind passed in is not
  // used.
  Doingextractoneiv = true;
  Oneleedivspot = "spot #";
  ASSERT_TRUE(write("ignored"));
  ASSERT_TRUE(write("ignored"));
  EXPECT_TRUE(fs::exists(dir / "out" / "spot #")) << "the one spot's name";
  EXPECT_TRUE(fs::exists(dir / "out" / "spot # #2"));
}

// Each typed name still makes a file, but inside "out". The slash in "../outside" becomes '-',
// giving "..-outside", while ".." alone gets a leading '-'.
TEST_F(Leedfiles, TypedNamesStayInTheChosenFolder) {
  Doingextractoneiv = true;
  for (const char* typed : {"../outside", "..", "a/b:c"}) {
    Oneleedivspot = Str255(typed);
    ASSERT_TRUE(write("ignored")) << typed;
  }
  EXPECT_EQ(names(dir), (std::vector<std::string>{"out"})) << "nothing beside the folder";
  EXPECT_EQ(names(dir / "out"), (std::vector<std::string>{"-..", "..-outside", "a-b-c"}));
}

TEST_F(Leedfiles, LinesKeepTheirEndsAndAFullDiskIsReported) {
  // 300 characters are more than a Str255 can hold, so the whole line arrives only if no step on
  // the way shortens it to 255.
  const std::string longline(300, 'w');
  ASSERT_TRUE(write("long", longline));
  const std::string text = slurp(dir / "out" / ("long " + today()));
  EXPECT_EQ(text, longline + "\rEnd of file\r\r");

  SetDiskFreeBytesForTests(100);
  // The click is queued before the write because the alert comes up inside it, when the test can
  // no longer act.
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(write("full", longline));
  EXPECT_EQ(GetParamText(0).str(), "Error writing LEED I-V test to disk.\rNo idea why. Sorry.");
}

// Choices 0 and 6 lie just outside 1 to 5 and must give the same code as choice 4.
TEST_F(Leedfiles, CreatorCodesFollowTheSetting) {
  struct Case {
    SInt16 choice;
    const char* code;
  } cases[] = {{1, "BOBO"}, {2, "XCEL"}, {3, "IGR0"}, {4, "Orvn"}, {5, "TBB6"}, {0, "Orvn"}, {6, "Orvn"}};
  for (const Case& c : cases) {
    // The first character goes into the top byte. The UInt8 casts keep a character above 127 from
    // spreading its sign over the other bytes.
    const OSType want = (OSType(UInt8(c.code[0])) << 24) | (OSType(UInt8(c.code[1])) << 16) |
                        (OSType(UInt8(c.code[2])) << 8) | UInt8(c.code[3]);
    EXPECT_EQ(Leedcreatorcode(c.choice), want) << c.choice;
  }
  Leedivcreator = Leedcreatorcode(3);
  ASSERT_TRUE(write("made"));
  FSSpec spec;
  ASSERT_EQ(FSSpecFromPath((dir / "out" / ("made " + today())).string(), &spec), noErr);
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
  EXPECT_EQ(info.fdCreator, Leedcreatorcode(3));
}

// Spot blocks: zero-intensity spots get one line, marks tell found, missing
// and filled-in energies apart, and separate files go one to a spot.
TEST_F(Leedfiles, SpotBlocksAndSeparateFiles) {
  // A stack of three frames, 50 to 52 eV.
  ASSERT_TRUE(Newpicwindow("Cu100", 16, 16) && Makestackfromwindow());
  ASSERT_TRUE(Addslice(false) && Addslice(false));
  // Three frames over 50 to 52 eV are 1 eV apart, so each energy in the range has a frame of its
  // own.
  ASSERT_TRUE(Setleedenergies(Info, 50, 52));
  Leedivinfo = Info;
  Extrbulk = 1, Extrsurf = 0;
  LEEDIVmin = 50, LEEDIVmax = 52;
  for (int e = 50; e <= 52; ++e)
    for (int h = -1; h <= 1; ++h)
      for (int k = -1; k <= 1; ++k) Bulkspot(e, h, k) = Leedspotrec{};
  // (1, 0): found at 50, missing at 51 (found (0, 0)), filled in at 52.
  Leedspotrec& a = Bulkspot(50, 1, 0);
  // A Point is given as v, then h, but the rows print h first: Point{20, 30} must appear as 30,
  // then 20.
  a.predicted = Point{20, 30}, a.found = Point{21, 31}, a.radius = 5, a.raw = 900, a.background = 100;
  a.intensity = 800, a.smoothed = 790, a.ok = 1;
  Bulkspot(51, 1, 0).predicted = Point{20, 30};
  Bulkspot(51, 1, 0).smoothed = 11;
  Bulkspot(52, 1, 0).found = Point{22, 33};
  Bulkspot(52, 1, 0).interpolated = 1;
  Doingextractiv = true;
  SpotsInSepFiles = true;
  OutputIVonly = false;
  LEEDfolderSpec = folder;
  ASSERT_TRUE(Saveleedivdata());
  // Cleared before the checks, so one that fails below cannot leave the pointer set for the next
  // test.
  Leedivinfo = nullptr;
  EXPECT_EQ(Surfspotcount, 0) << "no surface spot extracted, none listed";
  std::vector<std::string> files = names(dir / "out");
  // One file to a spot: the one visible spot and the seven of zero intensity counted below make
  // eight.
  ASSERT_EQ(files.size(), 8u);
  EXPECT_EQ(files.front(), "Bulk -1 -1 " + today());
  EXPECT_EQ(Leedcounts.bulkvisible, 1);
  EXPECT_EQ(Leedcounts.bulkzero, 7);
  EXPECT_EQ(slurp(dir / "out" / ("Bulk 0 1 " + today())), "Bulk spot   0   1    Zero intensity\rEnd of file\r\r");
  const std::string t = slurp(dir / "out" / ("Bulk 1 0 " + today()));
  EXPECT_NE(t.find("\r  50\t   790\t    30\t    20\t    31\t    21\t     1\t     1\t     5\t   900\t   100\t   800\t \r"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("\r  51\t    11\t    30\t    20\t\t\t\t\t\t\t\t\t*\r"), std::string::npos) << "nine empty columns";
  EXPECT_NE(t.find("\t<\r"), std::string::npos) << "the filled-in energy";
  EXPECT_NE(t.find("End   1   0\r\r\r"), std::string::npos);
}

}  // namespace
