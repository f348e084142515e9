/*
 * Opens and splits byte images built by specsgen, some damaged on purpose, and compares the
 * resulting windows, alerts, log lines and files with the generator's own sample values. Specs
 * adds log and file helpers to the shared reader fixture, and Split adds a driver for the menu
 * command on top of it. expectPlaces is the common check of orientation and height scale, for
 * opened files and again for split ones. Results are read from program globals such as Info, Npics
 * and gAlerts, so images are closed before a test opens the next one.
 */
#include "importers/specs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "display/stackinfo.h"
#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/specsgen.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "measure/units.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;
namespace fs = std::filesystem;

class Specs : public Readertest {
 protected:
  // Slogarray is read from 1 up to and including Slogindex; a line counts once however often the
  // text occurs in it.
  static int loadLines() {
    int n = 0;
    for (SInt16 i = 1; i <= Slogindex; ++i)
      if (Slogarray[size_t(i)].str().find("Load SPECS") != std::string::npos) ++n;
    return n;
  }
  // A file that can't be opened gives an empty vector, not an exception.
  static bingen::Bytes bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return bingen::Bytes(std::istreambuf_iterator<char>(in), {});
  }
};

// The file's heights grow downwards and its rows are stored bottom-up: the
// first sample (the lowest raw value) is the highest point, bottom left.
void expectPlaces(Specs& t, const specsgen::Image& im, PicInfo* p, const char* what) {
  // A failed ASSERT leaves only this helper, not the calling test. It guards the corner
  // coordinates below, which hold for this size alone.
  ASSERT_EQ(p->ImageWidth, im.width) << what;
  ASSERT_EQ(p->ImageHeight, im.height) << what;
  // Level 1 is the highest point and 254 the lowest.
  EXPECT_EQ(t.pixel(p, 0, im.height - 1), 1) << what;
  EXPECT_EQ(t.pixel(p, im.width - 1, 0), 254) << what;
  // A count is a 2720th of the Z value, whatever the image's raw extent.
  const double span = double(specsgen::Sample(im, im.width - 1, im.height - 1) - specsgen::Sample(im, 0, 0)) *
                      im.zscale / specsgen::kCountsPerZ;
  // Metres per unit over metres per angstrom: for pm, 1e-12 / 1e-10 = 0.01, so 500 pm compares as
  // 5 angstrom.
  const double toA = t.siFactor(p->ZUnit.str()) / 1e-10;  // the open may show small heights in pm
  // Heights count from the lowest point: the highest reads the full span, the opposite corner 0.
  EXPECT_NEAR(t.value(p, 0, im.height - 1) * toA, span, 1e-3 * span) << what;
  EXPECT_NEAR(t.value(p, im.width - 1, 0) * toA, 0, 1e-3 * span) << what;
  EXPECT_NEAR(t.span(p) * toA, span, 1e-3 * span) << what;
}

TEST_F(Specs, EveryImageOpensCalibratedInAngstrom) {
  specsgen::File f;
  f.images[1].width = 16;
  f.images[1].height = 9;
  f.images[1].bias = 0;
  f.images[1].text2 = "tip B";
  f.images[2].bias = 65535;
  f.images[2].text1 = "";
  f.images[2].text2 = "second";
  f.images[2].zscale = 1000;
  openBytes("scan.mul", specsgen::Make(f));
  ASSERT_EQ(Npics, 3);
  const std::vector<PicInfo*> ims = images();
  const char* titles[] = {"scan.mul #1", "scan.mul #2", "scan.mul #3"};
  // Volts are minus the field times 10 / 32768, so 65535 gives -19.99969. Taken as signed it would
  // be -1 and give +0.0003.
  const double bias[] = {-1.00006, 0, -19.99969};  // the fields are unsigned
  // The separator appears only when both texts hold something; image 3 has its first text emptied.
  const char* notes[] = {"Au(111)", "Au(111) / tip B", "second"};
  for (int k = 0; k < 3; ++k) {
    PicInfo* p = ims[size_t(k)];
    EXPECT_EQ(p->Title.str(), titles[k]);
    EXPECT_EQ(p->OrvFormat, 58);
    EXPECT_EQ(p->ImageClass, 2);
    EXPECT_TRUE(p->isSPM);
    EXPECT_EQ(p->XYUnit.str(), "\x81");
    EXPECT_EQ(siUnit(p->ZUnit.str()), "m");
    EXPECT_NEAR(p->Instrument.Bias, bias[k], 1e-4) << k;
    EXPECT_EQ(p->Instrument.Note.str(), notes[k]);
    EXPECT_NEAR(p->Instrument.ScanRate, 12, 1e-9);
    EXPECT_NEAR(p->Instrument.Current, 1.5, 1e-6);
    EXPECT_NEAR(p->Instrument.Rotation, 30, 1e-6);
    EXPECT_EQ(p->Instrument.Date.str(), "3/7/05  09:05");
    EXPECT_EQ(Infoformatname(p).str(), "SPECS Aarhus v 3");
    // Square pixels of the x size, whatever the y size says.
    const specsgen::Image& im = f.images[size_t(k)];
    // The second image gets 600 / 16 = 37.5 angstrom a pixel, and its 9 lines take the same step.
    EXPECT_NEAR(p->ScanStepX, 600.0 / im.width, 1e-4);
    EXPECT_NEAR(p->PixelAspectRatio, 1.0, 1e-9);
    expectPlaces(*this, im, p, titles[k]);
  }
  EXPECT_EQ(loadLines(), 4);  // one per image, and the open's own
}

