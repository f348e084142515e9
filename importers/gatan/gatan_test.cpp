/*
 * Opens files through the File menu with a queued dialog answer and checks what the user would
 * get: the window in Info, the count Npics, the alerts gathered in gAlerts and the session log.
 * The bytes come from the generators of gatangen, except in the test that opens sample files.
 * Windows, alerts and settings outlast a single open, so the loops close their images and, where
 * alerts are checked case by case, clear them before the next file.
 */
#include "importers/gatan/gatan.h"

#include <gtest/gtest.h>

#include "importers/testing/readertest.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/messages.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "fileio/import/importparams.h"
#include "fileio/info/getinfo.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/gatangen.h"
#include "importers/testing/nonfinite.h"
#include "fileio/import/compensation.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

using namespace gatangen;

using readertest::gAlerts;

// Copies teLength characters rather than reading up to a terminator. A missing window or text
// record gives an empty string, so that a search in it finds nothing instead of crashing.
std::string textOf(const Textinforec* t) {
  if (!t || !t->hTE || !(**t->hTE).hText) return {};
  return std::string(*(**t->hTE).hText, size_t((**t->hTE).teLength));
}

// Fixture that adds to the shared reader test the opening by menu, a unit-free pixel size, a
// search of the session log and the text of the parameter dump.
class Gatan : public readertest::Readertest {
 protected:
  // File > Open that keeps what was queued and answered across opens.
  void openBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    Save(Path(name), bytes);
    openPath(Path(name));
  }
  static void openPath(const std::string& path) {
    // The answer is queued first, because the menu command on the next line asks for the file
    // while it runs.
    AnswerNextFileDialog(path);
    Fileitem(2);
  }
  // The pixel size in nanometres, whichever unit the open settled on.
  static double nmPerPixel(const PicInfo* p) {
    // XScale counts pixels per unit, so its inverse is the size of one pixel. At 400 pixels per
    // \xB5m this gives 1000 / 400 = 2.5 nm.
    return (p->XYUnit.str() == "\xB5m" ? 1000.0 : 1.0) / p->XScale;
  }
  static bool logHas(const std::string& text) {
    // The search starts at logMark, so lines logged before the mark do not count.
    return textOf(SessionLogInfo).find(text, logMark) != std::string::npos;
  }
  // Static, so it keeps its value from test to test; move it to the log's present length to ask
  // only about later lines.
  static inline size_t logMark = 0;
  static std::string dump() {
    // The dump puts its list in a new text window, and TextInfo is read after the command for that
    // reason.
    Domenuitem(Spmparamsh, 2);
    return textOf(TextInfo);
  }
};

