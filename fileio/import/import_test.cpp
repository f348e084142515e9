#include "fileio/import/import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/fspecs.h"
#include "base/keys.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "fileio/import/dicom.h"
#include "fileio/testing/dicomgen.h"
#include "fileio/import/scaling.h"
#include "fileio/import/textimport.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "base/filespecs.h"
#include "state/init.h"
#include "text/textwindows.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "helptags/helptags.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/readertest.h"
#include "importers/testing/samplesdir.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/windows/windows.h"
#include "shell/testing/start.h"

namespace {

class Import : public FileioTest {
 protected:
  void Write(const std::string& name, const std::vector<UInt8>& bytes) { tiffgen::Save(Path(name), bytes); }
  // The calibrated value of the pixel at (x, y) of the current image.
  double Value(SInt32 x, SInt32 y) {
    const UInt8 p = UInt8(Info->PixelBase[y * Info->RowBytes + x]);
    return Info->Coefficients[0] + Info->Coefficients[1] * p;
  }
  // File > Import of a text file (Show: " Text Files"), the text of the
  // next n alerts kept in readertest::gAlerts.
  static void Importtext(const std::string& path, int alerts) {
    readertest::gAlerts.clear();
    readertest::Notealerts(alerts);
    AnswerNextFileDialog(path, 3);
    Fileitem(4);
    drive::Headless().clear();
  }
  // A text file, '|' ending each line, and the image File > Import makes of
  // it: its rows (kN a sample without a value, kP a row's padding, the
  // background) and its cautions.
  static inline const double kN = nonfinite::kNaN, kP = -1e300;
  struct Textcase {
    const char* what;
    const char* text;
    bool xyz;
    std::vector<std::vector<double>> rows;
    bool gaps = false;   // the caution of fields passed over
    int uneven = 0;      // lines whose fields are not one number each, which a caution counts
    bool unclear = false;  // the caution of commas that may be decimal marks
    bool quoted = false;   // the caution of decimal commas between quotes cut by commas
  };
  // Imports each case with CR, LF and CR LF line ends and holds the image
  // and the cautions against it.
  void Expecttextcases(const std::vector<Textcase>& cases) {
    for (const Textcase& c : cases)
      for (const char* end : {"\r", "\n", "\r\n"}) {
        std::string text = c.text;
        for (size_t at; (at = text.find('|')) != text.npos;) text.replace(at, 1, end);
        const std::string what = std::string(c.what) + (end[0] == '\n' ? ", LF" : end[1] ? ", CR LF" : ", CR");
        SCOPED_TRACE(what);
        const std::string name = c.xyz ? "cells.xyz" : "cells.txt";
        std::ofstream(Path(name), std::ios::binary) << text;
        size_t missing = 0, width = 0;
        double lo = 1e300, hi = -1e300;
        for (const auto& row : c.rows) {
          width = std::max(width, row.size());
          for (double v : row)
            if (std::isnan(v)) ++missing;
            else if (v != kP) lo = std::min(lo, v), hi = std::max(hi, v);
        }
        const size_t cautions = size_t(missing > 0) + size_t(c.gaps) + size_t(c.uneven > 0) + size_t(c.unclear) +
                               size_t(c.quoted);
        Importtext(Path(name), int(cautions));
        ASSERT_EQ(Info->Title.str(), name) << what;
        ASSERT_EQ(size_t(Info->ImageWidth), width) << what;
        ASSERT_EQ(size_t(Info->ImageHeight), c.rows.size()) << what;
        EXPECT_EQ(Info->Missingsamples, SInt64(missing)) << what;
        for (size_t y = 0; y < c.rows.size(); ++y)
          for (size_t x = 0; x < width; ++x) {
            const double cell = x < c.rows[y].size() ? c.rows[y][x] : kP;
            const double want = cell == kP ? std::clamp(0.0, lo, hi) : cell;
            const UInt8 pixel = UInt8(Info->PixelBase[SInt32(y) * Info->RowBytes + SInt32(x)]);
            if (std::isnan(want)) EXPECT_EQ(pixel, kMissingpixel) << what << " at " << x << ", " << y;
            else
              EXPECT_NEAR(Value(SInt32(x), SInt32(y)), want, (hi - lo) / 253 / 2 + 1e-9)
                  << what << " at " << x << ", " << y;
          }
        auto said = [&](const std::string& words) {
          return std::any_of(readertest::gAlerts.begin(), readertest::gAlerts.end(),
                             [&](const std::string& a) { return a.find(words) != a.npos; });
        };
        const std::string all = ::testing::PrintToString(readertest::gAlerts);
        EXPECT_EQ(readertest::gAlerts.size(), cautions) << what << all;
        EXPECT_EQ(said("Some samples of \""), missing > 0) << what;
        EXPECT_EQ(said("The lines of \"" + name +
                       "\" hold different numbers of fields, so a field with nothing in it is passed over"),
                  c.gaps)
            << what << all;
        const std::string uneven = std::string("In ").append(std::to_string(c.uneven)) + (c.uneven == 1 ? " line" : " lines") + " of \"" +
                                   name + "\" a field holds text or more than one number: the numbers after it have "
                                   "moved in their row.";
        EXPECT_EQ(said(uneven), c.uneven > 0) << what << all;
        EXPECT_EQ(said("Commas between digits in \"" + name + "\" (as in 1,5) are read as separators, not decimal "
                       "marks,"),
                  c.unclear)
            << what << all;
        EXPECT_EQ(said("Numbers of \"" + name + "\" with a decimal comma between quotes (\"1,5\") are read as two "
                       "numbers, a comma parting the fields:"),
                  c.quoted)
            << what << all;
        Closeallimagesquietly();
      }
  }
  // Sets the options as a person would: Option-File > Import, then OK.
  void Options(SInt32 w, SInt32 h, SInt16 depthItem, bool swap) {
    dialogdrive::TypeInItem(14, std::to_string(w));
    dialogdrive::TypeInItem(15, std::to_string(h));
    dialogdrive::ClickItem(depthItem);
    if (swap != ImportSwapBytes) dialogdrive::ClickItem(7);
    dialogdrive::ClickItem(1);
    OptionKeyWasDown = true;
    Fileitem(4);
    OptionKeyWasDown = false;
  }
};

// 16-bit values of a ramp: v(x, y) = base + step * (x + w * y).
std::vector<UInt8> ramp16(SInt32 w, SInt32 h, SInt32 base, SInt32 step, bool bigEndian) {
  std::vector<UInt8> b;
  for (SInt32 i = 0; i < w * h; ++i) {
    const UInt16 v = UInt16(base + step * i);
    if (bigEndian) b.insert(b.end(), {UInt8(v >> 8), UInt8(v)});
    else b.insert(b.end(), {UInt8(v), UInt8(v >> 8)});
  }
  return b;
}

TEST_F(Import, RawSixteenBitInEitherOrderMapsBackToTheRawValues) {
  struct Case {
    SInt16 depthItem;  // 24 unsigned, 25 signed
    bool bigEndian;
    SInt32 base;
  } cases[] = {{24, false, 1000}, {24, true, 40000}, {25, false, -3000}, {25, true, 100}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = std::string("r").append(std::to_string(n++)) + ".raw";
    Write(name, ramp16(20, 10, c.base, 7, c.bigEndian));
    Options(20, 10, c.depthItem, c.bigEndian);
    AnswerNextFileDialog(Path(name));
    Fileitem(4);
    ASSERT_EQ(Info->Title.str(), name);
    ASSERT_EQ(Info->ImageWidth, 20);
    const double lo = c.base, hi = c.base + 7.0 * 199;
    EXPECT_EQ(UInt8(Info->PixelBase[0]), 254);  // the lowest value is light
    EXPECT_EQ(UInt8(Info->PixelBase[9 * Info->RowBytes + 19]), 1);
    const double step = (hi - lo) / 253;
    for (SInt32 y : {0, 4, 9})
      for (SInt32 x : {0, 11, 19}) EXPECT_NEAR(Value(x, y), c.base + 7.0 * (x + 20 * y), step) << name;
  }
}

TEST_F(Import, TwelveBitThirtyTwoAndSixtyFourBitDataFromAReader) {
  // 12-bit row of the packed layout: 0x341, 0x278, 0x56B, 0xC9A.
  const UInt8 packed[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  SInt32 row[4];
  Read12bitline(packed, 4, row);
  EXPECT_EQ(row[0], 0x341);
  EXPECT_EQ(row[1], 0x278);
  EXPECT_EQ(row[2], 0x56B);
  EXPECT_EQ(row[3], 0xC9A);

  // 32-bit integers, reals and 64-bit reals: a reader's context, one call.
  std::vector<UInt8> i32, f32, d64;
  for (SInt32 i = 0; i < 16 * 8; ++i) {
    const SInt32 v = 100000 + 37 * i;
    const float f = 0.001f * float(i);
    const double d = -5.0 + 0.25 * i;
    i32.insert(i32.end(), reinterpret_cast<const UInt8*>(&v), reinterpret_cast<const UInt8*>(&v) + 4);
    f32.insert(f32.end(), reinterpret_cast<const UInt8*>(&f), reinterpret_cast<const UInt8*>(&f) + 4);
    d64.insert(d64.end(), reinterpret_cast<const UInt8*>(&d), reinterpret_cast<const UInt8*>(&d) + 8);
  }
  Write("a.i32", i32);
  Write("a.f32", f32);
  Write("a.d64", d64);
  struct Case {
    const char* name;
    SInt32 depth;
    bool real;
    double first, last;
  } cases[] = {{"a.i32", kDepth32, false, 100000, 100000 + 37.0 * 127},
               {"a.f32", kDepth32, true, 0, 0.127},
               {"a.d64", kDepth64Real, false, -5, -5 + 0.25 * 127}};
  for (const Case& c : cases) {
    Importcontext ctx;
    ctx.WhatToImport = kImportCustom;
    ctx.ImportCustomWidth = 16;
    ctx.ImportCustomHeight = 8;
    ctx.ImportCustomDepth = c.depth;
    ctx.ORV32isReal = c.real;
    ASSERT_TRUE(Importfile(Spec(c.name), ctx)) << c.name;
    const double step = (c.last - c.first) / 253;
    EXPECT_NEAR(Value(0, 0), c.first, step) << c.name;
    EXPECT_NEAR(Value(15, 7), c.last, step) << c.name;
  }
}

// 64-bit reals of a scan stopped early: the rows not scanned (NaN) are left
// out of the range, wherever the least and greatest values lie, and show
// black; a value beyond the integers is no missing sample.
TEST_F(Import, SixtyFourBitRealsWithoutAValueTakeNoPartInTheRange) {
  struct Case {
    const char* name;
    SInt32 stopped;  // rows of NaN at the end
    bool falling;    // values fall from the first sample
    double big;      // a value put in the last sample (0: none)
  } cases[] = {{"none.d64", 0, false, 0}, {"rise.d64", 3, false, 0}, {"fall.d64", 2, true, 0},
               {"big.d64", 0, false, 1e19}};
  for (const Case& c : cases) {
    std::vector<UInt8> d64;
    for (SInt32 i = 0; i < 16 * 8; ++i) {
      double d = c.falling ? 7.0 - 0.25 * i : -5.0 + 0.25 * i;
      if (i >= 16 * (8 - c.stopped)) d = std::nan("");
      if (c.big != 0 && i == 16 * 8 - 1) d = c.big;
      d64.insert(d64.end(), reinterpret_cast<const UInt8*>(&d), reinterpret_cast<const UInt8*>(&d) + 8);
    }
    Write(c.name, d64);
    Importcontext ctx;
    ctx.WhatToImport = kImportCustom;
    ctx.ImportCustomWidth = 16;
    ctx.ImportCustomHeight = 8;
    ctx.ImportCustomDepth = kDepth64Real;
    readertest::Notealerts(3);
    ASSERT_TRUE(Importfile(Spec(c.name), ctx)) << c.name;
    const std::vector<std::string> alerts = readertest::gAlerts;
    readertest::gAlerts.clear();
    // One caution counts the lines not scanned; none speaks of missing samples otherwise.
    const auto missing = std::count_if(alerts.begin(), alerts.end(), [](const std::string& a) {
      return a.find("not scanned") != std::string::npos || a.find("no value") != std::string::npos;
    });
    EXPECT_EQ(missing, c.stopped ? 1 : 0) << c.name;
    if (c.stopped) {
      EXPECT_NE(alerts[0].find(std::to_string(c.stopped) + " lines"), std::string::npos) << alerts[0];
    }
    if (c.big != 0) continue;  // the rest is spread over a span of 1e19
    const SInt32 last = 16 * (8 - c.stopped) - 1;
    const double first = c.falling ? 7.0 : -5.0, end = c.falling ? 7.0 - 0.25 * last : -5.0 + 0.25 * last;
    const double step = std::fabs(end - first) / 253;
    EXPECT_NEAR(Value(0, 0), first, step) << c.name;
    EXPECT_NEAR(Value(last % 16, last / 16), end, step) << c.name;
    for (SInt32 y = 8 - c.stopped; y < 8; ++y) EXPECT_EQ(UInt8(Info->PixelBase[y * Info->RowBytes]), 255) << c.name;
  }
}

// Raw reals of either width that hold no finite value (infinities, NaN, a
// mix, the first or last sample, a line, nothing finite): black, counted,
// named in one caution; the finite samples keep the whole grey range and
// their values. File > Rescale reads them again the same way, without a
// second caution.
TEST_F(Import, RawRealsThatAreNotFiniteAreMissing) {
  const SInt32 w = 13, h = 9;
  for (const SInt32 depth : {kDepth32, kDepth64Real})
    for (const nonfinite::Case& c : nonfinite::Cases()) {
      auto finite = [](SInt64 i) { return -7.25 + 0.5 * double(i); };
      std::vector<UInt8> bytes;
      for (SInt64 i = 0; i < SInt64(w) * h; ++i) {
        const double v = c.value(i, w, h, finite(i));
        const float f = float(v);
        const UInt8* b = depth == kDepth32 ? reinterpret_cast<const UInt8*>(&f) : reinterpret_cast<const UInt8*>(&v);
        bytes.insert(bytes.end(), b, b + (depth == kDepth32 ? 4 : 8));
      }
      Write("damaged.raw", bytes);
      const std::string what = c.name + (depth == kDepth32 ? ", 32-bit" : ", 64-bit");
      Importcontext ctx;
      ctx.WhatToImport = kImportCustom;
      ctx.ImportCustomWidth = w;
      ctx.ImportCustomHeight = h;
      ctx.ImportCustomDepth = depth;
      ctx.ORV32isReal = true;
      readertest::gAlerts.clear();
      readertest::Notealerts(3);
      ASSERT_TRUE(Importfile(Spec("damaged.raw"), ctx)) << what;
      drive::Headless().clear();
      nonfinite::Expectimage(c, Info, w, h, finite, readertest::gAlerts, what);
      const std::vector<UInt8> before(Info->PixelBase, Info->PixelBase + Info->ImageSize);
      readertest::gAlerts.clear();
      readertest::Notealerts(1);
      Fileitem(12);  // Rescale
      drive::Headless().clear();
      EXPECT_EQ(std::vector<UInt8>(Info->PixelBase, Info->PixelBase + Info->ImageSize), before) << what;
      EXPECT_EQ(Info->Missingsamples, nonfinite::Gone(c, w, h)) << what;
      EXPECT_TRUE(readertest::gAlerts.empty()) << what << ": " << ::testing::PrintToString(readertest::gAlerts);
      Closeallimagesquietly();
    }
}

// A reader's import runs with the compensation settings; these tests want none.
struct Nocompensation {
  bool tilt = XYtiltCompensation;
  Nocompensation() { XYtiltCompensation = false; }
  ~Nocompensation() { XYtiltCompensation = tilt; }
};

TEST_F(Import, ThirtyTwoBitPixelsAreTheSameWithAndWithoutTheGeneralPass) {
  // A fit of a degree that is never fitted leaves the values alone but
  // sends them through the general pass; the direct pass must agree, with
  // values that are not numbers, infinities, and a span too wide for a table.
  Nocompensation none;
  std::vector<UInt8> real, infinite, wide;
  auto put = [](std::vector<UInt8>& b, const auto& v) {
    b.insert(b.end(), reinterpret_cast<const UInt8*>(&v), reinterpret_cast<const UInt8*>(&v) + 4);
  };
  for (SInt32 i = 0; i < 24 * 10; ++i) {
    float f = std::sin(0.37f * float(i)) * 3e-7f;
    if (i == 17) f = std::nanf("");
    put(real, f);
    put(infinite, i == 40 ? HUGE_VALF : i == 41 ? -HUGE_VALF : f);
    put(wide, i % 7 == 0 ? -2000000000 + 13 * i : 1900000000 - 977 * i);
  }
  Write("r.f32", real);
  Write("i.f32", infinite);
  Write("w.i32", wide);
  for (const char* name : {"r.f32", "i.f32", "w.i32"}) {
    const bool isReal = name[2] == 'f';
    std::vector<UInt8> pixels[2];
    double coefficients[2][2];
    for (int general = 0; general < 2; ++general) {
      LineByLineFit = general == 1;
      LineFitOrder = 3;
      Importcontext ctx;
      ctx.WhatToImport = kImportCustom;
      ctx.ImportCustomWidth = 24;
      ctx.ImportCustomHeight = 10;
      ctx.ImportCustomDepth = kDepth32;
      ctx.ORV32isReal = isReal;
      ctx.FormatCode = 9;  // a reader's import: compensation applies
      // The value that is no number (or infinite) is a missing sample: a caution says so.
      if (isReal) dialogdrive::ClickAlertItem(1);
      ASSERT_TRUE(Importfile(Spec(name), ctx));
      for (SInt32 y = 0; y < 10; ++y)
        pixels[general].insert(pixels[general].end(), Info->PixelBase + y * Info->RowBytes,
                               Info->PixelBase + y * Info->RowBytes + 24);
      coefficients[general][0] = Info->Coefficients[0];
      coefficients[general][1] = Info->Coefficients[1];
    }
    LineByLineFit = false;
    LineFitOrder = 1;
    EXPECT_EQ(pixels[0], pixels[1]) << name;
    EXPECT_EQ(coefficients[0][0], coefficients[1][0]) << name;
    EXPECT_EQ(coefficients[0][1], coefficients[1][1]) << name;
    EXPECT_NE(pixels[0][0], pixels[0][5]) << name << ": the finite samples keep their levels";
  }
}

TEST_F(Import, ReaderLayoutsSbigRowsTwoPlanesAndRepairedLineEnds) {
  Nocompensation none;
  auto le = [](std::vector<UInt8>& b, UInt16 v) { b.insert(b.end(), {UInt8(v), UInt8(v >> 8)}); };
  // SBIG: a row stored plain, a row of deltas with an escaped full value, and
  // a row of deltas only. Values are 1000 + 10 x (+ 2000 in the second row).
  const SInt32 w = 6, h = 3;
  std::vector<UInt8> sbig;
  le(sbig, 2 * w);
  for (SInt32 x = 0; x < w; ++x) le(sbig, UInt16(1000 + 10 * x));
  std::vector<UInt8> row = {0, 0, 0, 0};  // length, first value
  row[2] = UInt8(3000 & 0xFF);
  row[3] = UInt8(3000 >> 8);
  row.insert(row.end(), {10, 0x80, UInt8(3020 & 0xFF), UInt8(3020 >> 8), 10, 10, 10});
  row[0] = UInt8(row.size() - 2);
  sbig.insert(sbig.end(), row.begin(), row.end());
  row = {0, 0, UInt8(1000 & 0xFF), UInt8(1000 >> 8), 10, 10, 10, 10, 10};
  row[0] = UInt8(row.size() - 2);
  sbig.insert(sbig.end(), row.begin(), row.end());
  Write("cam.sbig", sbig);
  Importcontext ctx;
  ctx.WhatToImport = kImportCustom;
  ctx.ImportCustomWidth = w;
  ctx.ImportCustomHeight = h;
  ctx.ImportCustomDepth = kDepth16Unsigned;
  ctx.ComprSBIG = true;
  ctx.FormatCode = 31;
  ASSERT_TRUE(Importfile(Spec("cam.sbig"), ctx));
  EXPECT_FALSE(SBIGdecomprErr);
  const double step = 2050.0 / 253;
  EXPECT_NEAR(Value(0, 0), 1000, step);
  EXPECT_NEAR(Value(5, 1), 3050, step);
  EXPECT_NEAR(Value(2, 1), 3020, step);
  EXPECT_NEAR(Value(5, 2), 1050, step);
  // A cut last row is flagged, not read past.
  sbig.resize(sbig.size() - 3);
  Write("cut.sbig", sbig);
  ASSERT_TRUE(Importfile(Spec("cut.sbig"), ctx));
  EXPECT_TRUE(SBIGdecomprErr);

  // Two byte planes 1,078 bytes apart: low bytes first, high bytes second.
  std::vector<UInt8> planes(size_t(2 * w * h + 1078), 0xEE);
  for (SInt32 i = 0; i < w * h; ++i) {
    const UInt16 v = UInt16(500 + 300 * i);
    planes[size_t(i)] = UInt8(v);
    planes[size_t(w * h + 1078 + i)] = UInt8(v >> 8);
  }
  Write("two.planes", planes);
  Importcontext two = ctx;
  two.ComprSBIG = false;
  two.FormatCode = 36;
  ASSERT_TRUE(Importfile(Spec("two.planes"), two));
  EXPECT_NEAR(Value(0, 0), 500, 300.0 * 17 / 253);
  EXPECT_NEAR(Value(5, 2), 500 + 300 * 17, 300.0 * 17 / 253);
  // The whole layout must be in the file.
  planes.pop_back();
  Write("short.planes", planes);
  const SInt16 before = Npics;
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Importfile(Spec("short.planes"), two));
  EXPECT_EQ(Npics, before);

  // Translated line ends: the bytes 0A 0D and 0D 0A come back as 0D 0A
  // and 0A 0D, the values 0x0A0D and 0x0D0A.
  std::vector<UInt8> lines = {0x0A, 0x0D, 0x0D, 0x0A, 0x0A, 0x0D, 0x0D, 0x0A};
  Write("lines.raw", lines);
  Importcontext fixed = ctx;
  fixed.ComprSBIG = false;
  fixed.FileIsCorrupt = true;
  fixed.ImportCustomWidth = 2;
  fixed.ImportCustomHeight = 2;
  ASSERT_TRUE(Importfile(Spec("lines.raw"), fixed));
  EXPECT_NEAR(Value(0, 0), 0x0A0D, 1e-6);
  EXPECT_NEAR(Value(1, 0), 0x0D0A, 1e-6);
}

TEST_F(Import, LogarithmicTableRisesFromTheModalValue) {
  Nocompensation none;
  // A background of 1000 with one pixel of 900, and pixels of 1050, 3000 and
  // three of 5000 in sampled columns (0, 8, 16, ...).
  const SInt32 w = 64, h = 32;
  std::vector<UInt16> v(size_t(w) * h, 1000);
  v[1] = 900;
  v[8] = 1050;
  v[16] = 3000;
  v[24] = v[32] = v[40] = 5000;
  std::vector<UInt8> bytes;
  for (UInt16 x : v) bytes.insert(bytes.end(), {UInt8(x), UInt8(x >> 8)});
  Write("log.raw", bytes);
  Makesessionlog();
  struct Case {
    SInt32 format;
    UInt8 at1050, at3000;
  } cases[] = {
      // From 95 % of the mode's offset (995) to the maximum, gamma 2.
      {9, 255 - 7, 255 - 190},
      // FITS: from the level below which few samples lie (1000) to the one above (5000).
      {28, 255 - 6, 255 - 190},
  };
  for (const Case& c : cases) {
    Importcontext ctx;
    ctx.WhatToImport = kImportCustom;
    ctx.ImportCustomWidth = w;
    ctx.ImportCustomHeight = h;
    ctx.ImportCustomDepth = kDepth16Unsigned;
    ctx.FormatCode = c.format;
    ctx.DoLogLUT = true;
    ASSERT_TRUE(Importfile(Spec("log.raw"), ctx));
    const UInt8* p = reinterpret_cast<const UInt8*>(Info->PixelBase);
    EXPECT_EQ(p[0], 254) << c.format;  // the background
    EXPECT_EQ(p[1], 254) << c.format;  // below the start
    EXPECT_EQ(p[8], c.at1050) << c.format;
    EXPECT_EQ(p[16], c.at3000) << c.format;
    EXPECT_EQ(p[24], 2) << c.format;  // the top of the curve
    EXPECT_EQ(Loglutgamma, 2.0);
  }
  EXPECT_NE(Logstr.str().find("MinMax =   1000/  5000"), std::string::npos) << Logstr.str();
  Closesessionlog();
}

TEST_F(Import, PlotxyzDrawsThePointsOfATextFile) {
  PicInfo* p = Newimage(20, 10);
  // y counts from the bottom row; a later line of two numbers keeps the
  // last third value; an empty line ends the plot.
  std::ofstream(Path("points.txt")) << "10 5 40000\r3 0\r50 50 7\r\r7 7 9\r";
  AnswerNextFileDialog(Path("points.txt"));
  Plotxyz();
  auto at = [&](SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); };
  EXPECT_EQ(at(10, 10 - 6), 255);
  EXPECT_EQ(at(3, 9), 255);
  EXPECT_NE(at(7, 2), 9);
  // A point without an x, a y or a value (nan, NA) is not drawn, and the
  // numbers after it on its line are not taken for its own.
  PicInfo* q = Newimage(20, 10);
  for (SInt32 y = 0; y < 10; ++y) std::memset(q->PixelBase + y * q->RowBytes, 0, 20);
  std::ofstream(Path("gaps.txt")) << "2 3 50\rnan 4 60\r6 nan 70\r8 1 NA\r9 2\r";
  AnswerNextFileDialog(Path("gaps.txt"));
  Plotxyz();
  std::vector<std::pair<SInt32, SInt32>> drawn;
  for (SInt32 y = 0; y < 10; ++y)
    for (SInt32 x = 0; x < 20; ++x)
      if (UInt8(q->PixelBase[y * q->RowBytes + x]) != 0) drawn.push_back({x, y});
  EXPECT_EQ(drawn, (std::vector<std::pair<SInt32, SInt32>>{{2, 10 - 4}, {9, 10 - 3}}));
  EXPECT_EQ(UInt8(q->PixelBase[(10 - 3) * q->RowBytes + 9]), 50);
  // So is a point with an empty field in a table of commas.
  for (SInt32 y = 0; y < 10; ++y) std::memset(q->PixelBase + y * q->RowBytes, 0, 20);
  std::ofstream(Path("cells.csv")) << "2,3,50\r,4,60\r6,,70\r8,1,\r9,2,80\r";
  AnswerNextFileDialog(Path("cells.csv"));
  Plotxyz();
  drawn.clear();
  for (SInt32 y = 0; y < 10; ++y)
    for (SInt32 x = 0; x < 20; ++x)
      if (UInt8(q->PixelBase[y * q->RowBytes + x]) != 0) drawn.push_back({x, y});
  EXPECT_EQ(drawn, (std::vector<std::pair<SInt32, SInt32>>{{2, 10 - 4}, {9, 10 - 3}}));
  EXPECT_EQ(UInt8(q->PixelBase[(10 - 3) * q->RowBytes + 9]), 80);
  // Headings draw no point, before the points or amid them, and decimal
  // commas among semicolons or tabs are read as such.
  for (const char* text : {"x,y,z|2,3,50|9,2,80|", "c0,c1,c2|2,3,50|9,2,80|",
                           "Channel 1 Channel 2 Channel 3|2 3 50|9 2 80|", "2,3,50|c0,c1,c2|9,2,80|",
                           "2,4;3,4;50|9;1,6;80|", "x\ty\tz|2,4\t3,4\t50|9\t1,6\t80,4|"})
    for (const char* end : {"\r", "\n", "\r\n"}) {
      std::string t = text;
      for (size_t at; (at = t.find('|')) != t.npos;) t.replace(at, 1, end);
      for (SInt32 y = 0; y < 10; ++y) std::memset(q->PixelBase + y * q->RowBytes, 0, 20);
      std::ofstream(Path("headed.csv"), std::ios::binary) << t;
      AnswerNextFileDialog(Path("headed.csv"));
      Plotxyz();
      std::vector<std::tuple<SInt32, SInt32, int>> points;
      for (SInt32 y = 0; y < 10; ++y)
        for (SInt32 x = 0; x < 20; ++x)
          if (const UInt8 v = UInt8(q->PixelBase[y * q->RowBytes + x])) points.push_back({x, y, v});
      EXPECT_EQ(points, (std::vector<std::tuple<SInt32, SInt32, int>>{{2, 10 - 4, 50}, {9, 10 - 3, 80}}))
          << ::testing::PrintToString(t);
    }
  Info = p;
  // One column is refused.
  std::ofstream(Path("one.txt")) << "1\r2\r";
  dialogdrive::ClickAlertItem(1);
  AnswerNextFileDialog(Path("one.txt"));
  const UInt8 before = at(1, 8);
  Plotxyz();
  EXPECT_EQ(at(1, 8), before);
}

