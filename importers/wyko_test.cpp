#include "importers/wyko.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "base/resultrecords.h"
#include "generated/menuitems.h"
#include "platform/menus/menus.h"
#include "shell/commands.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/readertest.h"
#include "importers/testing/transfer.h"
#include "importers/testing/wykogen.h"

namespace {

using readertest::Readertest;
using readertest::gAlerts;

class Wyko : public Readertest {
 protected:
  // Micrometres of a height in the unit the open chose.
  static double um(double v, const PicInfo* p) { return p->ZUnit.str() == "nm" ? v / 1000 : v; }
};

TEST_F(Wyko, SixteenBitHeightsAreTurnedAndCalibratedInMicrometres) {
  wykogen::File f;
  openBytes("step.opd", wykogen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  // 10 columns x 6 rows stored column by column: shown 6 wide and 10 high.
  EXPECT_EQ(p->ImageWidth, 6);
  EXPECT_EQ(p->ImageHeight, 10);
  EXPECT_EQ(p->Title.str(), "step.opd");
  EXPECT_EQ(p->OrvFormat, 23);
  EXPECT_EQ(p->ImageClass, 16);
  EXPECT_EQ(p->Instrument.OperatingMode.str(), "PSI");
  EXPECT_EQ(p->Instrument.Note.str(), "Step / polished");
  EXPECT_EQ(p->Instrument.Date.str(), "03/14/03  10:22");
  EXPECT_TRUE(p->SpatiallyCalibrated);
  EXPECT_NEAR(1 / p->XScale, 2.0, 1e-4);  // 0.002 mm pixels, in micrometres
  // Turned left: pixel (x, y) is row x of column (cols - 1 - y) as stored.
  const double perCount = 632.8 / 100 / 1000;  // um per count
  const double step = 3000 * perCount / 253;   // one grey level of the span
  const int c0 = f.cols - 1, r0 = 0;           // the pixel (0, 0)
  for (int y : {0, 3, 9})
    for (int x : {0, 2, 5}) {
      const int c = f.cols - 1 - y, r = x;
      EXPECT_NEAR(um(value(p, x, y) - value(p, 0, 0), p), (f.Value16(c, r) - f.Value16(c0, r0)) * perCount, step)
          << x << "," << y;
    }
  EXPECT_TRUE(logHas("Load Wyko OPD"));
  // One parameter line per entry.
  EXPECT_EQ(Strbuffer[3].str(), " 3  Wavelength        real    632.799988");
}

// Real heights keep their precision: a surface of 0.68 waves has every
// grey level of its span (at 1/64 wave it would have 44 and a caution).
TEST_F(Wyko, RealHeightsInWavesAndTheirMissingPoints) {
  wykogen::File f;
  f.bytesPer = 4;
  f.before.push_back(wykogen::Text("MeasMode", "VSI"));
  std::vector<uint8_t> b = wykogen::Make(f);
  // Element 0 of stored line 0 missing: the picture's pixel (0, cols - 1).
  const size_t first = b.size() - size_t(4 * f.rows * f.cols);
  bingen::Put32(b, first, 0x7F);
  openBytes("waves.opd", b, 1);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Some samples of \"waves.opd\" hold no value. Such samples are shown black "
                                              "and left out of the scaling, levelling and measurements."});
  PicInfo* p = Info;
  EXPECT_EQ(p->Instrument.OperatingMode.str(), "VSI");
  EXPECT_EQ(pixel(p, 0, f.cols - 1), kMissingpixel);  // the missing point
  const double perWave = 632.8 / 1000;     // um
  // Pixel (x, y) is column cols - 1 - y, row x as stored; against the
  // lowest point present (column 0, row 1, the pixel (1, 9)).
  const double level = (f.Value32(f.cols - 1, f.rows - 1) - f.Value32(0, 1)) * perWave / 253;
  int wrong = 0;
  for (int y = 0; y < f.cols; ++y)
    for (int x = 0; x < f.rows; ++x) {
      if (x == 0 && y == f.cols - 1) continue;
      const double want = (f.Value32(f.cols - 1 - y, x) - f.Value32(0, 1)) * perWave;
      wrong += std::abs(um(value(p, x, y) - value(p, 1, 9), p) - want) > level;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Wyko, DamagedDirectoriesAreRefused) {
  auto made = [](auto change) {
    wykogen::File f;
    change(f);
    return wykogen::Make(f);
  };
  std::vector<uint8_t> past = made([](wykogen::File&) {});
  past.erase(past.end() - 20, past.end());
  std::vector<uint8_t> bigEntry = made([](wykogen::File& f) { f.before.push_back(wykogen::Text("Huge", "x")); });
  // The entry before the array claims more than the file holds.
  bingen::Put32(bigEntry, 2 + 24 * 9 + 18, 1 << 30);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string alert;
  };
  const std::string name = "\"bad.opd\"";
  const std::vector<Case> cases = {
      {"few entries", made([](wykogen::File& f) { f.directory = 5; }),
       "The Wyko OPD file " + name + " is corrupt. The image will not be loaded."},
      {"no array", made([](wykogen::File& f) { f.arrayName = "Heights"; }),
       "The Wyko OPD file " + name + " is corrupt (data offset = 0). The image will not be loaded."},
      {"offsets past the end", bigEntry,
       "The Wyko OPD file " + name + " is corrupt (block offsets exceed file size). The image will not be loaded."},
      {"bytes per element", made([](wykogen::File& f) { f.bytesPer = 1; }),
       "The Wyko OPD file " + name + " contains data that Orvane cannot handle (1 bytes per pixel). Sorry."},
      {"array cut short", past,
       "The Wyko OPD file " + name + " is corrupt (block offsets exceed file size). The image will not be loaded."},
  };
  for (const Case& c : cases) {
    openBytes("bad.opd", c.bytes, 1);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_EQ(gAlerts, std::vector<std::string>{c.alert}) << c.what;
  }
  // Mult 0: loaded, without a height calibration.
  openBytes("flat.opd", made([](wykogen::File& f) { f.before[3] = wykogen::Int("Mult", 0); }), 1);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->DensityFunction, 10);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"The Z calibration parameters are corrupt. The image will not be calibrated."});
}