TEST_F(Gatan, DigitalMicrographImagesOpenWithTheirSizesScalesAndPixelPlaces) {
  struct Case {
    int version;
    bool little;
    int type;
  } cases[] = {{3, true, 2}, {3, false, 2}, {3, true, 4}, {3, false, 3}, {3, true, 6},
               {3, false, 7}, {3, true, 10}, {4, true, 4}, {4, false, 2}};
  // Alerts are gathered over all the cases and reported after the loop, since none of these files
  // should raise one.
  Notealerts(20);
  for (const Case& c : cases) {
    const std::string what = "version " + std::to_string(c.version) + (c.little ? " little" : " big") +
                             "-endian, element type " + std::to_string(c.type);
    Image im;
    im.version = c.version;
    im.little = c.little;
    im.elementType = c.type;
    // The samples stay within the type's range: 100 .. 29,800 (bytes 100 .. 166).
    im.step = c.type == 10 ? 0.001 : 0.45;
    openBytes("scan.dm3", Make(im));
    // An assertion, not an expectation: the checks below read through Info, which needs an open
    // image.
    ASSERT_EQ(Npics, 1) << what;
    const PicInfo* p = Info;
    // The non-square image keeps its own dimensions, the preview is passed over.
    EXPECT_EQ(p->ImageWidth, 300) << what;
    EXPECT_EQ(p->ImageHeight, 220) << what;
    EXPECT_EQ(p->OrvFormat, 13) << what;
    EXPECT_EQ(p->ImageClass, 1) << what;
    // The scale keeps its full value (its text would say 0.00).
    EXPECT_TRUE(p->SpatiallyCalibrated) << what;
    EXPECT_NEAR(nmPerPixel(p), 0.0049, 1e-9) << what;
    EXPECT_NEAR(p->PixelAspectRatio, 1.0, 1e-9) << what;
    EXPECT_EQ(p->XYUnit.str(), "nm") << what;
    // The first sample of the file is the top left pixel and the lowest.
    if (c.type == 10) {
      // Bytes are counts, turned round: the more, the brighter.
      EXPECT_EQ(pixel(p, 0, 0), 255 - 100) << what;
      // The last sample of 166 stands at level 89, below the 155 of the first sample of 100; a
      // lower level is a lighter pixel.
      EXPECT_EQ(pixel(p, 299, 219), 255 - 166) << what;
    } else {
      // Wider samples are stretched over the grey range instead of being taken as they are: the
      // lowest lands on 254 and the highest on 1.
      EXPECT_EQ(pixel(p, 0, 0), 254) << what;
      EXPECT_EQ(pixel(p, 299, 219), 1) << what;
      // The raw limits are compared for the two 16-bit types only, where the rounded sample is the
      // stored number.
      if (c.type == 2 || c.type == 4) {
        EXPECT_EQ(p->RawMin, std::llround(Sample(im, 0, 0))) << what;
        EXPECT_EQ(p->RawMax, std::llround(Sample(im, 299, 219))) << what;
      }
      // Pixels along the middle line rise with the samples.
      EXPECT_GT(pixel(p, 10, 110), pixel(p, 290, 110)) << what;
    }
    EXPECT_EQ(Infoformatname(p).str(), "Gatan DigitalMicrograph v" + std::to_string(c.version)) << what;
    // Without this the next case would find two images and fail its count.
    Closeallimagesquietly();
  }
  for (auto& a : gAlerts) ADD_FAILURE() << a;
  drive::Headless().clear();
}

// The smallest images open alike whatever the sample's width: 2 x 2 of
// bytes as of 16, 32 and 64 bits.
TEST_F(Gatan, TwoByTwoImagesOpenAtEveryDepth) {
  // Encoded types 10, 2, 3 and 7 stand for samples of 8, 16, 32 and 64 bits, in that order.
  for (int type : {10, 2, 3, 7}) {
    Image im;
    im.width = im.height = 2;
    im.elementType = type;
    // The preview is left out, so the small image is the only array that could make a window.
    im.preview = false;
    im.step = 40;
    Notealerts(2);
    openBytes("tiny.dm3", Make(im));
    drive::Headless().clear();
    // An alert does not fail the test by itself; the last one is printed only when no image was
    // made, to tell why.
    ASSERT_EQ(Npics, 1) << "element type " << type << (gAlerts.empty() ? "" : ": " + gAlerts.back());
    EXPECT_EQ(Info->ImageWidth, 2);
    EXPECT_EQ(Info->ImageHeight, 2);
    // The first sample the lowest, the last the highest: darker at every depth.
    EXPECT_GT(pixel(Info, 0, 0), pixel(Info, 1, 1)) << type;
    Closeallimagesquietly();
  }
}

// Load-time levelling is a correction of scanning-probe scans: a
// micrograph opens with its own pixels whatever those settings say, and
// they stay in the settings for the scans.
TEST_F(Gatan, LoadTimeLevellingLeavesMicrographsAlone) {
  Image im;
  im.step = 0.45;
  // Opens the same file anew at each call and returns its pixels row by row, or an empty list when
  // the open failed.
  auto pixels = [&] {
    openBytes("ramp.dm3", Make(im));
    std::vector<UInt8> out;
    if (Npics != 1) return out;
    for (int y = 0; y < Info->ImageHeight; ++y)
      for (int x = 0; x < Info->ImageWidth; ++x) out.push_back(pixel(Info, x, y));
    Closeallimagesquietly();
    return out;
  };
  const std::vector<UInt8> plain = pixels();
  // Needed for the comparison below to mean anything: two failed opens would give two empty lists,
  // which are equal.
  ASSERT_FALSE(plain.empty());
  // Both settings are switched on between the two opens, so they are all that differs.
  XYtiltCompensation = LineByLineFit = true;
  EXPECT_EQ(pixels(), plain);
  EXPECT_TRUE(XYtiltCompensation && LineByLineFit);
  // The settings are global and would otherwise reach the tests that follow.
  XYtiltCompensation = LineByLineFit = false;
  drive::Headless().clear();
}