// A little-endian DICOM file of explicit elements with the 128-byte preamble.
std::vector<UInt8> dicomFile(SInt32 w, SInt32 h, bool withPixels) {
  dicomgen::File f;
  f.width = w;
  f.height = h;
  f.withPixels = withPixels;
  return dicomgen::Make(f);
}

// The import leaves its settings (the kind stays DICOM) and header windows:
// both go when a test ends.
struct Dicomrestore {
  Importcontext kept = Importsettings;
  ~Dicomrestore() {
    Importsettings = kept;
    while (Ntextwindows > 0) {
      const SInt16 before = Ntextwindows;
      if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
      Closetextwindow(Textwindow[Ntextwindows]);
      if (Ntextwindows == before) break;
    }
  }
};

std::string Frontheadertext() {
  return TextInfo ? std::string(*(**TextInfo->hTE).hText, size_t((**TextInfo->hTE).teLength)) : std::string();
}

TEST_F(Import, DicomImagesThroughTheImportDialog) {
  Dicomrestore restore;
  // The dictionary beside the application names the fields to list.
  const std::string dictionary = FSSpecToPath(Makefspecinfolder("DICOM dictionary", LaunchFSpec));
  std::ofstream(dictionary) << "# names\r{0x0010, 0x0010, 'PN', \"Patient's Name\"},\r"
                               "{0x0028, 0x0010, 'US', \"Rows\"},\r{0x0028, 0x0011, 'US', \"Columns\"},\r";
  Write("scan.dcm", dicomFile(8, 6, true));
  AnswerNextFileDialog(Path("scan.dcm"), 4);  // " DICOM Images"
  Fileitem(4);
  std::remove(dictionary.c_str());
  ASSERT_EQ(Info->Title.str(), "scan.dcm");
  EXPECT_EQ(Info->ImageWidth, 8);
  EXPECT_EQ(Info->ImageHeight, 6);
  EXPECT_EQ(WhatToImport, kImportDicom);
  // Pixels per millimetre: 1 / 0.25 across, 1 / 0.5 down.
  EXPECT_DOUBLE_EQ(Info->XScale, 4);
  EXPECT_DOUBLE_EQ(Info->YScale, 2);
  EXPECT_EQ(Info->XYUnit.str(), "mm");
  EXPECT_TRUE(Info->SpatiallyCalibrated);
  // The background -32,767 is not the minimum: the first real value is.
  EXPECT_EQ(Info->RescaleLow, 110);
  EXPECT_EQ(Info->RescaleHigh, 100 + 10 * 47);
  ASSERT_NE(TextInfo, nullptr);
  const std::string text(*(**TextInfo->hTE).hText, size_t((**TextInfo->hTE).teLength));
  EXPECT_NE(text.find("Selected fields from the DICOM file header"), std::string::npos) << text;
  EXPECT_NE(text.find("Patient's Name:  Doe^Jane"), std::string::npos) << text;
  EXPECT_NE(text.find("Rows:  6"), std::string::npos) << text;
  EXPECT_NE(text.find("file \"scan.dcm\", min=110, max=570"), std::string::npos) << text;

  // Without pixel data: no image, and the header window says why.
  Write("nopix.dcm", dicomFile(8, 6, false));
  const SInt16 before = Npics;
  AnswerNextFileDialog(Path("nopix.dcm"), 4);
  Fileitem(4);
  EXPECT_EQ(Npics, before);
  const std::string t2(*(**TextInfo->hTE).hText, size_t((**TextInfo->hTE).teLength));
  EXPECT_NE(t2.find("Unable to decode DICOM header."), std::string::npos) << t2;
}

