#include "importers/leicalif.h"

#include <gtest/gtest.h>

#include "importers/testing/readertest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/testing/images.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/lifgen.h"
#include "importers/testing/peerpixels.h"
#include "fileio/import/compensation.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/windows/windows.h"

namespace {

using readertest::gAlerts;

// An 8-bit count as the image shows it: turned round on loading, so that
// more light shows brighter, every count at a level of its own.
int shown(int count) { return 255 - count; }

class Lif : public readertest::Readertest {
 protected:
  void open(const std::string& name, const lifgen::File& f) {
    lifgen::Save(Path(name), lifgen::Make(f));
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
  }
};

// A channel is named by the colour of its look-up table, whatever its
// place; channels of other tables by their place.
TEST_F(Lif, ChannelsAreNamedByTheirLookUpTables) {
  struct Case {
    std::vector<std::string> luts;
    std::vector<std::string> titles;
  } cases[] = {{{"Green", "Red"}, {"cells-G", "cells-R"}},
               {{"Blue", "Green", "Red"}, {"cells-B", "cells-G", "cells-R"}},
               {{"Gray", "Cyan", "Gray", "Gray"}, {"cells-R", "cells-G", "cells-B", "cells-4"}}};
  for (const Case& c : cases) {
    lifgen::File f;
    f.images[0].channels = int(c.luts.size());
    f.images[0].luts = c.luts;
    open("cells.lif", f);
    ASSERT_EQ(Npics, int(c.luts.size()));
    for (size_t i = 0; i < c.luts.size(); ++i) {
      EXPECT_EQ(images()[i]->Title.str(), c.titles[i]);
      // The pixels stay those of the channel's place.
      EXPECT_EQ(pixel(images()[i], 1, 3, 2), shown(lifgen::Sample(f.images[0], int(i), 0, 3, 2)));
    }
    Closeallimagesquietly();
  }
}

// Every channel of every section lands in its own stack at its own place,
// with the image's extents as its scale; both versions of block headers.
TEST_F(Lif, ChannelsBecomeCalibratedStacksWithEverySampleInPlace) {
  for (int version : {1, 2}) {
    lifgen::File f;
    f.version = version;
    open("cells.lif", f);
    const lifgen::Image& im = f.images[0];
    ASSERT_EQ(Npics, 2) << version;
    const char* titles[] = {"cells-R", "cells-G"};
    for (int c = 0; c < 2; ++c) {
      PicInfo* p = images()[size_t(c)];
      EXPECT_EQ(p->Title.str(), titles[c]);
      EXPECT_EQ(p->ImageWidth, 7);
      EXPECT_EQ(p->ImageHeight, 5);
      ASSERT_EQ(slices(p), 3);
      for (int s = 0; s < 3; ++s)
        for (auto [x, y] : {std::pair{0, 0}, {6, 0}, {0, 4}, {6, 4}, {3, 2}})
          EXPECT_EQ(pixel(p, s + 1, x, y), shown(lifgen::Sample(im, c, s, x, y)))
              << "slice " << s + 1 << " at " << x << "," << y;
      EXPECT_EQ(p->OrvFormat, 65);
      EXPECT_EQ(p->ImageClass, 7);
      EXPECT_NEAR(p->ScanSizeX, 7.0, 1e-5);
      EXPECT_NEAR(p->ScanSizeY, 5.0, 1e-5);
      EXPECT_NEAR(p->ScanStepX, 1.0, 1e-6);
      EXPECT_EQ(p->XYUnit.str(), "\xB5m");
      // 4 um over three sections: 2 um a section, two pixels of x.
      EXPECT_NEAR(p->StackInfo->SliceSpacing, 2.0, 1e-5);
      EXPECT_EQ(p->Instrument.VersionNumber, version);
    }
    Closeallimagesquietly();
  }
}

// With automatic stacking on, channels of several sections stay stacks of
// their own (each channel's sections, in place) and close cleanly; channels
// of one section each are stacked into one stack of the channels.
TEST_F(Lif, AutomaticStackingLeavesChannelStacksWhole) {
  struct Case {
    int sections;
    int windows, slices;
  } cases[] = {{3, 2, 3}, {1, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sections);
    AutoStackSPM = true;
    lifgen::File f;
    f.images[0].sections = c.sections;
    open("cells.lif", f);
    AutoStackSPM = false;
    ASSERT_EQ(Npics, c.windows);
    for (int w = 0; w < c.windows; ++w) {
      PicInfo* p = images()[size_t(w)];
      ASSERT_EQ(slices(p), c.slices);
      for (int s = 0; s < c.slices; ++s) {
        const int channel = c.sections > 1 ? w : s, section = c.sections > 1 ? s : 0;
        EXPECT_EQ(pixel(p, s + 1, 3, 2), shown(lifgen::Sample(f.images[0], channel, section, 3, 2)))
            << "window " << w << " slice " << s + 1;
      }
    }
    Closeallimagesquietly();
    EXPECT_EQ(Npics, 0);
  }
}

// A time series keeps its frame interval; 16-bit channels open through the
// import's own stack, also where the channels' planes alternate section by
// section; two images of one file are told apart in their titles.
TEST_F(Lif, TimeSeriesSixteenBitAndSeveralImages) {
  lifgen::File f;
  f.images[0].name = "xzt";
  f.images[0].zUnit = "s";
  f.images[0].zDimId = 4;
  f.images[0].zLength = 10;
  f.images[0].sections = 6;
  lifgen::Image wide;
  wide.name = "deep";
  wide.bits = 12;
  wide.channels = 2;
  wide.width = 9;
  wide.height = 4;
  f.images.push_back(wide);
  open("run.lif", f);
  ASSERT_EQ(Npics, 4);
  const auto p = images();
  EXPECT_EQ(p[0]->Title.str(), "run_xzt-R");
  EXPECT_EQ(p[1]->Title.str(), "run_xzt-G");
  EXPECT_EQ(slices(p[0]), 6);
  EXPECT_NEAR(p[0]->StackInfo->FrameInterval, 2.0, 1e-5);
  EXPECT_EQ(p[2]->Title.str(), "run_deep-R");
  EXPECT_EQ(p[3]->Title.str(), "run_deep-G");
  for (int c = 0; c < 2; ++c) {
    PicInfo* q = p[size_t(2 + c)];
    EXPECT_EQ(q->ImageWidth, 9);
    EXPECT_EQ(q->ImageHeight, 4);
    ASSERT_EQ(slices(q), 3);
    // Each slice is scaled by its own range, its lowest sample grey level
    // 254 and its highest 1 (the channel's samples rise along each plane).
    for (int s = 1; s <= 3; ++s) {
      EXPECT_EQ(pixel(q, s, 0, 0), 254) << c << " " << s;
      EXPECT_EQ(pixel(q, s, 8, 3), 1) << c << " " << s;
    }
  }
}

// Damaged and unreadable files: a message each, and no window.
TEST_F(Lif, DamagedFilesGetAMessageAndNoWindow) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
    int alerts = 1;
  };
  lifgen::File cut;
  cut.images[0].shortBy = 10;
  lifgen::File inter;
  inter.images[0].interleaved = true;
  std::vector<uint8_t> noXml = lifgen::Make(lifgen::File{});
  noXml[8] = 0;  // the field mark before the description's length
  std::vector<uint8_t> huge = lifgen::Make(lifgen::File{});
  huge[12] = 0x7F;  // a description longer than the file
  const Case cases[] = {
      {"cut short", lifgen::Make(cut), "File \"bad.lif\" is damaged or not in the expected format."},
      {"interleaved", lifgen::Make(inter),
       "The image \"series\" of this LIF file is stored in a layout that this version of Orvane cannot read.", 2},
      {"no mark", noXml, "The header of image file \"bad.lif\" is corrupt. The image will not be loaded."},
      {"long text", huge, "The header of image file \"bad.lif\" is corrupt. The image will not be loaded."},
  };
  for (const Case& c : cases) {
    gAlerts.clear();
    lifgen::Save(Path("bad.lif"), c.bytes);
    Notealerts(c.alerts);
    AnswerNextFileDialog(Path("bad.lif"));
    Fileitem(2);
    EXPECT_EQ(Npics, 0) << c.what;
    ASSERT_FALSE(gAlerts.empty()) << c.what;
    EXPECT_EQ(gAlerts[0], c.message) << c.what;
    EXPECT_EQ(gAlerts.size(), size_t(c.alerts)) << c.what;
    Closeallimagesquietly();
  }
}