// Bytes show the higher value brighter, signed ones in their own order:
// -1 darker than 0, -128 the darkest, 127 the lightest.
TEST_F(Gatan, BytesOfEitherSignShowHigherValuesBrighter) {
  for (const int et : {9, 10}) {
    Order o;
    // For signed bytes the import flips the top bit: -1 is 0xFF and becomes 127, 0 becomes 128.
    // Turned round as 255 minus the value, they show as levels 128 and 127, so -1 is just darker
    // than 0.
    const std::vector<int> values = et == 9 ? std::vector<int>{-128, -2, -1, 0, 1, 127} : std::vector<int>{0, 1, 2, 127, 128, 255};
    std::vector<uint8_t> px;
    // 200 x 200 elements make the smallest square that is accepted without dimensions. The six
    // values repeat along the array, so the first six pixels of the top line hold them in rising
    // order.
    for (int i = 0; i < 200 * 200; ++i) px.push_back(uint8_t(values[size_t(i % 6)]));
    openBytes("bytes.dm3", Make(o, {Array("Data", et, 200 * 200, px)}));
    ASSERT_EQ(Npics, 1) << et;
    // Lighter is a lower level.
    for (int k = 1; k < 6; ++k)
      EXPECT_LT(pixel(Info, k, 0), pixel(Info, k - 1, 0)) << et << ": " << values[size_t(k)] << " against " << values[size_t(k - 1)];
    Closeallimagesquietly();
  }
}

TEST_F(Gatan, ArraysWithoutDimensionsAreSquaresOfWholeLinesAndSmallOnesArePassedOver) {
  // For 524,288 elements the root 724.08 gives a side of 724, and 724 lines use 524,176 of them;
  // the last 112 are left over. For 1,025 the side is 32, below the limit of 200, so no image is
  // made.
  struct Case {
    uint64_t count;
    int width, height;  // 0: no image
  } cases[] = {{40000, 200, 200}, {39999, 200, 199}, {1025, 0, 0}, {524288, 724, 724}};
  Notealerts(20);
  for (const Case& c : cases) {
    Order o;
    std::vector<uint8_t> px(c.count * 2);
    for (uint64_t i = 0; i < c.count; ++i) {
      // Each sample is its own index modulo 65,536, written low byte first.
      px[2 * i] = uint8_t(i);
      px[2 * i + 1] = uint8_t(i >> 8);
    }
    // The scale and unit stand before the array because the tree is walked in file order.
    openBytes("plain.dm3", Make(o, {Simple(o, "Scale", 7, 2.5), Text(o, "Units", "nm"), Array("Data", 4, c.count, px)}));
    if (c.width == 0) {
      // A file that makes no image says so.
      EXPECT_EQ(Npics, 0) << c.count;
      ASSERT_EQ(gAlerts.size(), 1u) << c.count;
      EXPECT_NE(gAlerts[0].find("is damaged or not in the expected format"), std::string::npos) << gAlerts[0];
      // Removes the expected alert, so that the loop at the end of the test reports only
      // unexpected ones.
      gAlerts.clear();
      continue;
    }
    ASSERT_EQ(Npics, 1) << c.count;
    EXPECT_EQ(Info->ImageWidth, c.width) << c.count;
    EXPECT_EQ(Info->ImageHeight, c.height) << c.count;
    EXPECT_NEAR(nmPerPixel(Info), 2.5, 1e-9) << c.count;
    Closeallimagesquietly();
  }
  // No scale before the image: uncalibrated, whatever was read before.
  Order o;
  std::vector<uint8_t> rising(80000);
  // A line is 200 samples of two bytes, 400 in all, so both bytes of a sample hold its line
  // number. The samples therefore read the same in either byte order.
  for (size_t i = 0; i < rising.size(); ++i) rising[i] = uint8_t(i / 400);
  openBytes("bare.dm3", Make(o, {Array("Data", 2, 40000, rising)}));
  ASSERT_EQ(Npics, 1);
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  for (auto& a : gAlerts) ADD_FAILURE() << a;
  drive::Headless().clear();
}