// The Pixel Spacing (rows apart, then columns, in mm) gives the scale
// across and down of samples of every width, 8-bit ones and colour planes
// too; one that holds no two sizes leaves the image uncalibrated, and the
// header window says so.
TEST_F(Import, DicomPixelSpacingOfEveryDepth) {
  Dicomrestore restore;
  const struct Depth {
    int bits, samples;
  } depths[] = {{8, 1}, {16, 1}, {32, 1}, {8, 3}};
  for (const Depth& d : depths)
    for (const char* spacing : {"0.5\\0.25", "0.25\\0.5", "0.2\\0.2", "abc\\0.5", "0\\0.5", "0.5", ""}) {
      dicomgen::File f;
      f.bits = d.bits;
      f.samples = d.samples;
      f.planar = 1;
      f.spacing = spacing;
      const std::string what = std::to_string(d.bits) + " bits, " + std::to_string(d.samples) + " samples, \"" +
                               spacing + "\"";
      Write("spaced.dcm", dicomgen::Make(f));
      const SInt16 before = Npics;
      AnswerNextFileDialog(Path("spaced.dcm"), 4);  // " DICOM Images"
      Fileitem(4);
      ASSERT_EQ(Npics, before + 1) << what << ": " << Frontheadertext();
      const std::string s = spacing;
      const size_t slash = s.find('\\');
      const double down = slash == s.npos ? 0 : std::atof(s.substr(0, slash).c_str());
      const double across = slash == s.npos ? 0 : std::atof(s.substr(slash + 1).c_str());
      const bool sized = s.find("abc") == s.npos && down > 0 && across > 0;
      EXPECT_EQ(Info->SpatiallyCalibrated, sized) << what;
      if (sized) {
        EXPECT_EQ(Info->XYUnit.str(), "mm") << what;
        EXPECT_DOUBLE_EQ(Info->XScale, 1 / across) << what;
        EXPECT_DOUBLE_EQ(Info->YScale, 1 / down) << what;
        EXPECT_DOUBLE_EQ(Info->PixelAspectRatio, down / across) << what;
      }
      const bool said = Frontheadertext().find(std::string("The Pixel Spacing \"") + spacing +
                                               "\" gives no two sizes: the image is not calibrated in millimetres.") !=
                        std::string::npos;
      EXPECT_EQ(said, !sized && !s.empty()) << what << ": " << Frontheadertext();
      Closeallimagesquietly();
      if (Textinforec* t = TextInfo; t && t != SessionLogInfo) {
        t->Changed = false;
        Closetextwindow(t->Wptr);
      }
    }
}

// The pixels of slice k (1 the first) of the current image as the values
// the calibration gives them, row by row.
std::vector<double> Slicevalues(const PicInfo* p, SInt32 k) {
  const UInt8* base = reinterpret_cast<const UInt8*>(p->StackInfo ? *p->StackInfo->PicBaseH[k] : p->PixelBase);
  std::vector<double> out;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) out.push_back(Cvalue[base[y * p->RowBytes + x]]);
  return out;
}

// File > Import's DICOM kind reads every uncompressed form whatever the
// preamble holds: both byte orders, implicit elements, 32-bit frames as
// one calibrated stack, colour planes as an RGB stack; what it cannot read
// it says in the header window and makes no image.
TEST_F(Import, DicomFilesOfEveryForm) {
  Dicomrestore restore;
  // As at the first import of a run: the dictionary is looked for afresh.
  DicomInitialized = false;
  struct Case {
    const char* name;
    dicomgen::File f;
  };
  auto file = [](auto change) {
    dicomgen::File f;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"tiffpre.dcm", file([](dicomgen::File& f) {
         f.tiffPreamble = true;
         f.transferSyntax = dicomgen::kExplicitLittle;
       })},
      {"big.dcm", file([](dicomgen::File& f) { f.transferSyntax = dicomgen::kExplicitBig; })},
      // A CT image's stored values rescaled to Hounsfield units.
      {"ct.dcm", file([](dicomgen::File& f) {
         f.transferSyntax = dicomgen::kExplicitLittle;
         f.modality = "CT";
         f.slope = "2";
         f.intercept = "-1024";
       })},
      {"mr.dcm", file([](dicomgen::File& f) {
         f.modality = "MR";
         f.slope = "0.5";
         f.intercept = "3";
         f.rescaleType = "US";
       })},
      // Unsigned samples, rescaled after they are read as unsigned.
      {"ramp.dcm", file([](dicomgen::File& f) {
         f.width = f.height = 16;
         f.pixelRepresentation = 0;
         f.slope = "0.5";
         f.intercept = "-10";
         f.rescaleType = "mGy";
       })},
      {"signed.dcm", file([](dicomgen::File& f) { f.pixelRepresentation = 1; })},
      {"dose.dcm", file([](dicomgen::File& f) {
         f.transferSyntax = dicomgen::kImplicitLittle;
         f.bits = 32;
         f.frames = 3;
         f.spacing = "10\\10";
       })},
      {"colour.dcm", file([](dicomgen::File& f) {
         f.transferSyntax = dicomgen::kExplicitBig;
         f.tiffPreamble = true;
         f.bits = 8;
         f.samples = 3;
         f.planar = 1;
         f.spacing = "";
       })},
  };
  for (const Case& c : cases) {
    Write(c.name, dicomgen::Make(c.f));
    const SInt16 before = Npics;
    AnswerNextFileDialog(Path(c.name), 4);  // " DICOM Images"
    Fileitem(4);
    ASSERT_EQ(Npics, before + 1) << c.name << ": " << Frontheadertext();
    PicInfo* p = Info;
    Generatevalues();
    EXPECT_EQ(p->Title.str(), c.name);
    EXPECT_EQ(p->ImageWidth, c.f.width) << c.name;
    EXPECT_EQ(p->ImageHeight, c.f.height) << c.name;
    const SInt32 slices = c.f.samples == 3 ? 3 : c.f.frames;
    ASSERT_EQ(p->StackInfo ? p->StackInfo->nSlices : 1, slices) << c.name;
    const SInt32 n = c.f.width * c.f.height;
    if (c.f.samples == 3) {
      EXPECT_EQ(p->StackInfo->StackType, 1) << "an RGB stack";
      for (SInt32 k = 0; k < 3; ++k) {
        const UInt8* base = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[k + 1]);
        for (SInt32 i = 0; i < n; ++i)
          ASSERT_EQ(255 - base[(i / c.f.width) * p->RowBytes + i % c.f.width], dicomgen::Value(c.f, 0, k, i))
              << c.name << " plane " << k << " sample " << i;
      }
      continue;
    }
    // The calibration gives the stored values, within a grey level, also
    // where the file names a rescaling (Rescale Slope and Intercept are
    // listed, not applied).
    const double step = std::fabs(p->Coefficients[1]);
    for (SInt32 k = 0; k < slices; ++k) {
      const std::vector<double> v = Slicevalues(p, k + 1);
      for (SInt32 i = 0; i < n; ++i) {
        if (c.f.bits == 16 && i == 0) continue;  // the background outside the field
        ASSERT_NEAR(v[size_t(i)], double(dicomgen::Value(c.f, k, 0, i)), 1.01 * step + 1e-9)
            << c.name << " slice " << k + 1 << " sample " << i;
      }
    }
    EXPECT_EQ(p->ZUnit.str(), "") << c.name;
    if (c.f.pixelRepresentation == 0) {
      EXPECT_NE(Frontheadertext().find("file \"ramp.dcm\", min=128, max=65408"), std::string::npos)
          << Frontheadertext();
    }
    // The missing dictionary is said once, at the first import of the run.
    EXPECT_EQ(Frontheadertext().find("Can't find file: DICOM dictionary.") != std::string::npos, &c == cases)
        << c.name;
    EXPECT_TRUE(p->SpatiallyCalibrated) << c.name;
    EXPECT_EQ(p->XYUnit.str(), "mm");
    EXPECT_DOUBLE_EQ(p->XScale, c.f.bits == 32 ? 0.1 : 4) << c.name;
  }
  // The user's own import settings are not the file's.
  EXPECT_EQ(Importcustomslices, restore.kept.Importcustomslices);
  EXPECT_EQ(ImportInvert, restore.kept.ImportInvert);

  const struct Refused {
    const char* name;
    dicomgen::File f;
    const char* line;
  } refused[] = {
      {"jpeg.dcm", file([](dicomgen::File& f) { f.transferSyntax = dicomgen::kJpegBaseline; }),
       "The pixel data are compressed (transfer syntax 1.2.840.10008.1.2.4.50); Orvane reads uncompressed DICOM "
       "images only."},
      {"mixed.dcm", file([](dicomgen::File& f) {
         f.bits = 8;
         f.samples = 3;
         f.planar = 0;
       }),
       "Orvane reads DICOM images of one sample per pixel, and colour images of 8 bits stored plane after plane."},
  };
  for (const Refused& r : refused) {
    Write(r.name, dicomgen::Make(r.f));
    const SInt16 before = Npics;
    AnswerNextFileDialog(Path(r.name), 4);
    Fileitem(4);
    EXPECT_EQ(Npics, before) << r.name;
    EXPECT_NE(Frontheadertext().find(r.line), std::string::npos) << Frontheadertext();
  }
}