TEST_F(Specs, ImagesOfOneSizeStackAndAGapDoesNotStopTheStack) {
  AutoStackSPM = true;
  openBytes("scan.mul", specsgen::Make(specsgen::File{}));
  ASSERT_EQ(Npics, 1);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  // Windows left from the first part would add to Npics below.
  Closeallimagesquietly();

  // The first image is refused for its size: the other two still stack.
  specsgen::File gap;
  // A width of 1 fails the size check, which must cost this image alone and not end the loop over
  // the rest.
  gap.images[0].width = 1;
  openBytes("gap.mul", specsgen::Make(gap), 1);
  EXPECT_TRUE(alerted("Error reading image size from file \"gap.mul\"."));
  ASSERT_EQ(Npics, 1);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 2);
}

TEST_F(Specs, OneChosenImageIsTitledWithTheFileNameAlone) {
  MultiImage[0] = 12;  // channel 2 only
  openBytes("scan.mul", specsgen::Make(specsgen::File{}));
  ASSERT_EQ(Npics, 1);
  // No " #2" here: the number is added only when several images are opened.
  EXPECT_EQ(Info->Title.str(), "scan.mul");
  EXPECT_TRUE(logHas("Skip Image#1"));
  EXPECT_TRUE(logHas("Skip Image#3"));
}

TEST_F(Specs, DamagedFilesGetAMessageAndNoWindow) {
  struct Case {
    const char* what;
    bingen::Bytes bytes;
    const char* alert;
  };
  bingen::Bytes cut = specsgen::Make(specsgen::File{});
  cut.resize(cut.size() - 200);  // the last image's data cut short
  bingen::Bytes past = specsgen::Make(specsgen::File{});
  // A directory entry is 6 bytes: a 16-bit image number, then a 32-bit start in blocks of 128
  // bytes. Entry 2 begins at byte 6, its start at byte 8; block 100000 is byte 12,800,000.
  bingen::Put32(past, 8, 100000);  // image 2 starts past the end
  bingen::Bytes inside = specsgen::Make(specsgen::File{});
  // The start of entry 3 is at 2 * 6 + 2 = 14. Block 1 is byte 128, below the directory's 384.
  bingen::Put32(inside, 14, 1);  // image 3 starts inside the directory
  bingen::Bytes shortFile(100, 0);
  // The length is passed because the text contains zero bytes. The entry itself is good (image 1
  // at block 3, byte 384), so only the file's length is at fault.
  bingen::Put(shortFile, 0, "\x01\x00\x03\x00", 4);
  const std::vector<Case> cases = {
      {"cut short", cut, "File \"bad.mul\" is damaged or not in the expected format."},
      {"start past the end", past, "File \"bad.mul\" is damaged or not in the expected format."},
      {"start in the directory", inside, "File \"bad.mul\" is damaged or not in the expected format."},
      {"shorter than the directory", shortFile,
       "File \"bad.mul\" is damaged or not in the expected format."},
  };
  for (const Case& c : cases) {
    openBytes("bad.mul", c.bytes, 1);
    EXPECT_EQ(Npics, 0) << c.what;
    // Comparing the whole list also fails a case that raises a second alert.
    EXPECT_EQ(gAlerts, std::vector<std::string>{c.alert}) << c.what;
  }
}