// The blocks of the entries follow one another and end the file: a block
// repeated, bytes inserted or lost (a text-mode transfer among them) move
// every block after them, and the file is refused instead of opening a
// picture of the wrong bytes. So is an array whose entry does not size its
// rows and columns.
TEST_F(Wyko, AFileOfOtherBlocksThanItsDirectoryIsRefused) {
  for (int bytesPer : {2, 4}) {
    wykogen::File f;
    f.bytesPer = bytesPer;
    std::vector<uint8_t> good = wykogen::Make(f);
    const size_t array = good.size() - size_t(6 + f.rows * f.cols * bytesPer);
    const size_t title = std::string(good.begin(), good.end()).find("Step");
    good[array + 20] = '\r';  // samples whose bytes hold line ends, as samples do
    good[array + 21] = '\n';
    good[array + 30] = '\n';
    auto changed = [&](auto edit) {
      std::vector<uint8_t> b = good;
      edit(b);
      return b;
    };
    auto put16 = [](std::vector<uint8_t>& b, size_t at, int v) {
      b[at] = uint8_t(v);
      b[at + 1] = uint8_t(v >> 8);
    };
    const std::string name = "\"bad.opd\"";
    const std::string longer = "File " + name + " is damaged or not in the expected format: its header describes " +
                               std::to_string(good.size()) + " bytes, and the file holds ";
    const std::string past = "The Wyko OPD file " + name + " is corrupt (block offsets exceed file size). The image will not be loaded.";
    const std::string corrupt = "The Wyko OPD file " + name + " is corrupt. The image will not be loaded.";
    struct Case {
      std::string what;
      std::vector<uint8_t> bytes;
      std::string said;  // the alert begins so; empty: it opens; "*": refused by either message
    };
    const std::vector<Case> cases = {
        {"intact", good, ""},
        {"the title's block repeated",
         changed([&](auto& b) { b.insert(b.begin() + long(title), good.begin() + long(title), good.begin() + long(title + 4)); }),
         longer},
        {"a block of the array repeated",
         changed([&](auto& b) { b.insert(b.begin() + long(array + 6), good.begin() + long(array + 6), good.begin() + long(array + 38)); }),
         longer},
        {"the array repeated at the end", changed([&](auto& b) { b.insert(b.end(), good.begin() + long(array), good.end()); }), longer},
        {"3 bytes inserted after the directory", changed([&](auto& b) { b.insert(b.begin() + 2 + 24 * f.directory, 3, 0); }), longer},
        {"a byte lost in the array", changed([&](auto& b) { b.erase(b.begin() + long(array + 10)); }), past},
        {"CR LF made LF", transfer::Texttransfer(good, false), past},
        {"LF made CR LF", transfer::Texttransfer(good, true), "*"},
        {"a row more", changed([&](auto& b) { put16(b, array, f.rows + 1); }), corrupt},
        {"a column less", changed([&](auto& b) { put16(b, array + 2, f.cols - 1); }), corrupt},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(bytesPer) + " bytes: " + c.what);
      openBytes("bad.opd", c.bytes, 2);
      if (c.said.empty()) {
        EXPECT_EQ(Npics, 1);
      } else {
        EXPECT_EQ(Npics, 0);
        ASSERT_FALSE(gAlerts.empty());
        if (c.said != "*") {
          EXPECT_EQ(gAlerts.back().rfind(c.said, 0), 0u) << gAlerts.back();
        }
      }
      Closeallimagesquietly();
      gAlerts.clear();
    }
  }
  // A directory of more entries than are kept: the blocks of the others end the file.
  wykogen::File many;
  for (int i = 0; i < 110; ++i) many.after.push_back(wykogen::Int("N" + std::to_string(i), i));
  many.directory = 130;
  openBytes("many.opd", wykogen::Make(many), 2);
  EXPECT_EQ(Npics, 1);
  EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
  Closeallimagesquietly();
  std::vector<uint8_t> more = wykogen::Make(many);
  more.insert(more.end() - 4, 2, 0);
  gAlerts.clear();
  openBytes("many.opd", more, 2);
  EXPECT_EQ(Npics, 0);
  Closeallimagesquietly();
}