// Grey DICOM images show the higher value brighter (pixel 0 is white), a
// MONOCHROME1 image the higher value darker, as the standard says; the
// frames of a 16-bit file are scaled as one, so that one calibration gives
// every slice its stored values and a value is the same level in each.
TEST_F(Import, DicomImagesShowTheirSenseAndScaleTheirFramesAsOne) {
  Dicomrestore restore;
  for (const int bits : {8, 16})
    for (const char* photometric : {"", "MONOCHROME2", "MONOCHROME1"})
      for (const int frames : {1, 3}) {
        dicomgen::File f;
        f.width = f.height = 16;
        f.bits = bits;
        f.frames = frames;
        f.photometric = photometric;
        f.background = false;
        const bool one = std::string(photometric) == "MONOCHROME1";
        const std::string what = std::to_string(bits) + " bits, '" + photometric + "', " + std::to_string(frames) + " frames";
        Write("grey.dcm", dicomgen::Make(f));
        AnswerNextFileDialog(Path("grey.dcm"), 4);
        Fileitem(4);
        PicInfo* p = Info;
        ASSERT_EQ(p->Title.str(), "grey.dcm") << what;
        ASSERT_EQ(p->StackInfo ? p->StackInfo->nSlices : 1, frames) << what;
        const SInt32 n = f.width * f.height;
        for (SInt32 k = 1; k <= frames; ++k) {
          const UInt8* base = p->StackInfo ? reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[k])
                                           : reinterpret_cast<const UInt8*>(p->PixelBase);
          auto level = [&](SInt32 i) { return int(base[(i / f.width) * p->RowBytes + i % f.width]); };
          for (SInt32 i = 1; i < n; ++i) {
            // The samples rise along the frame: the levels fall (brighter),
            // or rise for MONOCHROME1.
            if (dicomgen::Value(f, k - 1, 0, i) <= dicomgen::Value(f, k - 1, 0, i - 1)) continue;
            ASSERT_TRUE(one ? level(i) >= level(i - 1) : level(i) <= level(i - 1)) << what << " frame " << k << " sample " << i;
          }
          if (bits == 8) {
            for (SInt32 i = 0; i < n; ++i)
              ASSERT_EQ(level(i), one ? dicomgen::Value(f, k - 1, 0, i) : 255 - dicomgen::Value(f, k - 1, 0, i)) << what;
          }
        }
        if (bits == 16) {
          // One calibration: each slice its stored values.
          Generatevalues();
          const double step = std::fabs(p->Coefficients[1]);
          EXPECT_EQ(p->DensityFunction, 0) << what;
          for (SInt32 k = 1; k <= frames; ++k) {
            const std::vector<double> v = Slicevalues(p, k);
            for (SInt32 i = 0; i < n; ++i)
              ASSERT_NEAR(v[size_t(i)], double(dicomgen::Value(f, k - 1, 0, i)), 1.01 * step + 1e-9) << what << " frame " << k;
          }
          // The value of frame 2's sample i is frame 1's sample i + 100: the same level.
          if (frames > 1) {
            const UInt8* a = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[1]);
            const UInt8* b = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[2]);
            for (SInt32 i = 0; i + 100 < n; ++i)
              ASSERT_EQ(b[(i / f.width) * p->RowBytes + i % f.width], a[((i + 100) / f.width) * p->RowBytes + (i + 100) % f.width])
                  << what << " sample " << i;
          }
        }
        Closeallimagesquietly();
      }
  EXPECT_EQ(ImportInvert, restore.kept.ImportInvert);
}

// A DICOM file cut short (a copy or a transfer that broke off), even by
// one byte, opens the whole frames before the cut with a caution that says
// how many of how many it holds; a cut within the first frame (or within a
// colour image's planes) opens nothing and says why in the header window.
TEST_F(Import, DicomFilesCutShortSayHowManyFramesTheyHold) {
  Dicomrestore restore;
  auto file = [](int bits, int samples, int frames) {
    dicomgen::File f;
    f.bits = bits;
    f.samples = samples;
    f.planar = samples == 3;
    f.frames = frames;
    return f;
  };
  const struct Case {
    const char* name;
    dicomgen::File f;
    double keep;  // frames of pixel data left (a byte less when whole)
    SInt32 slices;  // 0: refused
  } cases[] = {
      {"grey16.dcm", file(16, 1, 4), 4, 3},
      {"half16.dcm", file(16, 1, 4), 2.5, 2},
      {"dose32.dcm", file(32, 1, 3), 3, 2},
      {"grey8.dcm", file(8, 1, 3), 3, 2},
      {"colours.dcm", file(8, 3, 2), 1.5, 3},
      {"first16.dcm", file(16, 1, 4), 0.5, 0},
      {"one16.dcm", file(16, 1, 1), 1, 0},
      {"colour.dcm", file(8, 3, 1), 1, 0},
      {"nopixels.dcm", file(16, 1, 2), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UInt8> b = dicomgen::Make(c.f);
    const size_t frame = size_t(c.f.width * c.f.height * c.f.samples * c.f.bits / 8);
    const size_t pixelsAt = b.size() - frame * size_t(c.f.frames);
    const size_t keep = pixelsAt + size_t(c.keep * double(frame));
    b.resize(keep == b.size() ? keep - 1 : keep);
    Write(c.name, b);
    const SInt16 before = Npics;
    readertest::gAlerts.clear();
    readertest::Notealerts(1);
    AnswerNextFileDialog(Path(c.name), 4);  // " DICOM Images"
    Fileitem(4);
    if (c.slices == 0) {
      EXPECT_EQ(Npics, before);
      EXPECT_TRUE(readertest::gAlerts.empty()) << readertest::gAlerts[0];
      EXPECT_NE(Frontheadertext().find("File \"" + std::string(c.name) +
                                       "\" ends early: it holds only a part of its first frame."),
                std::string::npos)
          << Frontheadertext();
      continue;
    }
    ASSERT_EQ(Npics, before + 1) << Frontheadertext();
    PicInfo* p = Info;
    ASSERT_NE(p->StackInfo, nullptr);
    ASSERT_EQ(p->StackInfo->nSlices, c.slices);
    const int held = c.f.samples == 3 ? 1 : c.slices;
    EXPECT_EQ(readertest::gAlerts,
              std::vector<std::string>{"File \"" + std::string(c.name) + "\" ends early: it holds " +
                                       std::to_string(held) + " of its " + std::to_string(c.f.frames) + " frames."});
    // The slices are the intact file's, the last not read past the cut (the
    // slices of 16- and 32-bit data share a scale, of the frames held:
    // their calibrated values are).
    const PicInfo* cut = p;
    Generatevalues();
    std::vector<std::vector<double>> values;
    for (SInt32 k = 1; k <= c.slices; ++k) values.push_back(Slicevalues(cut, k));
    const double step = std::fabs(cut->Coefficients[1]);
    Write(std::string("whole-") + c.name, dicomgen::Make(c.f));
    // A whole colour file of several frames says it shows only the first.
    if (c.f.samples == 3 && c.f.frames > 1) readertest::Notealerts(1);
    AnswerNextFileDialog(Path(std::string("whole-") + c.name), 4);
    Fileitem(4);
    ASSERT_EQ(Npics, before + 2);
    Generatevalues();
    for (SInt32 k = 1; k <= c.slices; ++k) {
      if (c.f.bits != 8) {
        const std::vector<double> whole = Slicevalues(Info, k);
        for (size_t i = 0; i < whole.size(); ++i)
          ASSERT_NEAR(values[size_t(k - 1)][i], whole[i], 1.01 * std::max(step, std::fabs(Info->Coefficients[1])))
              << "slice " << k << " sample " << i;
        continue;
      }
      for (SInt32 y = 0; y < c.f.height; ++y)
        ASSERT_EQ(std::memcmp(*cut->StackInfo->PicBaseH[k] + y * cut->RowBytes,
                              *Info->StackInfo->PicBaseH[k] + y * Info->RowBytes, size_t(c.f.width)),
                  0)
            << "slice " << k << " row " << y;
    }
  }
}

// A colour file of several frames opens its first frame as an RGB stack
// and says that the others are not shown.
TEST_F(Import, AColourDicomOfSeveralFramesSaysItShowsOnlyTheFirst) {
  Dicomrestore restore;
  for (const int frames : {1, 2, 5}) {
    SCOPED_TRACE(frames);
    dicomgen::File f;
    f.bits = 8;
    f.samples = 3;
    f.planar = 1;
    f.frames = frames;
    Write("frames.dcm", dicomgen::Make(f));
    const SInt16 before = Npics;
    readertest::gAlerts.clear();
    readertest::Notealerts(1);
    AnswerNextFileDialog(Path("frames.dcm"), 4);  // " DICOM Images"
    Fileitem(4);
    ASSERT_EQ(Npics, before + 1) << Frontheadertext();
    ASSERT_NE(Info->StackInfo, nullptr);
    EXPECT_EQ(Info->StackInfo->nSlices, 3);
    EXPECT_EQ(Info->StackInfo->StackType, 1);
    if (frames == 1) EXPECT_TRUE(readertest::gAlerts.empty());
    else
      EXPECT_EQ(readertest::gAlerts,
                std::vector<std::string>{"File \"frames.dcm\" holds " + std::to_string(frames) +
                                         " colour frames: only the first is shown, as an RGB stack."});
    drive::Headless().clear();
  }
}

// The DICOM samples with the peer's readings.
TEST_F(Import, TheDicomSamplesImportWithThePeersValues) {
  const std::string dir = Samplesdir();
  if (!std::filesystem::exists(dir + "dicom_rtdose.dcm")) GTEST_SKIP() << "no samples beside the source tree";
  Dicomrestore restore;
  // Explicit big-endian ultrasound, 80 x 60 RGB planes: R and G 123 to 255, B 0 to 255.
  std::filesystem::copy_file(dir + "dicom_ExplVR_BigEnd.dcm", Path("us.dcm"));
  AnswerNextFileDialog(Path("us.dcm"), 4);
  Fileitem(4);
  ASSERT_EQ(Info->Title.str(), "us.dcm");
  PicInfo* p = Info;
  EXPECT_EQ(p->ImageWidth, 80);
  EXPECT_EQ(p->ImageHeight, 60);
  ASSERT_NE(p->StackInfo, nullptr);
  EXPECT_EQ(p->StackInfo->nSlices, 3);
  EXPECT_EQ(p->StackInfo->StackType, 1);
  const int ranges[3][2] = {{123, 255}, {123, 255}, {0, 255}};
  for (int k = 0; k < 3; ++k) {
    const UInt8* base = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[k + 1]);
    int lo = 255, hi = 0;
    for (SInt32 y = 0; y < 60; ++y)
      for (SInt32 x = 0; x < 80; ++x) {
        const int v = 255 - base[y * p->RowBytes + x];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    EXPECT_EQ(lo, ranges[k][0]) << "plane " << k;
    EXPECT_EQ(hi, ranges[k][1]) << "plane " << k;
  }
  EXPECT_NE(Frontheadertext().find("file \"us.dcm\", min=0, max=255"), std::string::npos) << Frontheadertext();

  // Implicit little-endian RT dose: 15 frames of 10 x 10, 32-bit, 10 mm
  // pixels; stored 795000 to 1254000 in frame 1, 796000 to 1251000 in frame 15.
  std::filesystem::copy_file(dir + "dicom_rtdose.dcm", Path("dose.dcm"));
  AnswerNextFileDialog(Path("dose.dcm"), 4);
  Fileitem(4);
  ASSERT_EQ(Info->Title.str(), "dose.dcm");
  p = Info;
  Generatevalues();
  EXPECT_EQ(p->ImageWidth, 10);
  EXPECT_EQ(p->ImageHeight, 10);
  ASSERT_NE(p->StackInfo, nullptr);
  ASSERT_EQ(p->StackInfo->nSlices, 15);
  EXPECT_TRUE(p->SpatiallyCalibrated);
  EXPECT_EQ(p->XYUnit.str(), "mm");
  EXPECT_DOUBLE_EQ(p->XScale, 0.1);
  EXPECT_DOUBLE_EQ(p->YScale, 0.1);
  const double step = std::fabs(p->Coefficients[1]);
  const double frames[2][3] = {{1, 795000, 1254000}, {15, 796000, 1251000}};
  for (const auto& f : frames) {
    const std::vector<double> v = Slicevalues(p, SInt32(f[0]));
    EXPECT_NEAR(*std::min_element(v.begin(), v.end()), f[1], 0.51 * step) << "frame " << f[0];
    EXPECT_NEAR(*std::max_element(v.begin(), v.end()), f[2], 0.51 * step) << "frame " << f[0];
  }
  // The header window's closing line gives the stored range, not the scaled one.
  EXPECT_NE(Frontheadertext().find("file \"dose.dcm\", min=795000, max=1254000"), std::string::npos)
      << Frontheadertext();
}

TEST(Dicom, DictionaryLinesAndElementForms) {
  const std::string d = "{0x0028, 0x0010, 'US', \"Rows\"}\rnot an entry\r{0x0028,0x0011,'US',\"No end}\r";
  const auto entries = Parsedicomdictionary(std::vector<UInt8>(d.begin(), d.end()));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].group, 0x28);
  EXPECT_EQ(entries[0].element, 0x10);
  EXPECT_EQ(entries[0].name.str(), "Rows");
  // Implicit elements (no value representation), a length of 13 read as 10,
  // and no marker: the walk starts at byte 0.
  std::vector<UInt8> b;
  auto put = [&](UInt16 g, UInt16 e, UInt32 len, std::vector<UInt8> v) {
    b.insert(b.end(), {UInt8(g), UInt8(g >> 8), UInt8(e), UInt8(e >> 8), UInt8(len), UInt8(len >> 8), UInt8(len >> 16),
                       UInt8(len >> 24)});
    b.insert(b.end(), v.begin(), v.end());
  };
  put(0x0008, 0x0010, 13, std::vector<UInt8>(10, 'a'));
  put(0x0028, 0x0010, 2, {4, 0});
  put(0x0028, 0x0011, 2, {3, 0});
  put(0x7FE0, 0x0010, 24, std::vector<UInt8>(24, 0));
  const Dicomheader h = Readdicomelements(b, {}, false, nullptr, nullptr);
  EXPECT_TRUE(h.ok);
  EXPECT_EQ(h.height, 4);
  EXPECT_EQ(h.width, 3);
  EXPECT_EQ(h.offset, SInt32(b.size()) - 24);
  // A cut header finds nothing and reads nothing past its end.
  b.resize(30);
  EXPECT_FALSE(Readdicomelements(b, {}, false, nullptr, nullptr).ok);
}

// What the program shows next: the text of the front alert (answered with
// OK), and then whether a dialog is open and the text of its field.
struct Shown {
  std::string alert;
  bool open = false;
  std::string field;
};

void Lookatfront(SInt16 field, Shown& shown) {
  shown = Shown{};
  RegisterScriptVerb("importalert", [&shown](const ScriptVerbCall&) {
    DialogPtr a = GetDialogFromWindow(FrontNonFloatingWindow());
    if (a && a->isAlert) {
      Str255 t;
      GetDrawnItemText(a, CountDITL(a), t);
      shown.alert = t.str();
      dialogdrive::ClickAlertItem(1);
    }
    return std::string();
  });
  RegisterScriptVerb("importoptions", [field, &shown](const ScriptVerbCall&) {
    DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
    shown.open = d && !d->isAlert;
    if (shown.open) {
      Str255 t;
      GetItemText(d, field, t);
      shown.field = t.str();
    }
    return std::string();
  });
  for (const char* verb : {"importalert", "importoptions"}) {
    ScriptAction a;
    a.kind = ScriptAction::Verb;
    a.verb = verb;
    drive::Headless().queue(a);
  }
}