TEST_F(Gatan, DamagedFilesGetTheirMessageAndNoWindow) {
  Order o;
  Image im;
  const std::vector<uint8_t> good = Make(im);
  std::vector<Node> many;
  // One entry more than kMaxEntries allows; the first 100 of them serve below as the largest group
  // that is still read.
  for (int i = 0; i < 101; ++i) many.push_back(Simple(o, "v", 3, i));
  std::vector<Node> hundred(many.begin(), many.begin() + 100);
  Node deep = Simple(o, "leaf", 3, 1);
  // Each turn wraps the tree so far in another group, which takes the nesting well past the 64
  // levels of kMaxDepth.
  for (int i = 0; i < 200; ++i) deep = Group("g", {deep});
  Node kind22 = Simple(o, "odd", 3, 1);
  kind22.kind = 22;
  Node type11 = Array("many", 11, 1000, std::vector<uint8_t>(8000));
  Node fields;  // a struct of 101 fields
  fields.label = "wide";
  fields.info = {15, 0, 101};
  // Each field adds a pair, 0 and the type 3, and type 3 takes four bytes of the payload. The
  // payload thus matches the 101 fields, and only their number is over the limit.
  for (int i = 0; i < 101; ++i) fields.info.insert(fields.info.end(), {0, 3});
  fields.payload.resize(101 * 4);
  std::vector<uint8_t> wrongDims = good;
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    std::string message;  // "" : opens
  } cases[] = {
      {"cut in the image data", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "past the end of the file"},
      {"cut in the tags", std::vector<uint8_t>(good.begin(), good.begin() + 700), "past the end of the file"},
      {"101 entries", Make(o, {Group("params", many)}), "(too many tags)."},
      {"groups nested 200 deep", Make(o, {deep}), "nested too deeply"},
      {"an entry of kind 22", Make(o, {kind22}), "(byte = 22)."},
      {"elements of type 11", Make(o, {type11}), "(encoded type 11 not recognised)."},
      {"a struct of 101 fields", Make(o, {fields}), "(too many fields)."},
      {"little-endian version word", [] {
         std::vector<uint8_t> b = Make(Image{});
         // Moves the 3 from the last byte of the version word to the first. Read big-endian the
         // word is then 0x03000000, which no reader takes, so the message about a corrupt header
         // names the file.
         b[0] = 3;
         b[3] = 0;
         return b;
       }(), "\"bad.dm3\""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, since the checks below look at the first alert and the number of
    // alerts.
    gAlerts.clear();
    Notealerts(3);
    openBytes("bad.dm3", c.bytes);
    EXPECT_EQ(Npics, 0) << c.what;
    ASSERT_FALSE(gAlerts.empty()) << c.what;
    EXPECT_NE(gAlerts[0].find(c.message), std::string::npos) << c.what << ": " << gAlerts[0];
    // Exactly one message: an error ends the walk, and nothing further may be reported on top of
    // it.
    EXPECT_EQ(gAlerts.size(), 1u) << c.what << ": " << gAlerts.back();
    drive::Headless().clear();
  }
  // A group of exactly 100 entries is read.
  std::vector<uint8_t> rising(80000);
  for (size_t i = 0; i < rising.size(); ++i) rising[i] = uint8_t(i / 400);
  // The group stands before the image, so a walk that stopped at the hundredth entry would never
  // reach the array.
  openBytes("hundred.dm3", Make(o, {Group("params", hundred), Array("Data", 2, 40000, rising)}));
  EXPECT_EQ(Npics, 1);
}

