/*
 * Each test builds a spectrum in memory with ivgen, passes its bytes to openBytes under a chosen
 * name and then reads the globals the reader leaves behind: Npics and Info for the window,
 * Plotcount and Plotdata for the curve, gAlerts for the messages. The processing options dIdV,
 * SetIatVzero and OptionKeyWasDown are globals too, so they must be set before the file is opened
 * and put back afterwards. Refused files are checked for both the wording of the message and the
 * absence of a window.
 */
#include <gtest/gtest.h>

#include "base/keys.h"
#include "importers/testing/ivgen.h"
#include "importers/testing/readertest.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "plots/stsservices.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Ivfiles : public Readertest {
 protected:
  // The options are cleared here as well as in the tests, because a failed ASSERT leaves a test
  // early and would otherwise pass its options on to the next one.
  void TearDown() override {
    dIdV = SmoothSTS = SetIatVzero = false;
    Readertest::TearDown();
  }
};

TEST_F(Ivfiles, WaTechnologySpectrumOpensAsAnIvImageInNanoamperes) {
  ivgen::Iv f;
  openBytes("tip.IV", ivgen::Make(f));
  ASSERT_EQ(Npics, 1);
  EXPECT_TRUE(gAlerts.empty());
  PicInfo* p = Info;
  EXPECT_EQ(p->Title.str(), "tip.IV");
  EXPECT_EQ(p->ImageClass, 11);
  EXPECT_EQ(p->OrvFormat, 5);
  EXPECT_EQ(p->XYUnit.str(), "V");
  EXPECT_EQ(p->ZUnit.str(), "nA");
  EXPECT_EQ(p->FileComment.str(), "sweep at 1 nA");
  EXPECT_EQ(p->Instrument.TimePerPoint, 40);
  ASSERT_EQ(Plotcount, 11);
  // The plot is in nA although the generator's currents are in pA: point 0 is -5 nA, point 5 is 0
  // and point 10 is 5 nA.
  for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(Plotdata[size_t(i)], single(i - 5)) << i;
  bool logged = false;
  // The session log is read from entry 1 up to and including Slogindex.
  for (SInt16 i = 1; i <= Slogindex; ++i) logged |= Slogarray[size_t(i)].str().find("Load IV spectrum") != std::string::npos;
  EXPECT_TRUE(logged);
}

// The bias is stored in mV: the derivative is per volt as its unit says.
TEST_F(Ivfiles, DerivativeIsPerVoltAndZeroBiasCurrentIsTakenOff) {
  ivgen::Iv f;
  f.pA = [](int i) { return 200.0 * i + 300; };  // 2 nA/V on 100 mV steps, 1.3 nA at 0 V
  dIdV = true;
  SetIatVzero = true;
  openBytes("slope.IV", ivgen::Make(f));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->ZUnit.str(), "nA/V");
  ASSERT_EQ(Plotcount, 11);
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(Plotdata[size_t(i)], 2.0, 1e-4) << i;
  dIdV = false;
  openBytes("level.IV", ivgen::Make(f));
  // Point 5 is the one at 0 V: 200 * 5 + 300 = 1300 pA, or 1.3 nA, which is taken off the whole
  // curve. Point 0 was 0.3 nA and so becomes -1.0.
  EXPECT_NEAR(Plotdata[5], 0.0, 1e-5);
  EXPECT_NEAR(Plotdata[0], -1.0, 1e-5);
}

TEST_F(Ivfiles, OptionAveragesAndLongSpectraAreTruncated) {
  ivgen::Iv f;
  f.count = 250;
  f.pA = [](int i) { return 1000.0 * i; };
  OptionKeyWasDown = true;
  openBytes("avg.IV", ivgen::Make(f));
  // Put back before the first ASSERT, since TearDown does not clear this one.
  OptionKeyWasDown = false;
  ASSERT_EQ(Plotcount, 125);
  // Neighbouring points are averaged in pairs, so 250 become 125. The first is (0 + 1) / 2 = 0.5
  // nA, the last (248 + 249) / 2 = 248.5 nA.
  EXPECT_FLOAT_EQ(Plotdata[0], 0.5f);
  EXPECT_FLOAT_EQ(Plotdata[124], 248.5f);
  f.count = 1500;
  openBytes("long.IV", ivgen::Make(f), 1);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "The number of points in the IV spectrum of file \"long.IV' exceeds the maximum of 1024. "
                        "The data will be truncated.");
  EXPECT_EQ(Plotcount, 1024);
  // Truncation only warns: the long spectrum still opens, beside the averaged one that was never
  // closed.
  EXPECT_EQ(Npics, 2);
}