// A description whose third dimension is lost (one character of its tag
// changed, as in a damaged file): the sections left undescribed are said,
// and the first of them still opens.
TEST_F(Lif, ABlockLargerThanItsDimensionsIsCautioned) {
  std::vector<uint8_t> b = lifgen::Make(lifgen::File{});
  std::vector<uint8_t> tag;
  for (char c : std::string("<DimensionDescription DimID=\"3\"")) tag.insert(tag.end(), {uint8_t(c), 0});
  const auto at = std::search(b.begin(), b.end(), tag.begin(), tag.end());
  ASSERT_NE(at, b.end());
  at[2 * 12 + 1] = 0x80;  // the "s" of "Description" becomes another character
  lifgen::Save(Path("lost.lif"), b);
  Notealerts(2);
  AnswerNextFileDialog(Path("lost.lif"));
  Fileitem(2);
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(slices(images()[0]), 1);
  ASSERT_FALSE(gAlerts.empty());
  EXPECT_EQ(gAlerts[0], "The image \"series\" of LIF file \"lost.lif\" holds 210 bytes, more than its dimensions "
                        "describe (70): the file may be damaged, and only those are shown.");
}

// 256 bytes of the description zeroed where an image is described: the
// other images open, and the caution says how many were left out and why.
// Where the zeroed bytes fall decides which image is lost.
TEST_F(Lif, ImagesOfADamagedDescriptionAreCountedWhenLeftOut) {
  lifgen::File f;
  f.images.assign(3, lifgen::Image{});
  for (size_t i = 0; i < 3; ++i) {
    f.images[i].name = "im" + std::to_string(i + 1);
    f.images[i].channels = 1;
  }
  for (const int lost : {1, 2, 3}) {
    std::vector<uint8_t> b = lifgen::Make(f);
    std::vector<uint8_t> tag;
    for (char c : "<Element Name=\"im" + std::to_string(lost) + "\"") tag.insert(tag.end(), {uint8_t(c), 0});
    const auto at = std::search(b.begin(), b.end(), tag.begin(), tag.end());
    ASSERT_NE(at, b.end());
    std::fill(at, at + 256, 0);
    lifgen::Save(Path("zeroed.lif"), b);
    gAlerts.clear();
    Notealerts(2);
    AnswerNextFileDialog(Path("zeroed.lif"));
    Fileitem(2);
    clearQueue();
    EXPECT_EQ(Npics, 2) << lost;
    EXPECT_EQ(gAlerts, std::vector<std::string>{"1 of the 3 images of LIF file \"zeroed.lif\" were left out: the part of "
                                                "the file that describes them is damaged."})
        << lost;
    for (PicInfo* p : images()) EXPECT_EQ(p->Title.str().find("im" + std::to_string(lost)), std::string::npos);
    Closeallimagesquietly();
  }
}