TEST_F(Import, DamagedAndDegenerateInputs) {
  // A file shorter than its geometry: a message, no window.
  Write("short.raw", std::vector<UInt8>(100, 1));
  Importcontext ctx;
  ctx.WhatToImport = kImportCustom;
  ctx.ImportCustomWidth = 64;
  ctx.ImportCustomHeight = 64;
  ctx.ImportCustomDepth = kDepth16Signed;
  const SInt16 before = Npics;
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Importfile(Spec("short.raw"), ctx));
  EXPECT_EQ(Npics, before);
  // Constant data: one grey, reading back as the value.
  Write("flat.raw", ramp16(8, 8, 500, 0, false));
  ctx.ImportCustomWidth = ctx.ImportCustomHeight = 8;
  dialogdrive::ClickAlertItem(1);  // the narrow-range caution
  ASSERT_TRUE(Importfile(Spec("flat.raw"), ctx));
  EXPECT_DOUBLE_EQ(Value(3, 3), 500);
  // Too wide for 16-bit data.
  ctx.ImportCustomWidth = 16383;
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Importfile(Spec("flat.raw"), ctx));
}

// A height beyond a window's, in a file that holds it: refused with the
// file named, not wrapped to a smaller window that the rows overrun.
TEST_F(Import, AHeightBeyondAWindowsIsRefusedNotWrapped) {
  std::ofstream(Path("tall.raw"), std::ios::binary) << std::string(size_t(4) * 2 * 98304, '\x01');
  for (SInt32 depth : {kDepth16Signed, kDepth32}) {
    for (SInt32 h : {16383, 65540, 98304}) {
      SCOPED_TRACE(std::to_string(depth) + " " + std::to_string(h));
      Importcontext ctx;
      ctx.WhatToImport = kImportCustom;
      ctx.ImportCustomWidth = depth == kDepth32 ? 2 : 4;
      ctx.ImportCustomHeight = h;
      ctx.ImportCustomDepth = depth;
      const SInt16 before = Npics;
      Shown shown;
      Lookatfront(14, shown);
      EXPECT_FALSE(Importfile(Spec("tall.raw"), ctx));
      Play();
      EXPECT_EQ(Npics, before);
      EXPECT_NE(shown.alert.find("\"tall.raw\""), std::string::npos) << shown.alert;
      EXPECT_NE(shown.alert.find("at most 16382 rows"), std::string::npos) << shown.alert;
    }
  }
  // A macro sets such a height and imports the file as a person runs it.
  std::ofstream(Path("tall.txt")) << "macro 'Tall [t]';\nbegin setimport('signed'); setcustom(4, 65540, 0); import('"
                                  << Path("tall.raw") << "') end;\n";
  const SInt16 before = Npics;
  drive::Script("menu Macros > Load Macros...\nfile " + Path("tall.txt") + "\nmenu Macros > Tall [t]\n");
  Shown shown;
  Lookatfront(14, shown);
  Play();
  EXPECT_EQ(Npics, before);
  EXPECT_NE(shown.alert.find("at most 16382 rows"), std::string::npos) << shown.alert;
}

TEST_F(Import, SixteenBitTiffOpensThroughTheImportPath) {
  for (bool big : {false, true}) {
    tiffgen::Plain p;
    p.bigEndian = big;
    p.bits = 16;
    p.width = 10;
    p.height = 6;
    for (SInt32 i = 0; i < 60; ++i) {
      const UInt16 v = UInt16(2000 + 50 * i);
      if (big) p.pixels.insert(p.pixels.end(), {UInt8(v >> 8), UInt8(v)});
      else p.pixels.insert(p.pixels.end(), {UInt8(v), UInt8(v >> 8)});
    }
    const std::string name = big ? "mm16.tif" : "ii16.tif";
    Write(name, tiffgen::Make(p));
    AnswerNextFileDialog(Path(name));
    Fileitem(2);  // Open…
    ASSERT_EQ(Info->Title.str(), name);
    EXPECT_NEAR(Value(0, 0), 2000, 50.0 * 59 / 253);
    EXPECT_NEAR(Value(9, 5), 2000 + 50.0 * 59, 50.0 * 59 / 253);
  }
}

TEST_F(Import, TextMatrixAndXyzFiles) {
  {
    std::ofstream f(Path("m.txt"), std::ios::binary);
    f << "heading line\r1\t2\t3\r\r4 5 6\r7,8,9";  // blank and heading lines make no row; no final line end
  }
  AnswerNextFileDialog(Path("m.txt"), 3);  // Show: " Text Files"
  Fileitem(4);
  ASSERT_EQ(Info->Title.str(), "m.txt");
  ASSERT_EQ(Info->ImageWidth, 3);
  ASSERT_EQ(Info->ImageHeight, 3);
  for (SInt32 y = 0; y < 3; ++y)
    for (SInt32 x = 0; x < 3; ++x) EXPECT_NEAR(Value(x, y), 1 + x + 3 * y, 8.0 / 253);
  {
    std::ofstream f(Path("s.xyz"), std::ios::binary);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) f << x * 0.5 << " " << y * 2 << " " << (x + 10 * y) << "\r";
  }
  AnswerNextFileDialog(Path("s.xyz"));  // the kind chosen last time
  Fileitem(4);
  ASSERT_EQ(Info->Title.str(), "s.xyz");
  ASSERT_EQ(Info->ImageWidth, 4);
  ASSERT_EQ(Info->ImageHeight, 3);
  EXPECT_NEAR(Value(3, 2), 23, 23.0 / 253);
  EXPECT_DOUBLE_EQ(Info->XScale, 2.0);  // half a unit per pixel
  // A text matrix of one value: every pixel reads back as that value.
  {
    std::ofstream f(Path("c.txt"), std::ios::binary);
    f << "-808080 -808080\r-808080 -808080\r";
  }
  AnswerNextFileDialog(Path("c.txt"));
  Fileitem(4);
  ASSERT_EQ(Info->ImageWidth, 2);  // the value -808,080 is a number like any other
  EXPECT_DOUBLE_EQ(Value(1, 1), -808080);
}

// Numbers in a text matrix or an XYZ file that are no number (nan) or
// beyond the reals (inf, 1e999): black, counted, named in one caution; the
// finite numbers keep the whole grey range.
TEST_F(Import, TextNumbersBeyondTheRealsAreMissing) {
  const SInt32 w = 7, h = 5;
  for (bool xyz : {false, true})
    for (const nonfinite::Case& c : nonfinite::Cases()) {
      auto finite = [](SInt64 i) { return 3.5 + 0.25 * double(i); };
      const std::string name = xyz ? "damaged.xyz" : "damaged.txt";
      {
        std::ofstream f(Path(name), std::ios::binary);
        for (SInt64 i = 0; i < SInt64(w) * h; ++i) {
          const double v = c.value(i, w, h, finite(i));
          const std::string number = std::isfinite(v) ? std::to_string(v)
                                     : std::isnan(v)  ? "nan"
                                     : i % 2          ? (v > 0 ? "1e999" : "-1e999")
                                                      : (v > 0 ? "inf" : "-inf");
          if (xyz) f << i % w << " " << i / w << " " << number << "\r";
          else f << number << (i % w == w - 1 ? "\r" : " ");
        }
      }
      const std::string what = c.name + (xyz ? ", XYZ" : ", matrix");
      Importtext(Path(name), 3);
      ASSERT_EQ(Info->Title.str(), name) << what;
      nonfinite::Expectimage(c, Info, w, h, finite, readertest::gAlerts, what);
      Closeallimagesquietly();
    }
}

// The words and marks tables of numbers hold for a number without a value,
// as numpy, R, MATLAB, C libraries and spreadsheets write them, at the
// start, in the middle and at the end of a row and of the file, between
// spaces, tabs or commas, with any line ends, in a text matrix and an XYZ
// file: each is one sample without a value in its own place (the numbers
// after it keep theirs), black, counted and named in the caution.
TEST_F(Import, TextWordsForNumbersWithoutAValueKeepTheirPlace) {
  const double nan = nonfinite::kNaN, inf = nonfinite::kInf;
  const struct Spelling {
    const char* text;
    double value;
  } spellings[] = {{"nan", nan},     {"NaN", nan},       {"NAN", nan},        {"-nan", nan},     {"nan(ind)", nan},
                   {"-nan(ind)", nan}, {"inf", inf},     {"Inf", inf},        {"INF", inf},      {"+inf", inf},
                   {"-inf", -inf},   {"-Inf", -inf},     {"Infinity", inf},   {"-Infinity", -inf}, {"NA", nan},
                   {"N/A", nan},     {"n/a", nan},       {"#N/A", nan},       {"#DIV/0!", nan},  {"#NUM!", nan},
                   {"#VALUE!", nan}, {"Err:502", nan},   {"1.#INF", inf},     {"-1.#INF00", -inf}, {"-1.#IND00", nan},
                   {"1.#QNAN0", nan}, {"-", nan},        {".", nan},          {"1e999", inf},    {"-1e999", -inf}};
  const SInt32 w = 6, h = 4;
  const char* const separators[] = {" ", "\t", ",", ", "};
  const char* const ends[] = {"\r", "\n", "\r\n"};
  // A middle sample of a row, and by turns the first and the last of a row
  // and of the file.
  const SInt64 middle = w + 2, places[] = {w, 2 * w - 1, 0, SInt64(w) * h - 1};
  auto finite = [](SInt64 i) { return 3.5 + 0.25 * double(i); };
  size_t k = 0;
  for (const Spelling& word : spellings)
    for (const SInt64 at : {middle, places[size_t(&word - spellings) % 4]})
      for (const bool xyz : {false, true}) {
        const char* sep = separators[k % 4];
        const char* end = ends[k / 4 % 3];
        ++k;
        const std::string name = xyz ? "words.xyz" : "words.txt";
        {
          std::ofstream f(Path(name), std::ios::binary);
          for (SInt64 i = 0; i < SInt64(w) * h; ++i) {
            const std::string number = i == at ? word.text : std::to_string(finite(i));
            if (xyz) f << i % w << sep << i / w << sep << number << end;
            else f << number << (i % w == w - 1 ? end : sep);
          }
        }
        const std::string what = std::string(word.text) + " at " + std::to_string(at) + (xyz ? ", XYZ" : ", matrix") +
                                 ", separator \"" + sep + "\"";
        const nonfinite::Case c{word.text, [&](int64_t i, int32_t, int32_t, double v) { return i == at ? word.value : v; },
                                std::isnan(word.value) ? " hold no value" : " are infinite"};
        Importtext(Path(name), 3);
        ASSERT_EQ(Info->Title.str(), name) << what;
        nonfinite::Expectimage(c, Info, w, h, finite, readertest::gAlerts, what);
        // Every number in its own place.
        for (SInt64 i = 0; i < SInt64(w) * h; ++i) {
          const SInt32 x = SInt32(i % w), y = SInt32(i / w);
          const UInt8 v = UInt8(Info->PixelBase[y * Info->RowBytes + x]);
          if (i == at) EXPECT_EQ(v, kMissingpixel) << what;
          else EXPECT_NEAR(Value(x, y), finite(i), 0.25 * w * h / 253) << what << ", sample " << i;
        }
        Closeallimagesquietly();
      }
  // A table of nothing but NA.
  {
    std::ofstream f(Path("none.txt"), std::ios::binary);
    for (SInt64 i = 0; i < SInt64(w) * h; ++i) f << "NA" << (i % w == w - 1 ? "\r\n" : "\t");
  }
  const nonfinite::Case none{"NA", [=](int64_t, int32_t, int32_t, double) { return nan; }, " holds no value", true};
  Importtext(Path("none.txt"), 3);
  ASSERT_EQ(Info->Title.str(), "none.txt");
  nonfinite::Expectimage(none, Info, w, h, finite, readertest::gAlerts, "nothing but NA");
}