// The real file: four 512 x 512 images of 1,000 x 1,000 \x81 (100 nm), as
// the peer reads them. Its heights are the raw values negated (the peer's
// too: its highest point is where the raw value is least), the first line
// stored is the bottom one. The header's Z value is 20 for every image:
// a count is 20/2720 \x81, and the spans are 5.2, 4.2, 4.3 and 4.9 nm.
TEST_F(Specs, TheSampleFileOpensAsFourImages) {
  const std::string path = sample("aarhus_stm-mul-a.mul");
  if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
  openPath(path);
  ASSERT_EQ(Npics, 4);
  const bingen::Bytes raw = bytesOf(path);
  const std::vector<PicInfo*> ims = images();
  for (int k = 0; k < 4; ++k) {
    PicInfo* p = ims[size_t(k)];
    const std::string what = "image " + std::to_string(k + 1);
    EXPECT_EQ(p->Title.str(), "aarhus_stm-mul-a.mul #" + std::to_string(k + 1));
    ASSERT_EQ(p->ImageWidth, 512);
    ASSERT_EQ(p->ImageHeight, 512);
    // Unitfactor serves as units per centimetre: 1,000 angstrom * 1e7 / 1e8 = 100 nm, whichever
    // unit the open chose.
    EXPECT_NEAR(p->ScanSizeX * 1e7 / Unitfactor(Str255(p->XYUnit)), 100, 1e-3) << what;  // nm
    EXPECT_NEAR(p->ScanSizeY * 1e7 / Unitfactor(Str255(p->XYUnit)), 100, 1e-3) << what;
    const double toAngstrom = 1e8 / Unitfactor(Str255(p->ZUnit));
    const double spans[] = {52.177, 42.419, 43.287, 48.859};  // the peer's, in \x81
    EXPECT_NEAR(span(p) * toAngstrom, spans[k], 0.002 * spans[k]) << what;
    // Where the raw value is least the surface is highest.
    const size_t data = size_t(raw[6 * size_t(k) + 2] | raw[6 * size_t(k) + 3] << 8) * 128 + 128;
    // 40000 is above any signed 16-bit value, so the first sample replaces it.
    int least = 40000, at = 0;
    for (int i = 0; i < 512 * 512; ++i) {
      // The cast restores the sign: bytes FF FF make 65535, which becomes -1.
      const int v = int16_t(raw[data + 2 * size_t(i)] | raw[data + 2 * size_t(i) + 1] << 8);
      if (v < least) least = v, at = i;
    }
    EXPECT_EQ(pixel(p, at % 512, 511 - at / 512), 1) << what;
  }
}

class Split : public Specs {
 protected:
  // The dialog's answer must be in place before the menu item runs, because the command asks for
  // its file during that call. Clearing gAlerts first lets the checks see this split's alerts
  // alone.
  void split(const std::string& path, int alerts = 0) {
    gAlerts.clear();
    if (alerts) readertest::Notealerts(alerts);
    AnswerNextFileDialog(path);
    Domenuitem(Spmfilesh, 8);
    drive::Headless().clear();
  }
};

TEST_F(Split, EachImageGoesIntoAFileOfItsOwnThatOpensAgain) {
  specsgen::File f;
  // Unequal blocks catch a splitter that uses one image's size for all.
  f.images[1].width = 20;
  const bingen::Bytes source = specsgen::Make(f);
  bingen::Save(Path("scan.mul"), source);
  split(Path("scan.mul"));
  EXPECT_TRUE(gAlerts.empty());
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(logHas("Split Multi-Image File"));
  const std::string folder = Path("scan folder");
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
  // Offset in the source: the first block follows the directory, each later one the end of the
  // block before.
  size_t at = 384;
  for (int k = 1; k <= 3; ++k) {
    const specsgen::Image& im = f.images[size_t(k - 1)];
    const std::string file = folder + "/scan-" + std::to_string(k) + ".mul";
    const bingen::Bytes b = bytesOf(file);
    const size_t block = specsgen::Blockbytes(im);
    ASSERT_EQ(b.size(), 384 + block) << file;
    // Image number 1 at block 3, 3 * 128 = 384. Each output file numbers its image 1, and the
    // zeros that follow end the directory.
    EXPECT_EQ(bingen::Bytes(b.begin(), b.begin() + 6), (bingen::Bytes{1, 0, 3, 0, 0, 0}));
    EXPECT_TRUE(std::all_of(b.begin() + 6, b.begin() + 384, [](uint8_t x) { return x == 0; }));
    EXPECT_TRUE(std::equal(b.begin() + 384, b.end(), source.begin() + long(at))) << file;
    at += block;
    openPath(file);
    ASSERT_EQ(Npics, 1) << file;
    EXPECT_EQ(Info->Title.str(), "scan-" + std::to_string(k) + ".mul");
    expectPlaces(*this, im, Info, file.c_str());
    Closeallimagesquietly();
  }
}