TEST_F(Ivfiles, DamagedSpectraAreRefusedWithTheirReason) {
  ivgen::Iv f;
  std::vector<uint8_t> shortFile = ivgen::Make(f);
  // One byte below the 400 the reader asks for.
  shortFile.resize(399);
  openBytes("short.IV", shortFile, 1);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "The IV spectrum file \"short.IV\" is less than 400 bytes in size.");
  // The header goes on announcing 11 points while only 5 are stored.
  f.stored = 5;
  openBytes("cut.IV", ivgen::Make(f), 1);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "The size of the IV spectrum file \"cut.IV\" is not consistent with the parameters in the "
                        "file header. The data will not be loaded.");
  // A negative count must be refused too, not taken for an empty or a huge spectrum.
  f.count = -3;
  f.stored = 0;
  openBytes("negative.IV", ivgen::Make(f), 1);
  EXPECT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(Npics, 0);
  // Every cut of a good file either opens or says why.
  const std::vector<uint8_t> good = ivgen::Make(ivgen::Iv());
  // The first three sizes end inside the 400-byte header, 400 and 836 hold no point yet, and the
  // last lacks just the final byte.
  for (size_t n : {size_t(0), size_t(12), size_t(300), size_t(400), size_t(836), good.size() - 1}) {
    std::vector<uint8_t> b(good.begin(), good.begin() + std::ptrdiff_t(n));
    openBytes("damaged.IV", b, 1);
    EXPECT_EQ(Npics, 0) << n;
  }
}

// The points start at byte 837: a 400-byte header alone holds none.
TEST_F(Ivfiles, HeaderWithoutItsPointsIsRefused) {
  ivgen::Iv f;
  f.count = 0;
  std::vector<uint8_t> b = ivgen::Make(f);
  // Makes sure that the generator wrote the header and nothing else, which is the case meant here.
  ASSERT_EQ(b.size(), 400u);
  openBytes("empty.IV", b, 1);
  EXPECT_EQ(Npics, 0);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "The size of the IV spectrum file \"empty.IV\" is not consistent with the parameters in the "
                        "file header. The data will not be loaded.");
}

TEST_F(Ivfiles, DmeSpectrumReadsUnitsAndDataAfterTheComments) {
  for (const char* eol : {"\r", "\n", "\r\n"}) {
    ivgen::Cur f;
    f.eol = eol;
    openBytes("curve.CUR", ivgen::Make(f), 2);
    // The 2 given to openBytes does not demand alerts: one that does appear is reported here with
    // its text.
    for (auto& a : gAlerts) ADD_FAILURE() << a;
    ASSERT_EQ(Npics, 1);
    PicInfo* p = Info;
    EXPECT_EQ(p->ImageClass, 11);
    EXPECT_EQ(p->OrvFormat, 15);
    EXPECT_EQ(p->XYUnit.str(), "V");
    EXPECT_EQ(p->ZUnit.str(), "nA");
    ASSERT_EQ(Plotcount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Plotdata[size_t(i)], single(i - 2)) << i;
    // Without this the next line ending would find two windows and fail the count of 1.
    Closeallimagesquietly();
  }
  ivgen::Cur f;
  dIdV = true;
  openBytes("deriv.CUR", ivgen::Make(f), 2);
  EXPECT_EQ(Info->ZUnit.str(), "nA/V");
  EXPECT_NEAR(Plotdata[2], 2.0, 1e-5);
  for (auto& a : gAlerts) ADD_FAILURE() << a;
  dIdV = false;
  // A single point has no neighbour to form a curve with, so the file counts as holding no
  // spectrum.
  f.points = {{0.25, 3}};
  openBytes("one.CUR", ivgen::Make(f), 1);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "File \"one.CUR\" does not contain an IV spectrum.");
}

// Spans far beyond the rounded steps (two points at 0 and 1e12 or 1e15 V)
// and values no number can stand for still draw a framed plot at once.
TEST_F(Ivfiles, ExtremeSpectraPlotInAFrame) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> points;
  } cases[] = {
      {"x to 1e12", {{0, 0}, {1e12, 1}}},
      {"x to 1e15", {{0, 0}, {1e15, 1}}},
      {"x to 1e300", {{0, 0}, {1e300, 1}}},
      {"y to 1e12", {{0, 0}, {1, 1e12}}},
      {"y to 1e300", {{0, -1e300}, {1, 1e300}}},
  };
  for (const Case& c : cases) {
    ivgen::Cur f;
    f.points = c.points;
    openBytes("wide.CUR", ivgen::Make(f), 2);
    for (auto& a : gAlerts) ADD_FAILURE() << c.what << ": " << a;
    EXPECT_EQ(Npics, 1) << c.what;
    Closeallimagesquietly();
  }
}

TEST_F(Ivfiles, TextThatIsNoDmeSpectrumIsRefused) {
  ivgen::Cur f;
  // Only the first line differs from a good file, so it is that line which decides.
  f.first = ";X/Y table";
  openBytes("other.CUR", ivgen::Make(f), 1);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "File \"other.CUR\" does not contain an IV spectrum.");
  // 256 * 1024 + 1 bytes, one more than the buffer holds.
  openBytes("big.CUR", std::string(262145, ' '), 1);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "The IV spectrum file \"big.CUR\" is larger than the 256 Kb buffer allocated.");
  EXPECT_EQ(Npics, 0);
}

}  // namespace