// Empty fields of tables, as spreadsheets and data frames write an empty
// cell: where every line holding a digit has the same number of fields
// between single commas, tabs or semicolons, each empty field is a sample
// without a value in its own place, in a text matrix and an XYZ file, with
// any line ends; a separator that begins or ends every line is no field.
// Runs of blanks align columns and never make a field; lines that make no
// table read a run of separators as one gap, and a caution says that an
// empty cell may have moved the numbers after it.
TEST_F(Import, TextEmptyFieldsOfATableKeepTheirPlace) {
  const double N = kN, P = kP;
  const std::vector<Textcase> cases = {
      {"commas, empty middle", "1,2,3|4,,6|7,8,9|", false, {{1, 2, 3}, {4, N, 6}, {7, 8, 9}}},
      {"commas, empty first", ",2,3|4,5,6|7,8,9", false, {{N, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
      {"commas, empty last", "1,2,3|4,5,|7,8,9|", false, {{1, 2, 3}, {4, 5, N}, {7, 8, 9}}},
      {"commas, several empties and a row of them", "1,,,4|5,6,7,8|,,,|9,10,,12|", false,
       {{1, N, N, 4}, {5, 6, 7, 8}, {N, N, N, N}, {9, 10, N, 12}}},
      {"tabs, empty first, middle, last", "1\t\t3|\t5\t6|7\t8\t|", false, {{1, N, 3}, {N, 5, 6}, {7, 8, N}}},
      {"semicolons", "1;;3|4;5;6|", false, {{1, N, 3}, {4, 5, 6}}},
      {"blanks in an empty field", "1, ,3|4 , 5 ,6|", false, {{1, N, 3}, {4, 5, 6}}},
      {"a comma on every line's end", "1,2,3,|4,,6,|7,8,,|", false, {{1, 2, 3}, {4, N, 6}, {7, 8, N}}},
      {"a tab on every line's end", "1\t\t3\t|4\t5\t6\t|", false, {{1, N, 3}, {4, 5, 6}}},
      {"a tab on every line's start", "\t1\t2|\t3\t|\t5\t6|", false, {{1, 2}, {3, N}, {5, 6}}},
      {"a tab on every line's start and end", "\t1\t\t3\t|\t4\t5\t6\t|", false, {{1, N, 3}, {4, 5, 6}}},
      {"a comma on the end of some lines, an empty last field", "1,2,|3,4,5|", false, {{1, 2, N}, {3, 4, 5}}},
      {"a comma on the end of some lines, no table", "1,2,3,|4,5,6|", false, {{1, 2, 3}, {4, 5, 6}}},
      {"a heading, a blank line, words for no value", "x,y,z|nan,,3||4,NA,6|", false, {{N, N, 3}, {4, N, 6}}},
      {"a heading with empty fields", "a,,c|1,,3|4,5,6|", false, {{1, N, 3}, {4, 5, 6}}},
      {"commas aligned by blanks and tabs", "1,   2,\t\t3|10, ,\t30|", false, {{1, 2, 3}, {10, N, 30}}},
      {"aligned by blanks", "  1   22  333|  44   5    6|", false, {{1, 22, 333}, {44, 5, 6}}},
      {"aligned by tabs", "1\t\t22\t3|444\t5\t6|", false, {{1, 22, 3}, {444, 5, 6}}, true},
      {"commas, lines of other lengths", "1,,3|4,5|", false, {{1, 3}, {4, 5}}, true},
      {"a comma before some lines", ",2,3|4,5|", false, {{2, 3}, {4, 5}}, true},
      {"a tab before some lines", "\t2\t3|4\t5|", false, {{2, 3}, {4, 5}}},
      {"a field of text", "1,abc,3|4,5,6|", false, {{1, 3, P}, {4, 5, 6}}, false, 1},
      {"fields of numbers apart", "1,2 3,4|5,6,7|8,9 10,|", false, {{1, 2, 3, 4}, {5, 6, 7, P}, {8, 9, 10, N}}, false, 2},
      {"xyz, commas, empty z", "x,y,z|0,0,1|1,0,|0,1,3|1,1,4|", true, {{1, N}, {3, 4}}},
      {"xyz, tabs on every line's end", "0\t0\t\t|1\t0\t2\t|0\t1\t3\t|1\t1\t4\t|", true, {{N, 2}, {3, 4}}},
      {"xyz, aligned by blanks", "0  0  1|1  0   2|0  1  3|1  1    4|", true, {{1, 2}, {3, 4}}},
      {"xyz, aligned by tabs", "0\t\t0\t1|1\t0\t2|0\t\t1\t3|1\t1\t4|", true, {{1, 2}, {3, 4}}, true},
  };
  Expecttextcases(cases);
}

// Headings: the lines before the first line of numbers that hold a word
// (text that is no number nor a word for a missing one: c0, Channel 1,
// x (nm), "a") make no row, in a text matrix and an XYZ file, a table or
// not, however many there are; a row of words for no value after them is
// a row. In a table a line of its number of fields one of which is a number
// is a row whose field of text the caution counts; past the first row, a
// line that holds a word and no number is a heading too.
TEST_F(Import, TextHeadingsMakeNoRow) {
  const double N = kN, P = kP;
  Expecttextcases({
      {"words with digits", "c0,c1,c2|1,2,3|4,5,6|", false, {{1, 2, 3}, {4, 5, 6}}},
      {"words and digits", "Channel 1,Channel 2,Channel 3|1.5,2.5,3.5|4,5,6|", false, {{1.5, 2.5, 3.5}, {4, 5, 6}}},
      {"units in brackets", "x (nm),y (nm),z (nm)|1,2,3|4,5,6|", false, {{1, 2, 3}, {4, 5, 6}}},
      {"units of a number in brackets", "x (1e-9 m),y (1e-9 m)|1.5,2|3,4|", false, {{1.5, 2}, {3, 4}}},
      {"quoted words", "\"a\",\"b\",\"c\"|1,2,3|4,5,6|", false, {{1, 2, 3}, {4, 5, 6}}},
      {"quoted units in brackets", "\"x (nm)\",\"y (nm)\",\"z (nm)\"|1.5,2,3|4,5,6|", false, {{1.5, 2, 3}, {4, 5, 6}}},
      {"quoted words with digits, quoted numbers", "\"c0\",\"c1\"|\"1\",\"2\"|\"3\",\"4\"|", false, {{1, 2}, {3, 4}}},
      {"tabs", "c0\tc1\tc2|1\t2\t3|4\t5\t6|", false, {{1, 2, 3}, {4, 5, 6}}},
      {"semicolons", "Channel 1;Channel 2|1;2|3;4|", false, {{1, 2}, {3, 4}}},
      {"semicolons, words with digits", "Ch1;Ch2;Ch3|1;2;3|4;5;6|", false, {{1, 2, 3}, {4, 5, 6}}},
      {"blanks, quoted words with digits", "\"Ch1\" \"Ch2\"|1 2|3 4|", false, {{1, 2}, {3, 4}}},
      {"blanks, words with digits", "c0 c1 c2|1 2 3|4 5 6|", false, {{1, 2, 3}, {4, 5, 6}}},
      {"blanks, words and digits", "Channel 1  Channel 2|1 2|3 4|", false, {{1, 2}, {3, 4}}},
      {"several heading lines", "# made 2024-01-05 12:00|# 3 columns, 2 rows|Width,3|c0,c1,c2|1,2,3|4,5,6|", false,
       {{1, 2, 3}, {4, 5, 6}}},
      {"no heading", "1,2,3|4,5,6|", false, {{1, 2, 3}, {4, 5, 6}}},
      {"a heading, then words for no value", "c0,c1,c2|NA,2,3|4,nan,6|", false, {{N, 2, 3}, {4, N, 6}}},
      {"a heading, then a row of no values", "c0,c1,c2|NA,NA,NA|1,2,3|", false, {{N, N, N}, {1, 2, 3}}},
      {"blanks, a heading, then words for no value", "c0 c1 c2|nan 2 NA|4 5 6|", false, {{N, 2, N}, {4, 5, 6}}},
      {"a heading, then a field of text", "c0,c1,c2|1,abc,3|4,5,6|", false, {{1, 3, P}, {4, 5, 6}}, false, 1},
      {"a heading of a word and numbers", "Time,1,2,3|0.5,5,6,7|1,8,9,10|", false,
       {{1, 2, 3, P}, {0.5, 5, 6, 7}, {1, 8, 9, 10}}, false, 1},
      {"a heading amid the rows", "c0,c1,c2|1,2,3|c0,c1,c2|4,5,6|", false, {{1, 2, 3}, {4, 5, 6}}},
      {"blanks, a heading amid the rows", "1 2 3|c0 c1 c2|4 5 6|", false, {{1, 2, 3}, {4, 5, 6}}},
      {"a heading over a column of indices", ",c0,c1|0,1.5,2.5|1,3.5,4.5|", false, {{0, 1.5, 2.5}, {1, 3.5, 4.5}}},
      {"blanks, rows that begin with a word", "name c1 c2|a 1 2|b 3 4|", false, {{1, 2}, {3, 4}}},
      {"numbers with units", "x,y|1nm,2nm|3nm,4nm|", false, {{1, 2}, {3, 4}}},
      {"xyz, words with digits", "c0,c1,c2|0,0,1|1,0,2|0,1,3|1,1,4|", true, {{1, 2}, {3, 4}}},
      {"xyz, blanks, words and digits", "Channel 1 Channel 2 Channel 3|0 0 1|1 0 2|0 1 3|1 1 4|", true, {{1, 2}, {3, 4}}},
      {"xyz, several heading lines", "# Channel: Z|# Size: 2 x 2 um, 1 nm|X[um] Y[um] Z[nm]|0 0 1|1 0 2|0 1 3|1 1 4|",
       true, {{1, 2}, {3, 4}}},
      {"xyz, units in brackets, then no value", "x (nm);y (nm);z (nm)|0;0;NA|1;0;2|0;1;3|1;1;4|", true, {{N, 2}, {3, 4}}},
  });
}

// Decimal commas: where the numbers are separated by semicolons, tabs or
// blanks and each comma stands between the digits of one number without a
// point, the comma is the decimal mark, in a text matrix and an XYZ file,
// with empty fields, words for no value and headings. Where a comma may be
// either (1,5 alone on its line), it separates two numbers and a caution
// says so; commas beside points or blanks separate numbers as ever.
TEST_F(Import, TextDecimalCommas) {
  const double N = kN, P = kP;
  Expecttextcases({
      {"semicolons", "1,5;2,5;3,75|4,5;5,5;6,75|", false, {{1.5, 2.5, 3.75}, {4.5, 5.5, 6.75}}},
      {"tabs", "1,5\t2,5|3,5\t4,5|", false, {{1.5, 2.5}, {3.5, 4.5}}},
      {"blanks", "1,5 2,5|3,5  4,5|", false, {{1.5, 2.5}, {3.5, 4.5}}},
      {"negative and exponent forms", "-1,5e-3;2,5|3;-4,25E2|", false, {{-0.0015, 2.5}, {3, -425}}},
      {"empty fields and words for no value", "1,5;;NA|;2,5;3|", false, {{1.5, N, N}, {N, 2.5, 3}}},
      {"tabs ending every line, empty fields", "1,5\t\t2\t|\t3,25\t4\t|", false, {{1.5, N, 2}, {N, 3.25, 4}}},
      {"a heading", "Channel 1;Channel 2|1,5;2,5|3;4,5|", false, {{1.5, 2.5}, {3, 4.5}}},
      {"a heading of commas", "x, nm;y, nm|1,5;2,5|3,5;4,5|", false, {{1.5, 2.5}, {3.5, 4.5}}},
      {"xyz, semicolons", "0,5;0;1,5|1;0;2,5|0,5;1;3,5|1;1;4,5|", true, {{1.5, 2.5}, {3.5, 4.5}}},
      {"xyz, tabs and a heading", "x\ty\tz|0\t0\t1,5|1\t0\t-2,5|0\t1\t3,5|1\t1\t4,5|", true, {{1.5, -2.5}, {3.5, 4.5}}},
      {"xyz, blanks", "0 0 1,5|1 0 2,5|0 1 3,5|1 1 4,5|", true, {{1.5, 2.5}, {3.5, 4.5}}},
      {"commas between reals", "1.5,2.5|3.5,4.5|", false, {{1.5, 2.5}, {3.5, 4.5}}},
      {"commas and blanks", "1, 5|2, 5|", false, {{1, 5}, {2, 5}}},
      {"three whole numbers", "1,5,7|2,6,8|", false, {{1, 5, 7}, {2, 6, 8}}},
      {"a point and a comma among semicolons", "1.5;2,5|3;4|", false, {{1.5, 2, 5}, {3, 4, P}}, false, 1},
      {"one comma between digits on each line", "1,5|2,5|3,75|", false, {{1, 5}, {2, 5}, {3, 75}}, false, 0, true},
      {"one comma between digits on some lines", "1,5|2|3,75|", false, {{1, 5}, {2, P}, {3, 75}}, false, 0, true},
      {"two whole numbers, then reals", "1,5|2.5,3|", false, {{1, 5}, {2.5, 3}}},
      {"quoted, between semicolons", "\"x\";\"y\"|\"1,5\";\"2,5\"|\"3,5\";\"4\"|", false, {{1.5, 2.5}, {3.5, 4}}},
      {"quoted reals between commas", "\"1.5\",\"2.5\"|\"3.5\",\"4\"|", false, {{1.5, 2.5}, {3.5, 4}}},
      {"quoted, between commas", "\"1,5\",\"2,5\",\"3\"|\"3,5\",\"4,5\",\"5\"|", false, {{1, 5, 2, 5, 3}, {3, 5, 4, 5, 5}},
       false, 0, false, true},
  });
}

// Lines longer than the reader's buffer of text: a heading, a row with a
// word for no value and a heading amid the rows each run on from one
// buffer into the next, and are told as the short ones are.
TEST_F(Import, TextLinesLongerThanTheReadersBuffer) {
  const int cols = 3000;
  const struct Layout {
    const char* what;
    char sep;
    bool decimalComma;
  } layouts[] = {{"commas", ',', false}, {"semicolons, decimal commas", ';', true}, {"blanks", ' ', false},
                 {"tabs, decimal commas", '\t', true}};
  std::vector<std::string> texts;
  std::vector<Textcase> cases;
  for (const Layout& l : layouts) {
    std::string t;
    for (int x = 0; x < cols; ++x) t.append("Channel ").append(std::to_string(x)) += x + 1 < cols ? l.sep : '|';
    std::vector<std::vector<double>> rows;
    for (int y = 0; y < 3; ++y) {
      if (y == 2)
        for (int x = 0; x < cols; ++x) t.append("c").append(std::to_string(x)) += x + 1 < cols ? l.sep : '|';
      rows.emplace_back();
      for (int x = 0; x < cols; ++x) {
        const int q = (x * 7 + y * 3) % 1000;
        std::string v = std::to_string(q / 4);
        if (q % 4) v += std::string(l.decimalComma ? "," : ".") + (q % 4 == 1 ? "25" : q % 4 == 2 ? "5" : "75");
        const bool none = y == 1 && x == cols - 3;
        t += (none ? std::string("NA") : v) + (x + 1 < cols ? l.sep : '|');
        rows.back().push_back(none ? kN : q / 4.0);
      }
    }
    texts.push_back(std::move(t));
    cases.push_back({l.what, nullptr, false, std::move(rows)});
  }
  for (size_t k = 0; k < cases.size(); ++k) {
    ASSERT_GT(texts[k].find('|'), 32700u);
    cases[k].text = texts[k].c_str();
  }
  Expecttextcases(cases);
}

// The fixed range 0 to 255 makes each number its own pixel. Samples without
// a value take pixel 255, which a number of 255 takes too: where both
// occur, the numbers are spread over the levels 1 to 254 with the
// calibration back to them, and a caution says so; where only one of them
// occurs, the numbers stay their own pixels.
TEST_F(Import, TextInTheDirectRangeKeepsItsMissingSamplesApart) {
  dialogdrive::ClickItem(18);  // fixed scale
  dialogdrive::TypeInItem(21, "0");
  dialogdrive::TypeInItem(22, "255");
  dialogdrive::ClickItem(1);
  OptionKeyWasDown = true;
  Fileitem(4);
  OptionKeyWasDown = false;
  ASSERT_FALSE(ImportAutoScale);
  const struct Case {
    const char* text;
    bool direct;
    int cautions;
  } cases[] = {
      {"0 100 254\r7 nan 9\r", true, 1},    // only a missing sample at 255
      {"0 100 255\r7 8 9\r", true, 0},      // only a number at 255
      {"0 100 255\r7 nan 9\r", false, 2},   // both: scaled, and said
      {"0 100 300\r7 NA 9\r", false, 2},    // above the range: 255, as the number 255
      {"0 100 255\r7 8 9\r0 1 2\r", true, 0},
  };
  for (const Case& c : cases) {
    std::ofstream(Path("bytes.txt"), std::ios::binary) << c.text;
    Importtext(Path("bytes.txt"), c.cautions);
    ASSERT_EQ(Info->Title.str(), "bytes.txt") << c.text;
    EXPECT_EQ(readertest::gAlerts.size(), size_t(c.cautions)) << c.text << ::testing::PrintToString(readertest::gAlerts);
    const bool missing = std::string(c.text).find("nan") != std::string::npos || std::string(c.text).find("NA") != std::string::npos;
    EXPECT_EQ(Info->Missingsamples, missing ? 1 : 0) << c.text;
    auto pixel = [&](SInt32 x, SInt32 y) { return int(UInt8(Info->PixelBase[y * Info->RowBytes + x])); };
    if (c.direct) {
      EXPECT_EQ(pixel(0, 0), 0) << c.text;
      EXPECT_EQ(pixel(1, 0), 100) << c.text;
      EXPECT_EQ(pixel(2, 0), std::string(c.text).find("254") != std::string::npos ? 254 : 255) << c.text;
      EXPECT_EQ(pixel(0, 1), 7) << c.text;
    } else {
      ASSERT_FALSE(readertest::gAlerts.empty()) << c.text;
      EXPECT_NE(readertest::gAlerts[0].find("\"bytes.txt\" are 255 or more, and pixel 255 marks the samples without a value"),
                std::string::npos) << readertest::gAlerts[0];
      // Every number apart from the sample without a value, and read back.
      for (SInt32 x = 0; x < 3; ++x) EXPECT_LT(pixel(x, 0), 255) << c.text;
      EXPECT_NEAR(Value(1, 0), 100, 1.01 * 255 / 253 / 2) << c.text;
      EXPECT_NEAR(Value(2, 0), 255, 1.01 * 255 / 253 / 2) << c.text;
      EXPECT_NEAR(Value(0, 1), 7, 1.01 * 255 / 253 / 2) << c.text;
    }
    if (missing) {
      EXPECT_EQ(pixel(1, 1), kMissingpixel) << c.text;
    }
    Closeallimagesquietly();
  }
  ImportAutoScale = true;
}

// Text chosen in the Import dialog is read as text whatever the file's name
// (an instrument's .sdf or .dat), with any line ends; a file without numbers
// and a look-up table of the wrong size each get a message.
TEST_F(Import, TextUnderAnyNameAndTablesOfTheWrongSize) {
  for (const char* name : {"profile.sdf", "scan.dat"}) {
    SCOPED_TRACE(name);
    std::ofstream(Path(name), std::ios::binary) << "1 2 3\n4 5 6\r\n7 8 9\n";
    AnswerNextFileDialog(Path(name), 3);  // Show: " Text Files"
    Fileitem(4);
    ASSERT_EQ(Info->Title.str(), name);
    ASSERT_EQ(Info->ImageWidth, 3);
    ASSERT_EQ(Info->ImageHeight, 3);
    EXPECT_NEAR(Value(2, 2), 9, 8.0 / 253);
  }
  std::ofstream(Path("words.dat"), std::ios::binary) << "no digits here\n";
  const SInt16 before = Npics;
  dialogdrive::ClickAlertItem(1);
  AnswerNextFileDialog(Path("words.dat"), 3);
  Fileitem(4);
  EXPECT_EQ(Npics, before);
  EXPECT_EQ(GetParamText(0).str(), "No numbers were found in file \"words.dat\"; nothing was imported.");

  const ColorSpec kept = Info->CTable[10];
  for (size_t size : {500, 1000}) {
    Write("table.lut", std::vector<UInt8>(size, 7));
    dialogdrive::ClickAlertItem(1);
    AnswerNextFileDialog(Path("table.lut"), 6);  // " Look-Up Tables"
    Fileitem(4);
    EXPECT_EQ(GetParamText(0).str(), "File \"table.lut\" is not a look-up table: it holds " + std::to_string(size) +
                                         " bytes, and a table holds 768 (256 red, 256 green, 256 blue).");
    EXPECT_EQ(Info->CTable[10].rgb.red, kept.rgb.red);
  }
  Write("table.lut", std::vector<UInt8>(768, 7));
  AnswerNextFileDialog(Path("table.lut"), 6);
  Fileitem(4);
  EXPECT_EQ(Info->CTable[10].rgb.red, 7 * 256);
}

// The number reader as the readers of kernels and fiducials read numbers
// (words are text, a tab before a number an empty field of value 0), and
// as the imports of images read them after looking at the file's lines
// (words and marks for a number without a value are such numbers, NaN or
// infinite; in a table an empty field is NaN, and a tab that only
// indents is a blank).
TEST_F(Import, NumberReaderGrammar) {
  const double nan = nonfinite::kNaN, inf = nonfinite::kInf;
  struct Case {
    const char* text;
    std::vector<double> asText, asNumbers;
  } cases[] = {
      {"1\t\t2", {1, 0, 2}, {1, nan, 2}},
      {"1,,2", {1, 2}, {1, nan, 2}},
      {"5;;6", {5, 6}, {5, nan, 6}},
      {"1 , 2", {1, 2}, {1, 2}},
      {"\t3", {0, 3}, {3}},
      {"+5", {5}, {5}},
      {"1.5e-2", {0.015}, {0.015}},
      {"-", {808080}, {nan}},
      {".", {808080}, {nan}},
      {"- 5", {808080, 5}, {nan, 5}},
      {"-808080", {-808080}, {-808080}},
      {"1 nan 3", {1, 3}, {1, nan, 3}},
      {"1\tnan\t3", {1, 0, 3}, {1, nan, 3}},  // the tab after a word ends it, as it ends a number
      {"1,NaN,3", {1, 3}, {1, nan, 3}},
      {"nan 2", {2}, {nan, 2}},
      {"2 nan", {2}, {2, nan}},
      {"-inf 2", {808080, 2}, {-inf, 2}},
      {"+Inf -Infinity", {808080}, {inf, -inf}},
      {"-nan(ind) NA", {808080}, {nan, nan}},
      {"#N/A #DIV/0! 4", {0, 4}, {nan, nan, 4}},
      {"Err:502 4", {502, 4}, {nan, 4}},
      {"1.#INF00 2", {1, 0, 2}, {inf, 2}},
      {"-1.#IND00", {-1, 0}, {nan}},
      // Words that only begin as one, and headings, stay text.
      {"information nanometre Na 7", {7}, {7}},
      {"# x y z", {}, {}},
      {"5nan", {5}, {5}},
      {"1.#5", {1, 5}, {1, 5}},
      {"-x 3", {808080, 3}, {nan, 3}},
      // Headings, and decimal commas among semicolons or tabs: the readers
      // of kernels and fiducials read their digits as ever.
      {"c0 c1", {0, 1}, {}},
      {"Channel 1,Channel 2", {1, 2}, {}},
      {"\"a\";\"b\"", {}, {}},
      {"1,5;2,5", {1, 5, 2, 5}, {1.5, 2.5}},
      {"1,5\t-2,5e1", {1, 5, -2, 50}, {1.5, -25}},
  };
  for (const Case& c : cases)
    for (const bool words : {false, true}) {
      {
        std::ofstream f(Path("n.txt"), std::ios::binary);
        f << c.text;
      }
      Textnumberreader r;
      r.missingWords = words;
      if (words) {
        ASSERT_TRUE(Findtextlayout(Spec("n.txt"), r.layout));
      }
      ASSERT_TRUE(Inittextinput(r, Spec("n.txt")));
      std::vector<double> got;
      Getlinefromtext(r, got);
      const std::vector<double>& want = words ? c.asNumbers : c.asText;
      ASSERT_EQ(got.size(), want.size()) << c.text << (words ? ", words as numbers" : "");
      for (size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(want[i])) EXPECT_TRUE(std::isnan(got[i])) << c.text << " " << i;
        else if (std::isinf(want[i])) EXPECT_EQ(got[i], want[i]) << c.text << " " << i;
        else EXPECT_NEAR(got[i], want[i], 1e-12) << c.text << " " << i;
      }
      // The next line reads from its start.
      Getlinefromtext(r, got);
      EXPECT_TRUE(got.empty()) << c.text;
    }
  // A word ends its line as a number does: with CR, LF or CR LF.
  for (const char* text : {"nan\r7", "nan\n7", "nan\r\n7", "-inf\r\n7"}) {
    std::ofstream(Path("l.txt"), std::ios::binary) << text;
    Textnumberreader r;
    r.missingWords = true;
    ASSERT_TRUE(Inittextinput(r, Spec("l.txt")));
    std::vector<double> got;
    Getlinefromtext(r, got);
    ASSERT_EQ(got.size(), 1u) << text;
    EXPECT_FALSE(std::isfinite(got[0])) << text;
    Getlinefromtext(r, got);
    EXPECT_EQ(got, std::vector<double>{7}) << text;
  }
  // A final buffer of exactly 32,700 bytes keeps its last byte.
  std::string big(32699, ' ');
  big += "7";
  {
    std::ofstream f(Path("b.txt"), std::ios::binary);
    f << big;
  }
  Textnumberreader r;
  ASSERT_TRUE(Inittextinput(r, Spec("b.txt")));
  std::vector<double> got;
  Getlinefromtext(r, got);
  EXPECT_EQ(got, std::vector<double>{7});
  // A line of 20,000 numbers: 16,382 values, then the rest.
  {
    std::ofstream f(Path("w.txt"), std::ios::binary);
    for (int i = 0; i < 20000; ++i) f << "1 ";
  }
  ASSERT_TRUE(Inittextinput(r, Spec("w.txt")));
  Getlinefromtext(r, got);
  EXPECT_EQ(got.size(), 16382u);
  Getlinefromtext(r, got);
  EXPECT_EQ(got.size(), 3618u);
}

TEST_F(Import, OptionsDialogCancelRestoresTheSettings) {
  const SInt32 w = ImportCustomWidth;
  dialogdrive::TypeInItem(14, "20000");
  dialogdrive::ClickItem(24);
  dialogdrive::ClickItem(2);
  OptionKeyWasDown = true;
  Fileitem(4);
  OptionKeyWasDown = false;
  EXPECT_EQ(ImportCustomWidth, w);
  EXPECT_EQ(ImportCustomDepth, kDepth16Signed);
  EXPECT_EQ(WhatToImport, kImportCustom);  // the depth click chose the custom kind
}

// File > Import with Option, as a person chooses it.
void Chooseimportoptions() {
  ASSERT_TRUE(ChooseMenuItem("File > Import...", optionKey) || ChooseMenuItem("File > Import Options...", optionKey));
}

// An entry the options cannot take is refused at OK with a message naming
// the field and its range; the dialog stays open with the entry as typed,
// and nothing changes. A blank or zero size is such an entry, not a
// damaged file.
TEST_F(Import, OptionsRefuseWhatTheyCannotTakeAndNameTheField) {
  struct Case {
    std::vector<SInt16> before;  // items clicked first
    SInt16 field;
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {{}, 14, "20000", "\"20000\" is out of range. Please enter a whole number from 2 to 16382 for the width in pixels."},
      {{}, 14, " ", "The field is empty. Please enter a whole number from 2 to 16382 for the width in pixels."},
      {{}, 14, "abc", "\"abc\" is not a whole number. Please enter a whole number from 2 to 16382 for the width"},
      {{}, 14, "1", "from 2 to 16382 for the width in pixels"},
      {{}, 14, "6.5", "not a whole number"},
      {{23}, 14, "16382", "from 2 to 16381 for the width in pixels"},  // 8-bit rows
      {{}, 15, "0", "from 2 to 16382 for the height in rows"},
      {{}, 15, " ", "The field is empty. Please enter a whole number from 2 to 16382 for the height in rows."},
      {{}, 15, "40000", "out of range"},
      {{}, 16, "99999999999",
       "\"99999999999\" is out of range. Please enter a whole number from 0 to 2147483647 for the offset in bytes."},
      {{}, 16, "-5", "of at least 0 for the offset in bytes"},
      {{}, 16, "1k", "not a whole number"},
      {{}, 17, "0", "from 1 to 16384 for the number of slices"},
      {{}, 17, "20000", "from 1 to 16384 for the number of slices"},
      {{18}, 21, "abc", "\"abc\" is not a number. Please enter a number for the fixed scale's minimum."},
      {{18}, 22, " ", "The field is empty. Please enter a number for the fixed scale's maximum."},
  };
  const Importcontext kept = Importsettings;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " '" + c.text + "'");
    Chooseimportoptions();
    for (SInt16 item : c.before) dialogdrive::ClickItem(item);
    dialogdrive::TypeInItem(c.field, c.text);
    dialogdrive::ClickItem(1);
    Shown shown;
    Lookatfront(c.field, shown);
    dialogdrive::ClickItem(2);
    Play();
    EXPECT_NE(shown.alert.find(c.says), std::string::npos) << "said: " << shown.alert;
    EXPECT_TRUE(shown.open) << "the options closed";
    EXPECT_EQ(shown.field, c.text) << "the entry is kept as typed";
    EXPECT_EQ(ImportCustomWidth, kept.ImportCustomWidth);
    EXPECT_EQ(ImportCustomHeight, kept.ImportCustomHeight);
    EXPECT_EQ(ImportCustomOffset, kept.ImportCustomOffset);
    EXPECT_EQ(Importcustomslices, kept.Importcustomslices);
    EXPECT_EQ(ImportMin, kept.ImportMin);
    EXPECT_EQ(ImportMax, kept.ImportMax);
  }
}