TEST_F(Split, ASecondSplitStopsAtTheFolderAndLeavesItAsItWas) {
  bingen::Save(Path("scan.mul"), specsgen::Make(specsgen::File{}));
  split(Path("scan.mul"));
  const std::string one = Path("scan folder/scan-1.mul");
  // Marker bytes in place of the first image show whether the second split writes into the
  // existing folder.
  bingen::Save(one, bingen::Bytes{7, 7, 7});
  split(Path("scan.mul"), 1);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"A folder named \"scan folder\" already exists.\r\rDelete it, move it or "
                                              "rename it."});
  EXPECT_EQ(bytesOf(one), (bingen::Bytes{7, 7, 7}));
}

TEST_F(Split, AFailedWriteIsReportedAndLeavesOnlyWholeFiles) {
  specsgen::File f;
  f.images[0].width = f.images[0].height = 40;  // 3,328 bytes
  bingen::Save(Path("big.mul"), specsgen::Make(f));
  // The first output needs 384 + 3,328 = 3,712 bytes and fits; the 288 left can't hold even the
  // second file's directory.
  SetDiskFreeBytesForTests(4000);
  split(Path("big.mul"), 1);
  // Lifted before the ASSERT, which could otherwise leave the test with the limit still on.
  SetDiskFreeBytesForTests(-1);
  ASSERT_EQ(gAlerts.size(), 1u);
  // rfind at position 0 tests how the text begins; what follows the counts isn't compared. \xAD is
  // the Mac Roman not-equal sign.
  EXPECT_EQ(gAlerts[0].rfind("Error splitting SPECS STM Aarhus file into separate image files. (3 images \xAD 1 files)", 0), 0u)
      << gAlerts[0];
  EXPECT_TRUE(fs::exists(Path("big folder/big-1.mul")));
  EXPECT_FALSE(fs::exists(Path("big folder/big-2.mul")));
}

TEST_F(Split, NamesNeverLeaveTheFolderAndOtherFilesAreLeftAlone) {
  // A name holding what the system takes for a separator still names one folder beside the file.
  bingen::Save(Path("a:b.mul"), specsgen::Make(specsgen::File{}));
  split(Path("a:b.mul"));
  std::vector<std::string> made;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.is_directory()) made.push_back(e.path().filename().string());
  // What replaces the colon is left open; only the single folder, the absence of both separators
  // and the three files matter.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].find(':'), std::string::npos);
  EXPECT_EQ(made[0].find('/'), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/" + made[0]), fs::directory_iterator()), 3);
  fs::remove_all(dir_ + "/" + made[0]);

  // The contents are a good SPECS file, so only the name can make the command pass it by, and it
  // does so silently.
  bingen::Save(Path("scan.dat"), specsgen::Make(specsgen::File{}));
  split(Path("scan.dat"));
  EXPECT_FALSE(fs::exists(Path("scan folder")));
  EXPECT_TRUE(gAlerts.empty());
}

TEST_F(Split, ADamagedDirectoryWritesNothing) {
  bingen::Bytes past = specsgen::Make(specsgen::File{});
  // The directory is judged before the folder is made, so a refused file leaves no empty folder.
  bingen::Put32(past, 8, 100000);
  bingen::Save(Path("bad.mul"), past);
  split(Path("bad.mul"), 1);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"File \"bad.mul\" is damaged or not in the expected format."});
  EXPECT_FALSE(fs::exists(Path("bad folder")));

  bingen::Bytes none = specsgen::Make(specsgen::File{});
  // Image number 0 in the first entry means a count of 0. That isn't damage: the folder is made
  // and stays empty, without an alert.
  bingen::Put16(none, 0, 0);
  bingen::Save(Path("none.mul"), none);
  split(Path("none.mul"));
  EXPECT_TRUE(gAlerts.empty());
  EXPECT_TRUE(fs::is_empty(Path("none folder")));
}

}  // namespace
