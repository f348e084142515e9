/*
 * Checks the Agilent reader end to end: each test describes a file as an agilentgen::File, turns
 * it into bytes, opens them through the fixture and inspects what results. Good files are judged
 * by pixels, titles and calibrated heights, damaged ones by their message and by the absence of a
 * window. Windows and alerts outlive a single open, so the loops close or clear them between
 * files.
 */
#include "importers/agilent.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>

#include "importers/testing/agilentgen.h"
#include "importers/testing/readertest.h"
#include "importers/testing/transfer.h"

namespace {

class Agilent : public readertest::Readertest {
 protected:
  void open(const std::string& name, const agilentgen::File& f) { openBytes(name, agilentgen::Make(f)); }
  // The span of buffer b in SI units: 24-bit counts of its range.
  static double span(const agilentgen::File& f, int b, double rangeSI) {
    // The first and last samples are the extremes of a buffer. 8388608 is 2^23, which matches the
    // reader's 2^-31 per 32-bit word because the 24-bit count sits 8 bits up: 4194304 counts of a
    // 10 V range are 5 V.
    const double n = double(agilentgen::Sample(f, b, f.width - 1, f.height - 1)) - agilentgen::Sample(f, b, 0, 0);
    return n * rangeSI / 8388608.0;
  }
};

TEST_F(Agilent, EveryBufferOpensCalibratedAndNumbered) {
  agilentgen::File f;
  open("scan.mi", f);
  ASSERT_EQ(Npics, 2);
  const char* titles[] = {"scan.mi #1", "scan.mi #2"};
  const char* units[] = {"m", "V"};
  const double ranges[] = {2.5e-6, 10};
  for (int k = 0; k < 2; ++k) {
    PicInfo* p = images()[size_t(k)];
    EXPECT_EQ(p->Title.str(), titles[k]);
    EXPECT_EQ(p->ImageWidth, 9);
    EXPECT_EQ(p->ImageHeight, 4);
    EXPECT_NEAR(p->ScanSizeX * siFactor(p->XYUnit.str()), 5e-6, 1e-11);
    EXPECT_NEAR(p->ScanSizeY * siFactor(p->XYUnit.str()), 2.2222e-6, 1e-11);
    EXPECT_EQ(p->ImageClass, 4);
    EXPECT_EQ(p->Instrument.DataType.str(), "AFM");
    EXPECT_EQ(p->Instrument.AFMMode.str(), "AC AFM");
    EXPECT_EQ(p->Instrument.Date.str(), "04 Mar 2008");
    // Time per point is 1e6 / speed / width, rounded: a speed of 200 over 9 points gives 555.6,
    // hence 556.
    EXPECT_EQ(p->Instrument.TimePerPoint, 556);
    EXPECT_EQ(p->Instrument.VersionText.str(), "1.4");
    EXPECT_NEAR(p->Instrument.Rotation, 30, 1e-6);
    EXPECT_EQ(siUnit(p->ZUnit.str()), units[k]);
    EXPECT_EQ(pixel(p, 0, 3), 254) << "the first sample is the bottom left pixel";
    EXPECT_EQ(pixel(p, 8, 0), 1);
    const double want = span(f, k, ranges[k]);
    EXPECT_NEAR(highestSI(p) - lowestSI(p), want, want * 2e-3);
  }
  Closeallimagesquietly();

  f.buffers.resize(1);
  open("one.mi", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "one.mi") << "a single buffer is not numbered";
}

// Files written with lone LFs (or CRs): the samples begin right after the
// line end of "data BINARY_32", and the last buffer ends with the file.
TEST_F(Agilent, TheDataStartFollowsTheFilesOwnLineEnds) {
  for (const char* end : {"\n", "\r", "\r\n"}) {
    agilentgen::File f;
    f.lineEnd = end;
    f.buffers = {{"Topography"}, {"Amplitude", "10", "V"}, {"Phase", "90", "deg"}, {"Topography"}};
    open("lines.mi", f);
    ASSERT_EQ(Npics, 4) << int(end[0]) << " " << (alerts().empty() ? "" : alerts()[0]);
    for (PicInfo* p : images()) {
      EXPECT_EQ(pixel(p, 0, 3), 254) << p->Title.str();
      EXPECT_EQ(pixel(p, 8, 0), 1) << p->Title.str();
    }
    // The fourth buffer starts 3 * 9 * 4 * 4 = 432 bytes past the data start, so its span also
    // tests that the earlier buffers were counted at full size.
    const double want = span(f, 3, 2.5e-6);
    EXPECT_NEAR(highestSI(images()[3]) - lowestSI(images()[3]), want, want * 2e-3);
    Closeallimagesquietly();
  }
}

TEST_F(Agilent, TheChannelChoiceAndTheTenBufferLimitKeepThePlaces) {
  agilentgen::File f;
  f.buffers = {{"Topography"}, {"Topography"}, {"Amplitude", "10", "V"}};
  MultiImage[0] = 3;  // amplitude buffers
  open("third.mi", f);
  ASSERT_EQ(Npics, 1);
  // The number is the buffer's place in the file, not a count of windows, so skipped buffers still
  // use up theirs.
  EXPECT_EQ(Info->Title.str(), "third.mi #3");
  EXPECT_TRUE(logHas("Skip Image#1"));
  EXPECT_TRUE(logHas("Skip Image#2"));
  const double want = span(f, 2, 10);
  EXPECT_NEAR(highestSI(Info) - lowestSI(Info), want, want * 2e-3);
  Closeallimagesquietly();

  MultiImage[0] = 1;
  // Ten is the edge: no label follows the tenth buffer, so no caution is due, while with twelve
  // more are still to come.
  for (int buffers : {10, 12}) {
    f.buffers.assign(size_t(buffers), agilentgen::Buffer{});
    alerts().clear();
    Notealerts(1);
    open("twelve.mi", f);
    clearQueue();
    EXPECT_EQ(Npics, 10);
    EXPECT_EQ(alerted("The maximum number of images have been loaded from a single file."), buffers > 10) << buffers;
    Closeallimagesquietly();
  }
}

TEST_F(Agilent, DamagedFilesGetAMessageAndNoWindow) {
  struct Case {
    const char* what;
    agilentgen::File f;
    const char* message;
  };
  std::vector<Case> cases(3);
  cases[0] = {"no fileType", {}, "is corrupt. The image will not be loaded."};
  cases[0].f.fileType = false;
  cases[1] = {"no data keyword", {}, "is not formatted as expected."};
  cases[1].f.data = "BINARY";
  cases[2] = {"short data", {}, "is damaged or not in the expected format"};
  cases[2].f.buffers.resize(1);
  cases[2].f.cutData = 1;
  // A scale that holds no number is damage: never the stand-in 808080 m.
  for (const char* text : {"abc", ""}) {
    Case c{"xLength", {}, "its header's \"xLength\" holds"};
    c.f.xLength = text;
    cases.push_back(c);
  }
  {
    Case c{"yLength", {}, "its header's \"yLength\" holds \"2.2x\""};
    // The value is taken up to its first blank and must be a number as a whole, so this does not
    // pass as 2.2.
    c.f.yLength = "2.2x";
    cases.push_back(c);
  }
  {
    Case c{"a later buffer's range", {}, "its header's \"bufferRange\" holds \"abc\""};
    // The first buffer is sound, yet no window may open for it: every range is checked before the
    // first window is made.
    c.f.buffers[1].range = "abc";
    cases.push_back(c);
  }
  // Text-mode transfers of a file of LF line ends and of CR LF ones.
  for (const char* end : {"\n", "\r\n"})
    for (bool toCrlf : {true, false}) {
      agilentgen::File f;
      f.lineEnd = end;
      std::vector<uint8_t> made = agilentgen::Make(f);
      // A sample whose bytes hold a line end, as samples do.
      const std::string text(made.begin(), made.end());
      const size_t data = text.find("BINARY_32") + 9 + std::strlen(end);
      // The pair falls in the second 4-byte sample (bytes 4 to 7). The reader finds the data start
      // afresh in the sent file, so altered header line ends alone would keep the length
      // consistent; a change among the samples makes it differ.
      made[data + 5] = '\r';
      made[data + 6] = '\n';
      const std::vector<uint8_t> sent = transfer::Texttransfer(made, toCrlf);
      alerts().clear();
      Notealerts(2);
      openBytes("sent.mi", sent);
      EXPECT_EQ(Npics, 0) << int(end[0]) << toCrlf;
      EXPECT_TRUE(alerted("its header describes")) << int(end[0]) << toCrlf << ::testing::PrintToString(alerts());
      Closeallimagesquietly();
    }
  for (const Case& c : cases) {
    alerts().clear();
    Notealerts(2);
    open("bad.mi", c.f);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (alerts().empty() ? "" : alerts()[0]);
    Closeallimagesquietly();
  }
}

}  // namespace