TEST_F(Gatan, OlderFilesOpenCalibratedFromTheirMagnification) {
  Old f = Typicalold();
  // Puts a group with a single true or false entry in front, so the reader has to get past it to
  // reach the groups the checks below rely on.
  f.groups.insert(f.groups.begin(), Oldgroup{"DataBarApplied", {{"DataBarApplied", "bool", "", 1}}, true});
  openBytes("old.gtn", Makeold(f));
  ASSERT_EQ(Npics, 1);
  const PicInfo* p = Info;
  EXPECT_EQ(p->ImageWidth, 240);
  EXPECT_EQ(p->ImageHeight, 210);
  EXPECT_EQ(pixel(p, 0, 0), 254);
  EXPECT_EQ(pixel(p, 239, 209), 1);
  EXPECT_EQ(p->RawMin, SInt32(Oldsample(f, 0, 0)));
  // 123 mm at x1500 over 240 pixels.
  EXPECT_TRUE(p->SpatiallyCalibrated);
  // 123 mm are 123,000 \xB5m; at a magnification of 1500 they show 82 \xB5m of the specimen, so
  // 240 pixels give about 2.93 pixels per \xB5m.
  EXPECT_NEAR(p->XScale, 240.0 / (123000.0 / 1500), 1e-4);
  EXPECT_EQ(p->XYUnit.str(), "\xB5m");
  EXPECT_TRUE(p->DigiScan);
  EXPECT_EQ(Infoformatname(p).str(), "Gatan DigitalMicrograph (DigiScan)");
  EXPECT_EQ(p->Instrument.Date.str(), "3/14/99  10:23");
  EXPECT_EQ(p->Instrument.ScanNumber.str(), "4711");
  EXPECT_TRUE(logHas("Mag = x1500"));
  EXPECT_TRUE(logHas("  V = 20 kV"));
  EXPECT_TRUE(logHas("SEM = XL30"));
  EXPECT_TRUE(logHas(" Op = jd"));
  Closeallimagesquietly();

  // No microscope group: uncalibrated, no magnification line.
  logMark = textOf(SessionLogInfo).size();
  // The microscope group is the last of the list, so this takes away the magnification and leaves
  // the other groups.
  f.groups.pop_back();
  openBytes("nomag.gtn", Makeold(f));
  ASSERT_EQ(Npics, 1);
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  EXPECT_FALSE(logHas("Mag = x"));
  Closeallimagesquietly();

  // 8-bit data and a group length that leads back are refused or stopped.
  Old eight = Typicalold();
  // Only the stated depth changes; the refusal must come with a single message and no window.
  eight.bitsPerPixel = 8;
  Notealerts(1);
  openBytes("eight.gtn", Makeold(eight));
  EXPECT_EQ(Npics, 0);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_NE(gAlerts[0].find("contains 8-bit data"), std::string::npos) << gAlerts[0];
  std::vector<uint8_t> loop = Makeold(Typicalold());
  // The list starts after the 24-byte header and 240 x 210 samples of two bytes, at 100,824. Its
  // first group begins 36 bytes further on, where Reader::offset starts too, with the length of
  // the group's name.
  const size_t t = 24 + 240 * 210 * 2;
  const size_t n = loop[t + 36];
  // The four bytes become FF FF FF 00, which is -256 as a signed number. Following it would lead
  // backwards, perhaps for ever; the image must open all the same.
  loop[t + 36 + n + 5] = 0xFF;  // the first group's length: -1 and more
  loop[t + 36 + n + 6] = 0xFF;
  loop[t + 36 + n + 7] = 0xFF;
  loop[t + 36 + n + 8] = 0x00;
  openBytes("loop.gtn", loop);
  EXPECT_EQ(Npics, 1);
}

TEST_F(Gatan, DumpAllParametersListsTheTreeOrTheList) {
  Image im;
  im.width = 320;
  im.height = 200;
  std::vector<Node> tree = Imagetree(im);
  const Order order;
  // A value at the root, outside any group, which the dump must show without indentation.
  tree.push_back(Simple(order, "Minus", 4, 65535));
  openBytes("dump.dm3", Make(order, tree));
  ASSERT_EQ(Npics, 1);
  const std::string t = dump();
  // Lines end in a carriage return. Searching for a text with one at both ends pins the whole
  // line, its indentation included.
  EXPECT_EQ(t.find("dump.dm3\r\r"), 0u) << t.substr(0, 80);
  EXPECT_NE(t.find("\rImageList\r"), std::string::npos);
  // Values indented two spaces a level, at most eight.
  EXPECT_NE(t.find("\r        Scale = 0.00\r"), std::string::npos);
  // The line gives width, height and bytes per element; the dimensions are known only once the
  // group of the array has been read.
  EXPECT_NE(t.find("\r      Data = << image data 320 x 200 x 2 >>\r"), std::string::npos) << t;
  EXPECT_NE(t.find("\r        Acquisition Date = 3/14/99\r"), std::string::npos);
  EXPECT_NE(t.find("\rMinus = -1\r"), std::string::npos);
  EXPECT_NE(t.find("\rEnd of parameters\r"), std::string::npos);
  EXPECT_EQ(Npics, 1) << "the dump makes no image";

  Closeallimagesquietly();
  openBytes("old.gtn", Makeold(Typicalold()));
  const std::string o = dump();
  EXPECT_NE(o.find("\r* Microscope Info\r"), std::string::npos) << o;
  // The columns are fixed: the name is padded to 30 characters, the type takes four, and the value
  // is set to the right in 11.
  EXPECT_NE(o.find("\rIndicated Magnification       sing    1500.00\r"), std::string::npos) << o;
  EXPECT_NE(o.find("\rAskedForMagnificationYet      bool       True\r"), std::string::npos) << o;
  EXPECT_NE(o.find("\rExposure Number               long       4711\r"), std::string::npos) << o;
  EXPECT_NE(o.find("\rEnd of parameters : "), std::string::npos) << o;
}

