#include "importers/nanotec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "importers/testing/nanotecgen.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/readertest.h"
#include "importers/testing/transfer.h"

namespace {

class Nanotec : public readertest::Readertest {
 protected:
  void open(const std::string& name, const nanotecgen::File& f) { openBytes(name, nanotecgen::Make(f)); }
};

// The Z amplitude is the span of the data; rows and columns are stored
// from the bottom right.
TEST_F(Nanotec, ShortAndDoubleImagesOpenCalibratedTheRightWayRound) {
  for (bool real : {false, true}) {
    nanotecgen::File f;
    f.real = real;
    open("image.top", f);
    ASSERT_EQ(Npics, 1) << real;
    PicInfo* p = Info;
    EXPECT_EQ(p->Title.str(), "image.top");
    EXPECT_EQ(p->ImageWidth, 8);
    EXPECT_EQ(p->ImageHeight, 5);
    EXPECT_EQ(p->XYUnit.str(), "nm");
    EXPECT_NEAR(p->ScanSizeX, 600, 1e-3);
    EXPECT_NEAR(p->ScanSizeY, 375, 1e-3);
    EXPECT_NEAR(p->ScanStepY, 75, 1e-4);
    EXPECT_EQ(p->ImageClass, 4);
    EXPECT_EQ(p->Instrument.ImageData.str(), "Topography");
    EXPECT_EQ(p->Instrument.VersionText.str(), "5.0 Develop 3.3");
    EXPECT_EQ(p->Instrument.Date.str(), "03/11/11  20:23");
    EXPECT_EQ(p->Instrument.Note.str(), "GO-P4-75  0.5h");
    EXPECT_NEAR(p->Instrument.Rotation, 12, 1e-6);
    EXPECT_NEAR(p->Instrument.Value, 0.02869, 1e-6);
    EXPECT_EQ(pixel(p, 7, 4), 254) << "the first sample is the bottom right pixel";
    EXPECT_EQ(pixel(p, 0, 0), 1) << "the last sample is the top left pixel";
    EXPECT_NEAR((highestSI(p) - lowestSI(p)) * 1e9, 18.8851, 1e-4);
    Closeallimagesquietly();
  }
}

// Load-time levelling changes the pixels' range, not what a count of the
// file is worth: the Z amplitude spans the file's own data. A bump on a
// tilted plane keeps its height against its neighbours.
TEST_F(Nanotec, LevelledImagesKeepTheFilesZScale) {
  for (bool real : {false, true}) {
    nanotecgen::File f;
    f.real = real;
    f.bump = 200;
    XYtiltCompensation = true;
    open("tilted.top", f);
    XYtiltCompensation = false;
    ASSERT_EQ(Npics, 1) << real;
    PicInfo* p = Info;
    // Stored line 2, columns 2 to 4, from the bottom right.
    const int y = f.height - 1 - 2, x = f.width - 1 - 3;
    const double si = siFactor(p->ZUnit.str());
    const double bump = (value(p, x, y) - (value(p, x - 1, y) + value(p, x + 1, y)) / 2) * si;
    const double perCount = 18.8851e-9 / nanotecgen::Span(nanotecgen::File{});
    EXPECT_NEAR(bump, 200 * perCount, 0.02 * 200 * perCount) << real;
    Closeallimagesquietly();
  }
}

TEST_F(Nanotec, UnitsAndKindsFollowTheHeader) {
  nanotecgen::File f;
  f.headType = "STM";
  f.xAmplitude = "6";
  f.zAmplitude = "18.5 \xC5";
  open("angstrom.top", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->ImageClass, 2);
  EXPECT_EQ(Info->XYUnit.str(), "6") << "a value without a space is its own unit";
  EXPECT_EQ(Info->ZUnit.str(), "\x81");
  EXPECT_NEAR(highest(Info) - lowest(Info), 18.5, 1e-4);
}

// A header that runs past its "Image header size" (here by one and by 40
// bytes) is read from its end marker, with a caution: the samples are not
// read off by the difference.
TEST_F(Nanotec, AHeaderLongerThanItsSizeIsReadFromItsEndMarker) {
  nanotecgen::File f;
  f.padTo = 0;
  const std::vector<uint8_t> bare = nanotecgen::Make(f);
  const std::string text(bare.begin(), bare.end());
  const int length = int(text.find("[Header end]\r\n") + 14);
  for (int shortBy : {1, 40}) {
    f.padTo = length - shortBy;
    alerts().clear();
    Notealerts(1);
    open("long.top", f);
    ASSERT_EQ(Npics, 1) << shortBy;
    EXPECT_EQ(alerts(), std::vector<std::string>{"The image header size read from file \"long.top\" ends before the "
                                                 "header does. The image is read from the end of the header."});
    EXPECT_EQ(pixel(Info, 7, 4), 254) << shortBy;
    EXPECT_EQ(pixel(Info, 0, 0), 1) << shortBy;
    EXPECT_NEAR((highestSI(Info) - lowestSI(Info)) * 1e9, 18.8851, 1e-4) << shortBy;
    Closeallimagesquietly();
  }
}

// A header of any length whose size is given far too small ("0", "1",
// "10") is read from its end marker too; one without the marker is refused.
TEST_F(Nanotec, ASizeFarShortOfALongHeaderIsReadFromItsEndMarker) {
  for (int size : {0, 1, 10}) {
    nanotecgen::File f;
    f.notes = 90;  // a header of about 6 KB, past the second read of a short size
    f.padTo = size;
    alerts().clear();
    Notealerts(1);
    open("long.stp", f);
    ASSERT_EQ(Npics, 1) << size;
    EXPECT_TRUE(alerted("ends before the header does")) << size;
    EXPECT_EQ(pixel(Info, 7, 4), 254) << size;
    EXPECT_EQ(pixel(Info, 0, 0), 1) << size;
    Closeallimagesquietly();
  }
  nanotecgen::File f;
  f.marker = false;
  alerts().clear();
  Notealerts(1);
  open("nomarker.top", f);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("is corrupt. The image will not be loaded.")) << (alerts().empty() ? "" : alerts()[0]);
}