// Missing points of real heights (the file's own mark, the word 127; a
// real that is no number, infinite, or far beyond any height), first, last,
// in a line or here and there: samples without a value as in every reader
// of reals. They are black in their turned places, left out of the range
// and of Measure, and named in one caution; the heights keep the grey range.
TEST_F(Wyko, MissingRealPointsAreSamplesWithoutAValue) {
  struct Case {
    nonfinite::Case c;
    std::vector<int64_t> marked;  // written as the word 127
    double huge = 0;              // written in the place of a missing point that is no mark
  };
  std::vector<Case> cases;
  for (const nonfinite::Case& c : nonfinite::Cases())
    if (!c.nothingFinite) cases.push_back({c, {}, 0});
  const double nan = nonfinite::kNaN;
  auto at = [](std::vector<int64_t> where) {
    return [where](int64_t i, int32_t, int32_t, double v) {
      return std::find(where.begin(), where.end(), i) != where.end() ? nonfinite::kNaN : v;
    };
  };
  wykogen::File size;
  const int64_t n = int64_t(size.rows) * size.cols;
  for (const std::vector<int64_t>& where : std::vector<std::vector<int64_t>>{{0}, {n / 2}, {n - 1}, {3, 4, 5, 6, 27}})
    cases.push_back({{"marked", at(where), " hold no value"}, where, 0});
  for (const double huge : {1e38, -3e9})
    cases.push_back({{"far beyond", at({n / 2 + 1}), " hold no value"}, {}, huge});
  cases.push_back({{"a mark and an infinity",
                    [=](int64_t i, int32_t, int32_t, double v) { return i == 2 ? nan : i == n - 2 ? -nonfinite::kInf : v; },
                    " hold no value or are infinite"},
                   {2},
                   0});
  Measurements = Measurementbit(1) | Measurementbit(0);  // area and mean
  for (const Case& k : cases) {
    wykogen::File f;
    f.bytesPer = 4;
    f.marked = k.marked;
    f.edit = [&](int64_t i, double v) {
      const double e = k.c.value(i, f.cols, f.rows, v);
      return std::isnan(e) && k.huge != 0 ? k.huge : e;
    };
    const std::string what = k.c.name + (k.huge != 0 ? " " + std::to_string(k.huge) : "");
    openBytes("holes.opd", wykogen::Make(f), 3);
    ASSERT_EQ(Npics, 1) << what << ": " << (gAlerts.empty() ? "" : gAlerts[0]);
    PicInfo* p = Info;
    const double perWave = 632.8e-9;  // m
    nonfinite::Expectimage(k.c, p, f.cols, f.rows,
                           [&](int64_t i) { return f.Value32(int(i % f.cols), int(i / f.cols)) * perWave; }, gAlerts, what);
    // Each in its place: element c of stored line r is the pixel (r, cols - 1 - c).
    for (int64_t i = 0; i < n; ++i) {
      const int c = int(i % f.cols), r = int(i / f.cols);
      EXPECT_EQ(pixel(p, r, f.cols - 1 - c) == kMissingpixel, !std::isfinite(k.c.value(i, f.cols, f.rows, 0.5)))
          << what << ", sample " << i;
    }
    // Analyze > Measure of the whole image, as a user does: the points that hold a value.
    SelectWindow(p->Wptr);
    Domenucommand((SInt32(Menu::Analyze::kId) << 16) | Menu::Analyze::Measure);
    EXPECT_EQ(Pixelcount[size_t(Mcount)], n - nonfinite::Gone(k.c, f.cols, f.rows)) << what;
    Closeallimagesquietly();
  }
  // Nothing but missing points: no heights to show.
  wykogen::File none;
  none.bytesPer = 4;
  for (int64_t i = 0; i < n; ++i) none.marked.push_back(i);
  openBytes("none.opd", wykogen::Make(none), 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"This image appears to contain data that Orvane cannot handle. Sorry."});
}