// The real file of the samples folder with the peer's readings (its first
// channel shows green, the second red): two 512 x
// 512 channels of 52.4783 um, two of 128 x 128 x 20 time points and two of
// 128 x 128 x 23 sections over 5.03935 um, with their highest samples.
TEST_F(Lif, TheSampleOpensWithThePeersSizesAndRanges) {
  const std::string dir = readertest::Samplesdir();
  if (!std::filesystem::exists(dir + "leica_xz-example.lif")) GTEST_SKIP() << "no samples beside the source tree";
  std::filesystem::copy_file(dir + "leica_xz-example.lif", Path("xz.lif"));
  AnswerNextFileDialog(Path("xz.lif"));
  Fileitem(2);
  struct Want {
    int size, slices;
    double scan;
    int highest;
  } want[] = {{128, 20, 17.8155, 217}, {128, 20, 17.8155, 255}, {128, 23, 17.8155, 196},
              {128, 23, 17.8155, 246}, {512, 1, 52.4783, 248}, {512, 1, 52.4783, 255}};
  ASSERT_EQ(Npics, 6);
  for (size_t i = 0; i < 6; ++i) {
    PicInfo* p = images()[i];
    const Want& w = want[i];
    EXPECT_EQ(p->ImageWidth, w.size) << i;
    EXPECT_EQ(p->ImageHeight, w.size) << i;
    ASSERT_EQ(slices(p), w.slices) << i;
    EXPECT_NEAR(p->ScanSizeX, w.scan, 1e-4) << i;
    EXPECT_EQ(p->XYUnit.str(), "\xB5m") << i;
    EXPECT_EQ(p->Title.str().back(), i % 2 == 0 ? 'G' : 'R') << p->Title.str();
    int lo = 255, hi = 0;
    for (SInt32 s = 1; s <= w.slices; ++s)
      for (int y = 0; y < w.size; ++y)
        for (int x = 0; x < w.size; ++x) {
          lo = std::min<int>(lo, pixel(p, s, x, y));
          hi = std::max<int>(hi, pixel(p, s, x, y));
        }
    // Every channel's lowest count is 0: its level is 255, apart from 1's.
    EXPECT_EQ(lo, shown(w.highest)) << i;
    EXPECT_EQ(hi, shown(0)) << i;
  }
  // The peer's counts at its pixels, each at its own level, brighter where
  // the peer reads more: its first two channels are images 5 and 6.
  const auto peer = peerpixels::Read(dir + "peer-pixels/leica_xz-example.lif.txt");
  ASSERT_GE(peer.size(), 2u);
  for (size_t c = 0; c < 2; ++c) {
    const PicInfo* p = images()[4 + c];
    for (const auto& a : peer[c].pixels) {
      EXPECT_EQ(pixel(p, a.x, a.y), shown(int(a.v))) << c << " (" << a.x << ", " << a.y << ")";
      for (const auto& b : peer[c].pixels)
        if (a.v < b.v) {
          EXPECT_GT(pixel(p, a.x, a.y), pixel(p, b.x, b.y));  // level 0 is drawn white
        }
    }
  }
  // 5.03935 um over 23 sections in pixels of 17.8155 / 128 um.
  EXPECT_NEAR(images()[2]->StackInfo->SliceSpacing, 5.03935 / 22 / (17.8155 / 128), 1e-3);
  EXPECT_NEAR(images()[0]->StackInfo->FrameInterval, 10.07 / 19, 1e-4);
}

// Ten channels open without the caution that images may be lost, whether
// in one image or spread over two; an eleventh gives it.
TEST_F(Lif, TheImageLimitCautionsOnlyWhenAChannelIsLeft) {
  struct Case {
    std::vector<int> channels;
    bool caution;
  } cases[] = {{{10}, false}, {{6, 4}, false}, {{11}, true}, {{10, 1}, true}};
  for (const Case& c : cases) {
    lifgen::File f;
    f.images.assign(c.channels.size(), lifgen::Image{});
    for (size_t i = 0; i < c.channels.size(); ++i) f.images[i].channels = c.channels[i];
    gAlerts.clear();
    Notealerts(1);
    open("many.lif", f);
    clearQueue();
    EXPECT_EQ(Npics, 10) << c.channels.size();
    EXPECT_EQ(alerted("The maximum number of images have been loaded from a single file."), c.caution) << c.channels[0];
    Closeallimagesquietly();
  }
}

}  // namespace
