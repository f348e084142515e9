/*
 * Opens generated files through the reader and checks scale, instrument values, pixel places and
 * the exact alerts. Doubtful headers must still give a correctly scaled image, refused files must
 * give none, and an image with too many lines must load with a single caution. The loops over
 * several files close all images after each one, because Npics is expected to be 1 every time.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/dmegen.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Dme : public Readertest {};

// Rows are stored bottom-up: the first sample is the bottom left pixel.
void expectPlaces(Dme& t, const dmegen::File& f, PicInfo* p, double perCount, const char* what) {
  ASSERT_EQ(p->ImageWidth, f.width) << what;
  ASSERT_EQ(p->ImageHeight, f.height) << what;
  EXPECT_EQ(t.pixel(p, 0, f.height - 1), 254) << what;
  EXPECT_EQ(t.pixel(p, f.width - 1, 0), 1) << what;
  // The samples rise in file order, so the last one less the first is the full count range, which
  // perCount turns into the expected Z span.
  const double want = (dmegen::Sample(f, f.width - 1, f.height - 1) - dmegen::Sample(f, 0, 0)) * perCount;
  EXPECT_NEAR(t.span(p), want, 1e-3 * want) << what;
}

TEST_F(Dme, RasterscopeAndDualscopeFilesOpenAtTheirScale) {
  // perCount is 0.05 times two to the low four bits of zcode: 0x0003 gives 8, 0x0010 gives 1 since
  // the higher bits do not count, and 0x0101 gives 2. Mode 7 has no class of its own and must fall
  // to 4.
  struct Case {
    const char* signature;
    uint8_t mode;
    SInt16 imageClass;
    uint16_t zcode;
    double perCount;
  } cases[] = {{"RSCOPE", 2, 4, 0x0003, 0.05 * 8}, {"DSCOPE", 3, 5, 0x0010, 0.05}, {"RSCOPE", 7, 4, 0x0101, 0.1},
               {"RSCOPE", 1, 2, 0x0000, 0.05}};
  for (const Case& c : cases) {
    dmegen::File f;
    f.signature = c.signature;
    f.mode = c.mode;
    f.zcode = c.zcode;
    openBytes("scan.dme", dmegen::Make(f));
    ASSERT_EQ(Npics, 1) << c.signature;
    PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, 15);
    EXPECT_EQ(p->ImageClass, c.imageClass) << int(c.mode);
    EXPECT_EQ(p->Instrument.DataType.str(), c.signature);
    EXPECT_EQ(p->XYUnit.str(), "\x81");
    EXPECT_EQ(p->ZUnit.str(), "\x81");
    EXPECT_NEAR(p->ScanSizeX, 600, 1e-3);
    EXPECT_NEAR(p->ScanStepY, 50, 1e-3);
    EXPECT_NEAR(p->Instrument.Setpoint, 0.7, 1e-5);
    EXPECT_NEAR(p->Instrument.Bias, -1.25, 1e-5);
    EXPECT_EQ(p->Instrument.Date.str(), "12/06/12  10:35");
    EXPECT_EQ(p->Instrument.Note.str(), "terraces");
    expectPlaces(*this, f, p, c.perCount, c.signature);
    Closeallimagesquietly();
  }
}

TEST_F(Dme, DoubtfulHeadersGetCautionsAndStillLoad) {
  struct Case {
    const char* what;
    dmegen::File f;
    std::vector<std::string> alerts;
  };
  // Each case starts from a fresh default file and alters only what its lambda names.
  auto with = [](auto change) {
    dmegen::File f;
    change(f);
    return f;
  };
  // The first case makes both versions doubtful but expects one alert, since the program version
  // is checked first and hides the file version.
  const std::vector<Case> cases = {
      {"program version", with([](dmegen::File& f) { f.programVersion[0] = 3; f.programVersion[1] = 95; f.fileVersion[0] = 2; }),
       {"The program version of the DME image file \"odd.dme\" is v3.95. Some parameters may not be read correctly."}},
      {"file version", with([](dmegen::File& f) { f.fileVersion[1] = 20; }),
       {"The file version of the DME image file \"odd.dme\" is v4.20. Some parameters may not be read correctly."}},
      {"header size", with([](dmegen::File& f) { f.headerSize = 4096; }),
       {"The header size of \"odd.dme\" is 4096, but I was expecting it to be 4048. The image may not load correctly."}},
      {"data size", with([](dmegen::File& f) { f.dataSizeShift = -130; }),
       {"The image data size of \"odd.dme\" is 0, but I was expecting it to be 130. The image may not load correctly."}},
      {"unequal Z codes", with([](dmegen::File& f) { f.unequalLine = 3; }),
       {"The z scale of DME image \"odd.dme\" is not the same for each line of the image. Orvane does not yet handle such images correctly."}},
      {"long comment", with([](dmegen::File& f) { f.comment = std::string(25, 'c'); }), {}},
  };
  for (const Case& c : cases) {
    openBytes("odd.dme", dmegen::Make(c.f), 3);
    // The whole list is compared, so an extra alert fails too; the long comment must bring none.
    EXPECT_EQ(gAlerts, c.alerts) << c.what;
    ASSERT_EQ(Npics, 1) << c.what;
    expectPlaces(*this, c.f, Info, 0.4, c.what);
    if (c.f.comment.size() > 19) { EXPECT_EQ(Info->Instrument.Note.str(), ""); }
    Closeallimagesquietly();
  }
}

TEST_F(Dme, RefusedFilesGetTheirMessageAndNoWindow) {
  dmegen::File sig;
  sig.signature = "RSXOPE";
  openBytes("bad.dme", dmegen::Make(sig), 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("The header of image file \"bad.dme\" is corrupt. The image will not be loaded."));
  dmegen::File one;
  one.width = 1;
  openBytes("bad.dme", dmegen::Make(one), 3);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading image size from file \"bad.dme\"."));
  bingen::Bytes cut = dmegen::Make(dmegen::File{});
  // This leaves 52 bytes after the 4,048-byte header, fewer than the pixels need.
  cut.resize(4100);
  openBytes("bad.dme", cut, 3);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"bad.dme\" is damaged or not in the expected format."));
}

TEST_F(Dme, ImagesOfMoreThan1024LinesWarnThatTheirZScaleIsNotKnown) {
  dmegen::File f;
  f.width = 4;
  f.height = 1100;
  f.valueStep = 1;
  openBytes("tall.dme", dmegen::Make(f), 2);
  ASSERT_EQ(Npics, 1);
  // No second alert follows: with more than 1,024 lines the codes are never read, so they are not
  // compared either.
  EXPECT_EQ(gAlerts, std::vector<std::string>{"The DME image \"tall.dme\" is too large to perform the z scaling. The "
                                              "indicated Z values will be incorrect."});
}

}  // namespace