// Entries in range are taken as typed, a refused one mended is taken, and
// a file too short for good options is named as such.
TEST_F(Import, OptionsTakeWhatIsTypedAndAShortFileIsNamed) {
  const bool hidden = HelpTagsHidden;
  Chooseimportoptions();
  dialogdrive::ClickItem(29);  // Help: the help tags shown or hidden
  dialogdrive::ClickItem(24);  // 16-bit unsigned
  dialogdrive::TypeInItem(14, "16383");
  dialogdrive::ClickItem(1);
  Shown shown;
  Lookatfront(14, shown);
  dialogdrive::TypeInItem(14, "16382");
  dialogdrive::TypeInItem(15, " 3 ");
  dialogdrive::TypeInItem(16, "2");
  dialogdrive::TypeInItem(17, "16384");
  dialogdrive::ClickItem(18);  // fixed scale
  dialogdrive::TypeInItem(21, "-1.5");
  dialogdrive::TypeInItem(22, "1e4");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_NE(shown.alert.find("from 2 to 16382 for the width"), std::string::npos) << shown.alert;
  EXPECT_EQ(ImportCustomWidth, 16382) << "not a clamped or default value";
  EXPECT_EQ(ImportCustomHeight, 3);
  EXPECT_EQ(ImportCustomOffset, 2);
  EXPECT_EQ(Importcustomslices, 16384);
  EXPECT_FALSE(ImportAutoScale);
  EXPECT_EQ(ImportMin, -1.5);
  EXPECT_EQ(ImportMax, 1e4);
  EXPECT_EQ(ImportCustomDepth, kDepth16Unsigned);
  EXPECT_NE(HelpTagsHidden, hidden);

  // The options as typed read a file that holds them.
  Chooseimportoptions();
  dialogdrive::TypeInItem(14, "6");
  dialogdrive::TypeInItem(15, "4");
  dialogdrive::TypeInItem(17, "1");
  dialogdrive::ClickItem(18);  // the data's own range again
  dialogdrive::ClickItem(1);
  Play();
  Write("ramp.raw", std::vector<UInt8>(2, 0));
  {
    std::vector<UInt8> b = ramp16(6, 4, 100, 10, false);
    std::ofstream out(Path("ramp.raw"), std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  AnswerNextFileDialog(Path("ramp.raw"), 7);  // the custom kind
  ASSERT_TRUE(ChooseMenuItem("File > Import...") || ChooseMenuItem("File > Import Options..."));
  Play();
  ASSERT_NE(Info, nullptr);
  ASSERT_EQ(Info->Title.str(), "ramp.raw");
  EXPECT_EQ(Info->ImageWidth, 6);
  EXPECT_EQ(Info->ImageHeight, 4);
  EXPECT_DOUBLE_EQ(Value(0, 0), 100);
  EXPECT_DOUBLE_EQ(Value(5, 3), 100 + 10 * 23);

  // A file too short for them is named, with what was needed.
  const SInt16 before = Npics;
  for (SInt16 depth : {24, 23}) {
    SCOPED_TRACE(depth);
    Chooseimportoptions();
    dialogdrive::ClickItem(depth);
    dialogdrive::TypeInItem(14, "100");
    dialogdrive::ClickItem(1);
    Play();
    Write("short.raw", std::vector<UInt8>(40, 7));
    AnswerNextFileDialog(Path("short.raw"), 7);
    ASSERT_TRUE(ChooseMenuItem("File > Import...") || ChooseMenuItem("File > Import Options..."));
    Shown said;
    Lookatfront(14, said);
    Play();
    EXPECT_EQ(Npics, before);
    EXPECT_NE(said.alert.find("\"short.raw\""), std::string::npos) << said.alert;
    EXPECT_NE(said.alert.find(depth == 24 ? "too short" : "damaged"), std::string::npos) << said.alert;
  }
}

TEST(Scaling, RangeRulesAndTheTable) {
  Rawvalues t = {0, 262144, 5, 7};
  Scalejob job;
  job.width = 2;
  job.height = 2;
  std::vector<UInt8> out(4);
  Scaleresult r = Scaleslice(t, job, out.data(), 2);
  EXPECT_FALSE(r.headroomReduced);
  EXPECT_EQ(out[0], 254);
  EXPECT_EQ(out[1], 1);
  t = {0, 262145, 5, 7};
  r = Scaleslice(t, job, out.data(), 2);
  EXPECT_TRUE(r.headroomReduced);
  EXPECT_EQ(r.ScaleMax - r.ScaleMin, 65520);
  t = {0, 31, 5, 7};
  EXPECT_TRUE(Scaleslice(t, job, out.data(), 2).narrowRange);
  t = {0, 32, 5, 7};
  EXPECT_FALSE(Scaleslice(t, job, out.data(), 2).narrowRange);
}

}  // namespace

namespace {

TEST(Scaling, CompensationRemovesPlanesBowlsAndLineOffsets) {
  const SInt32 w = 256, h = 256;
  std::vector<UInt8> out(size_t(w) * h);
  Scalejob job;
  job.width = w;
  job.height = h;
  // A plane z = 10x: the edge slope is 2,230 over the 224 columns of the band.
  Rawvalues t(size_t(w) * h);
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) t[size_t(y) * w + x] = 10 * x;
  job.tilt = true;
  Scaleresult r = Scaleslice(t, job, out.data(), w);
  EXPECT_GE(r.FoundMin, 1115);
  EXPECT_LE(r.FoundMax, 1126);
  // A bowl (x - 128)² + (y - 128)² is nearly flat once the quadratic is removed.
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) t[size_t(y) * w + x] = (x - 128) * (x - 128) + (y - 128) * (y - 128);
  job.tilt = false;
  job.quadratic = true;
  r = Scaleslice(t, job, out.data(), w);
  EXPECT_LT(r.FoundMax - r.FoundMin, 2000);  // of a bowl 32,768 deep
  // Rows lifted by their own offsets become one level with the line fit.
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) t[size_t(y) * w + x] = 1000 * (y % 7) + 3 * x;
  job.quadratic = false;
  job.lineFit = true;
  job.lineFitOrder = 1;
  r = Scaleslice(t, job, out.data(), w);
  EXPECT_LE(r.FoundMax - r.FoundMin, 2);
  // Fewer than five samples in a row leave it alone.
  std::vector<SInt32> narrow = {100, 200, 300, 400, 500, 600, 700, 800};
  Scalejob tiny;
  tiny.width = 8;
  tiny.height = 1;
  tiny.lineFit = true;
  Fitlineoffset(narrow.data(), 8, 0, tiny);
  EXPECT_EQ(narrow[7], 800);
}