TEST_F(Nanotec, DamagedFilesGetAMessageAndNoWindow) {
  struct Case {
    const char* what;
    nanotecgen::File f;
    const char* message;
  };
  std::vector<Case> cases(3);
  cases[0] = {"no signature", {}, "\" is not an ORV image file."};
  cases[0].f.signature = "SxM Image";
  cases[1] = {"no size", {}, "Error reading image size"};
  cases[1].f.width = 1;
  cases[2] = {"short data", {}, "is damaged or not in the expected format"};
  cases[2].f.cutData = 3;
  // Keys that hold no value the image can be read by: never a default.
  auto key = [&](const char* what, const char* message, auto edit) {
    Case c{what, {}, message};
    edit(c.f);
    cases.push_back(c);
  };
  key("columns '=56'", "\"Number of columns\" holds \"=56\", which is no number", [](nanotecgen::File& f) { f.columnsText = "=56"; });
  key("columns blank", "\"Number of columns\" holds \"\", which is no number", [](nanotecgen::File& f) { f.columnsText = " "; });
  key("type 'doubla'", "\"Image Data Type\" holds \"doubla\", which is no type of samples",
      [](nanotecgen::File& f) { f.typeText = "doubla"; });
  key("header size 'abc'", "\"Image header size\" holds \"abc\"", [](nanotecgen::File& f) { f.sizeText = "abc"; });
  key("X amplitude 'abc nm'", "\"X Amplitude\" holds \"abc nm\"", [](nanotecgen::File& f) { f.xAmplitude = "abc nm"; });
  key("Z amplitude blank", "\"Z Amplitude\" holds \"\"", [](nanotecgen::File& f) { f.zAmplitude = ""; });
  for (const Case& c : cases) {
    alerts().clear();
    Notealerts(2);
    open("bad.top", c.f);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_EQ(alerts().size(), 1u) << c.what << ": " << ::testing::PrintToString(alerts());
    EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (alerts().empty() ? "" : alerts()[0]);
    Closeallimagesquietly();
  }
  // Text-mode transfers, of both kinds of samples: the header's line ends
  // change its length (and the samples' line-end bytes theirs), and the
  // samples no longer end the file where the header says.
  for (bool real : {false, true})
    for (bool toCrlf : {true, false}) {
      nanotecgen::File f;
      f.real = real;
      std::vector<uint8_t> b = nanotecgen::Make(f);
      alerts().clear();
      Notealerts(3);
      openBytes("sent.top", transfer::Texttransfer(b, toCrlf));
      EXPECT_EQ(Npics, 0) << real << toCrlf;
      // The header's line ends cautioned once (when they show it), then the refusal.
      EXPECT_EQ(alerts().size(), toCrlf ? 2u : 1u) << real << toCrlf << ": " << ::testing::PrintToString(alerts());
      EXPECT_TRUE(alerted("is damaged or not in the expected format: its header describes")) << real << toCrlf << ": " << ::testing::PrintToString(alerts());
      Closeallimagesquietly();
    }
}