// The quarter turn keeps what the import found: a narrow range of 16-bit
// heights is said, of the turned image. File > Rescale, which would read the
// file's array without the turn, is not offered for either kind of height.
TEST_F(Wyko, TheTurnedImageKeepsItsCautionsAndIsNotRescaled) {
  wykogen::File narrow;
  std::vector<uint8_t> b = wykogen::Make(narrow);
  const size_t array = b.size() - size_t(2 * narrow.rows * narrow.cols);
  for (int i = 0; i < narrow.rows * narrow.cols; ++i) bingen::Put16(b, array + size_t(2 * i), 100 + i % 20);
  openBytes("narrow.opd", b, 2);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Maximum and minimum intensities differ by less than 32 in \"narrow.opd\" of "
                                              "file \"narrow.opd\". The image may contain artefacts."});
  Closeallimagesquietly();
  for (int bytesPer : {2, 4}) {
    wykogen::File f;
    f.bytesPer = bytesPer;
    openBytes("step.opd", wykogen::Make(f), 1);
    ASSERT_EQ(Npics, 1);
    Updateallmenus();
    EXPECT_FALSE(IsMenuItemEnabled(Filemenuh, 12)) << "File > Rescale, " << bytesPer << " bytes";
    std::vector<int> before;
    for (int y = 0; y < Info->ImageHeight; ++y)
      for (int x = 0; x < Info->ImageWidth; ++x) before.push_back(pixel(Info, x, y));
    Fileitem(12);
    std::vector<int> after;
    for (int y = 0; y < Info->ImageHeight; ++y)
      for (int x = 0; x < Info->ImageWidth; ++x) after.push_back(pixel(Info, x, y));
    EXPECT_EQ(after, before) << bytesPer << " bytes";
    Closeallimagesquietly();
  }
}

}  // namespace