TEST(Scaling, RoundingHalvesAwayFromZeroAndSaturating) {
  const struct {
    double v;
    SInt32 want;
  } cases[] = {{0.5, 1},          {-0.5, -1},         {2.5, 3},           {-2.5, -3},
               {0.49999999999999994, 0}, {1.4999999, 1}, {2147483647.4, 2147483647}, {2147483647.5, 2147483647},
               {-2147483648.4, INT32_MIN}, {-2147483648.6, INT32_MIN}, {1e300, INT32_MAX}, {-HUGE_VAL, INT32_MIN},
               {HUGE_VAL, INT32_MAX}, {std::nan(""), 0}, {-0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(Roundaway(c.v), c.want) << c.v;
  // Two at a time, in either place, and beside values around every half.
  for (const auto& c : cases)
    for (const double other : {0.5, -1.5, 7.49999, -2147483648.5, std::nan("")}) {
      SInt32 two[2];
      Roundaway2(c.v, other, two);
      EXPECT_EQ(two[0], c.want) << c.v;
      EXPECT_EQ(two[1], Roundaway(other)) << other;
      Roundaway2(other, c.v, two);
      EXPECT_EQ(two[1], c.want) << c.v;
    }
  UInt32 seed = 99;
  for (int k = 0; k < 100000; ++k) {
    seed = seed * 1103515245 + 12345;
    const double a = (double(seed >> 8) - 8388608.0) / double(1 << (seed & 15)) + ((seed & 16) ? 0.5 : 0.0);
    const double b = -a * 4099.25;
    SInt32 two[2];
    Roundaway2(a, b, two);
    ASSERT_EQ(two[0], Roundaway(a)) << a;
    ASSERT_EQ(two[1], Roundaway(b)) << b;
  }
}

TEST(Scaling, TheFastPathsGiveWhatTheGeneralScalingGives) {
  // Plain 16-bit rows straight from the bytes, and values made on the way,
  // against the general pass over the decoded values.
  // Words of every value, and words of a narrow range (300 values from
  // -5,000, or from 60,536 unsigned), whose tables are built over it alone.
  const SInt32 w = 37, h = 23;
  for (bool narrow : {false, true}) {
    std::vector<UInt8> bytes(size_t(w) * h * 2);
    UInt32 seed = 12345;
    for (UInt8& b : bytes) b = UInt8((seed = seed * 1103515245 + 12345) >> 16);
    if (narrow)
      for (size_t i = 0; i < bytes.size(); i += 2) {
        const UInt16 u = UInt16(-5000 + SInt32((seed = seed * 1103515245 + 12345) >> 16) % 300);
        bytes[i] = UInt8(u);
        bytes[i + 1] = UInt8(u >> 8);
      }
    for (bool swap : {false, true})
      for (bool uns : {false, true})
        for (SInt32 fixed : {0, 1, 2, 3}) {
          Scalejob job;
          job.width = w;
          job.height = h;
          job.unsignedData = uns;
          // 2 and 3: the logarithmic tables of 16-bit data and of FITS frames.
          if (fixed >= 2) job.logTable = fixed == 2 ? Logtable::Sixteen : Logtable::Fits;
          if (fixed == 1) {
            job.scaleMin = -1000;
            job.scaleMax = 9000;
          }
          Rawvalues t(size_t(w) * h);
          for (size_t i = 0; i < t.size(); ++i) {
            const UInt16 u = swap ? UInt16(bytes[2 * i] << 8 | bytes[2 * i + 1]) : UInt16(bytes[2 * i] | bytes[2 * i + 1] << 8);
            t[i] = uns ? SInt32(u) : SInt32(SInt16(u));
          }
          std::vector<UInt8> a(size_t(w) * h), b(a.size()), c(a.size());
          const Scaleresult ra = Scaleslice(t, job, a.data(), w);
          const Scaleresult rb = Scaleplain16(bytes.data(), swap, uns, job, b.data(), w);
          const Scaleresult rc = Scalemapped(job, ra.DataMin, ra.DataMax, c.data(), w, [&](SInt64 i) { return t[size_t(i)]; });
          EXPECT_EQ(a, b) << narrow << swap << uns << fixed;
          EXPECT_EQ(rb.levels.low, ra.levels.low);
          EXPECT_EQ(rb.levels.high, ra.levels.high);
          if (fixed < 2) { EXPECT_EQ(a, c) << swap << uns << fixed; }
          for (const Scaleresult* r : {&rb, &rc}) {
            if (fixed >= 2 && r == &rc) continue;
            EXPECT_EQ(r->ScaleMin, ra.ScaleMin);
            EXPECT_EQ(r->ScaleMax, ra.ScaleMax);
            EXPECT_EQ(r->FoundMin, ra.FoundMin);
            EXPECT_EQ(r->FoundMax, ra.FoundMax);
          }
        }
  }
}

TEST(Scaling, RepeatedCompensationBandAndRangeWidth) {
  // A ramp 0 .. 99 along each row of 100 x 10.
  const SInt32 w = 100, h = 10;
  Rawvalues t(size_t(w) * h);
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) t[size_t(y) * w + x] = x;
  std::vector<UInt8> out(size_t(w) * h);
  Scalejob job;
  job.width = w;
  job.height = h;
  job.recompensating = true;
  job.recompOption = 1;  // no kept width
  job.rcLeft = 20;
  job.rcRight = 61;  // columns 20 .. 60
  job.rcTop = 10;
  job.rcBottom = 0;
  Rawvalues a = t;
  Scaleresult r = Scaleslice(a, job, out.data(), w);
  EXPECT_EQ(r.FoundMin, 20);
  EXPECT_EQ(r.FoundMax, 60);
  // With the shift the whole slice is searched.
  job.recompShift = true;
  a = t;
  r = Scaleslice(a, job, out.data(), w);
  EXPECT_EQ(r.FoundMin, 0);
  EXPECT_EQ(r.FoundMax, 99);
  // Without it, option 0 keeps the previous width around the new centre.
  job.recompShift = false;
  job.recompOption = 0;
  job.prevScaleMin = 0;
  job.prevScaleMax = 200;
  a = t;
  r = Scaleslice(a, job, out.data(), w);
  EXPECT_EQ(r.ScaleMin, 40 - 100);
  EXPECT_EQ(r.ScaleMax, 40 + 100);
  // Margins outside the slice fall back to the whole band.
  job.recompOption = 1;
  job.rcLeft = 500;
  a = t;
  r = Scaleslice(a, job, out.data(), w);
  EXPECT_EQ(r.FoundMin, 0);
  EXPECT_EQ(r.FoundMax, 99);
}

class Slices : public FileioTest {};

TEST_F(Slices, EachSliceOfAnAutoscaledStackHasItsOwnRange) {
  std::vector<UInt8> bytes;
  for (SInt32 s = 0; s < 3; ++s) {
    const auto slice = ramp16(6, 4, 100 * (s + 1), 1, false);
    bytes.insert(bytes.end(), slice.begin(), slice.end());
  }
  tiffgen::Save(Path("st.raw"), bytes);
  dialogdrive::TypeInItem(14, "6");
  dialogdrive::TypeInItem(15, "4");
  dialogdrive::TypeInItem(17, "3");
  dialogdrive::ClickItem(25);
  dialogdrive::ClickItem(1);
  OptionKeyWasDown = true;
  Fileitem(4);
  OptionKeyWasDown = false;
  dialogdrive::ClickAlertItem(1);  // each slice's range is narrow: three cautions
  dialogdrive::ClickAlertItem(1);
  dialogdrive::ClickAlertItem(1);
  AnswerNextFileDialog(Path("st.raw"));
  Fileitem(4);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  for (SInt32 s = 1; s <= 3; ++s) {
    const UInt8* b = reinterpret_cast<const UInt8*>(*Info->StackInfo->PicBaseH[s]);
    EXPECT_EQ(b[0], 254);
    EXPECT_EQ(b[3 * Info->RowBytes + 5], 1);
  }
  EXPECT_EQ(Info->DensityFunction, 10);
  EXPECT_FALSE(ImportCalibrate);
}

TEST_F(Slices, ImportAsStackAfterTheOptionsButton) {
  for (SInt32 s = 0; s < 3; ++s) tiffgen::Save(Path(std::string("f").append(std::to_string(s)) + ".raw"), ramp16(6, 4, 100 * (s + 1), 10, false));
  // The dialog's "Options..." button shows the options; the dialog comes
  // back for the custom kind, and "Import as Stack" takes every file shown.
  AnswerNextFileDialog(dir_, 0, 1);
  dialogdrive::TypeInItem(14, "6");
  dialogdrive::TypeInItem(15, "4");
  dialogdrive::ClickItem(24);  // 16-bit unsigned
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(9);  // "Import as Stack"
  Fileitem(4);
  EXPECT_EQ(WhatToImport, kImportCustom);
  ASSERT_EQ(Npics, 1);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  EXPECT_EQ(Info->Title.str(), std::string(Folderof(Spec("f0.raw")).str()).substr(0, MaxTitle));
  EXPECT_FALSE(Importasstack);
  for (SInt32 s = 1; s <= 3; ++s) {
    const UInt8* b = reinterpret_cast<const UInt8*>(*Info->StackInfo->PicBaseH[s]);
    EXPECT_EQ(b[0], 254) << s;
    EXPECT_EQ(b[3 * Info->RowBytes + 5], 1) << s;
  }
}

}  // namespace