TEST_F(Nanotec, TheSamplesOpenWithThePeersSizesAndSpans) {
  struct Want {
    const char* name;
    int size;
    double width;  // nm
    double low, high;  // nm
  };
  const Want want[] = {{"wsxm_top-1.top", 256, 600, 115.038, 133.923},
                       {"wsxm_stp-1.stp", 256, 600, -0.862931, 12.8379},
                       {"wsxm_sample_0.top", 512, 500, -80.7998, -21.0549}};
  for (const Want& w : want) {
    if (!openSample(w.name)) GTEST_SKIP() << "no samples beside the source tree";
    ASSERT_EQ(Npics, 1) << w.name;
    PicInfo* p = Info;
    EXPECT_EQ(p->ImageWidth, w.size) << w.name;
    EXPECT_EQ(p->ImageHeight, w.size) << w.name;
    EXPECT_NEAR(p->ScanSizeX * siFactor(p->XYUnit.str()) * 1e9, w.width, 1e-3) << w.name;
    EXPECT_EQ(siUnit(p->ZUnit.str()), "m") << w.name;
    EXPECT_EQ(p->Instrument.ImageData.str(), "Topography") << w.name;
    const double s = w.high - w.low;
    EXPECT_NEAR((highestSI(p) - lowestSI(p)) * 1e9, s, s * 1e-4) << w.name;
    Closeallimagesquietly();
  }
}

// Reals that hold no finite value (infinities, NaN, a mix, the first or last
// sample, a line, nothing finite): black, counted, named in one caution; the
// finite samples keep the whole grey range, and the Z amplitude is their span.
TEST_F(Nanotec, SamplesThatAreNotFiniteAreMissing) {
  for (const nonfinite::Case& c : nonfinite::Cases()) {
    nanotecgen::File f;
    f.real = true;
    f.edit = [&](int64_t i, double v) { return c.value(i, f.width, f.height, v); };
    openBytes("damaged.top", nanotecgen::Make(f), 3);
    ASSERT_EQ(Npics, 1) << c.name;
    // The amplitude, 18.8851 nm, spans the samples that hold a finite value.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int64_t i = 0; i < f.width * f.height; ++i)
      if (std::isfinite(c.value(i, f.width, f.height, 0.5))) {
        lo = std::min(lo, nanotecgen::Sample(f, int(i % f.width), int(i / f.width)));
        hi = std::max(hi, nanotecgen::Sample(f, int(i % f.width), int(i / f.width)));
      }
    nonfinite::Expectimage(
        c, Info, f.width, f.height,
        [&](int64_t i) { return nanotecgen::Sample(f, int(i % f.width), int(i / f.width)) * 18.8851e-9 / (hi - lo); },
        alerts(), c.name);
    Closeallimagesquietly();
  }
}

}  // namespace
