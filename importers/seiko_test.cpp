/*
 * Writes generated Seiko files, opens them through the fixture and checks the picture left in
 * Info, or the alert raised when a file is refused.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/seikogen.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Seiko : public Readertest {
 protected:
  static std::string first() { return gAlerts.empty() ? "" : gAlerts[0]; }
};

TEST_F(Seiko, AForceImageOpensInNanometres) {
  seikogen::File f;
  openBytes("scan.xqd", seikogen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 52);
  EXPECT_EQ(p->ImageClass, 4);
  ASSERT_EQ(p->ImageWidth, 12);
  ASSERT_EQ(p->ImageHeight, 5);
  EXPECT_EQ(p->Instrument.Note.str(), "graphite, constant height");
  EXPECT_EQ(Infoformatname(p).str(), "Seiko");
  EXPECT_NEAR(p->ScanSizeX, 6, 1e-5);
  EXPECT_NEAR(p->ScanSizeY, 4, 1e-5);
  EXPECT_EQ(p->XYUnit.str(), "nm");
  // The steps are 6 / 12 = 0.5 nm across and 4 / 5 = 0.8 nm down, so the ratio is 0.8 / 0.5 = 1.6.
  EXPECT_NEAR(p->PixelAspectRatio, 1.6, 1e-6);
  // Low numbers get high pixel values: the first sample is the lowest, the last the highest.
  EXPECT_EQ(pixel(p, 0, 0), 254);
  EXPECT_EQ(pixel(p, 11, 4), 1);
  const double want = (seikogen::Sample(f, 11, 4) - seikogen::Sample(f, 0, 0)) * 0.01;
  ASSERT_EQ(p->ZUnit.str(), "nm");
  EXPECT_NEAR(span(p), want, 1e-3 * want);
}

TEST_F(Seiko, TheCommentEndsAtAControlCharacterOrAfter81) {
  struct Case {
    // Bytes 40 through 120 make 81 characters, so 100 are cut to 81; a byte below 32 ends the
    // comment, even as its first.
    std::string comment, want;
  } cases[] = {{std::string(100, 'c'), std::string(81, 'c')},
               {std::string("tip\0rest", 8), "tip"},
               {"\x01graphite", ""},
               {"Ni \xB5m", "Ni \xB5m"}};
  for (const Case& c : cases) {
    seikogen::File f;
    f.comment = c.comment;
    openBytes("scan.xqd", seikogen::Make(f));
    ASSERT_EQ(Npics, 1) << first();
    EXPECT_EQ(Info->Instrument.Note.str(), c.want);
    Closeallimagesquietly();
  }
}

TEST_F(Seiko, RefusedFilesSayWhyAndMakeNoWindow) {
  seikogen::File one;
  one.width = 1;
  openBytes("bad.xqd", seikogen::Make(one), 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading image size from file \"bad.xqd\".")) << first();
  bingen::Bytes cut = seikogen::Make(seikogen::File{});
  // 3,000 bytes leave 56 after the 2,944-byte header, while 12 x 5 points of 16 bits need 120.
  cut.resize(3000);
  openBytes("bad.xqd", cut, 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"bad.xqd\" is damaged or not in the expected format.")) << first();
}

}  // namespace