TEST_F(Gatan, TheSamplesOpenWithThePeersSizesAndScales) {
  const std::string dir = readertest::Samplesdir();
  // The samples are optional, and the presence of the first one stands for all three; without it
  // the test is skipped, not failed.
  if (!std::filesystem::exists(dir + "gatan_test_STEM_image.dm3")) GTEST_SKIP() << "no samples beside the source tree";
  struct Case {
    const char* file;
    int side;
    double width;  // in the unit
    const char* unit;
    SInt32 low, high;
  } cases[] = {{"gatan_test_STEM_image.dm3", 68, 16.9006, "nm", 29407, 36106},
               {"gatan_test_diffraction_pattern.dm3", 87, 15.1757, "1/nm", 625, 2974},
               {"gatan_MonarcCL_mono-image.dm4", 2, 36.6507, "\xB5m", 9, 10}};
  for (const Case& c : cases) {
    // The 2 x 2 image of two grey values gets the import's caution.
    gAlerts.clear();
    Notealerts(2);
    openPath(dir + c.file);
    drive::Headless().clear();
    // The caution about low contrast is the one alert allowed; any other fails the case.
    for (const std::string& a : gAlerts) EXPECT_NE(a.find("differ by less than 32"), std::string::npos) << c.file << ": " << a;
    ASSERT_EQ(Npics, 1) << c.file;
    const PicInfo* p = Info;
    EXPECT_EQ(p->ImageWidth, c.side) << c.file;
    EXPECT_EQ(p->ImageHeight, c.side) << c.file;
    // Pixels divided by pixels per unit give the width of the whole image in its unit, which is
    // compared to a thousandth.
    EXPECT_NEAR(c.side / p->XScale, c.width, 1e-3) << c.file;
    EXPECT_NEAR(p->PixelAspectRatio, 1.0, 1e-9) << c.file;
    EXPECT_EQ(p->XYUnit.str(), c.unit) << c.file;
    // The expected limits are whole numbers and apply to unsigned 16-bit data; images of another
    // depth are checked by size and scale alone.
    if (p->RawDataDepth == kDepth16Unsigned) {
      EXPECT_EQ(p->RawMin, c.low) << c.file;
      EXPECT_EQ(p->RawMax, c.high) << c.file;
    }
    Closeallimagesquietly();
  }
}

// Reals of either width that hold no finite value (infinities, NaN, a mix,
// the first or last sample, a line, nothing finite): black, counted, named in
// one caution; the finite samples keep the whole grey range and their depth.
TEST_F(Gatan, SamplesThatAreNotFiniteAreMissing) {
  // Types 6 and 7 are the 32-bit and 64-bit reals, and each runs through the full list of cases.
  for (int type : {6, 7})
    for (const nonfinite::Case& c : nonfinite::Cases()) {
      Image im;
      // Width and height differ, so an exchange of lines and columns would show.
      im.width = 11;
      im.height = 8;
      im.elementType = type;
      im.preview = false;
      im.step = 0.37;
      // The function is kept in im and refers back to im and c, so it must not be used after this
      // turn of the loop.
      im.edit = [&](int64_t i, double v) { return c.value(i, im.width, im.height, v); };
      const std::string what = c.name + (type == 6 ? ", 32-bit" : ", 64-bit");
      gAlerts.clear();
      Notealerts(3);
      openBytes("damaged.dm3", Make(im));
      drive::Headless().clear();
      ASSERT_EQ(Npics, 1) << what;
      nonfinite::Expectimage(c, Info, im.width, im.height,
                             [&](int64_t i) { return Sample(im, int(i % im.width), int(i / im.width)); }, gAlerts,
                             what);
      Closeallimagesquietly();
    }
}

}  // namespace
