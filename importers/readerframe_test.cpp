#include "importers/readerframe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "fileio/identify/formats.h"
#include "fileio/identify/formattable.h"
#include "fileio/identify/identify.h"
#include "fileio/info/getinfo.h"
#include "importers/testing/agilentgen.h"
#include "importers/testing/nanonisgen.h"
#include "importers/testing/readertest.h"
#include "importers/testing/stlgen.h"
#include "importers/nanoscope3.h"
#include "state/activity.h"
#include "state/settings.h"
#include "shell/testing/start.h"

namespace {

// The reader table, the names and the flip sets all come from the
// descriptors and the readers' own registrations.
TEST(Readerframe, TheTablesComeFromTheDescriptors) {
  Startprogram();
  EXPECT_EQ(Orvreaderfor(9), &Opendignano3image);
  std::set<SInt32> registered;
  for (const Readerregistration* r = kRegisteredReaders; r->reader; ++r) {
    EXPECT_TRUE(registered.insert(r->code).second) << r->code;
    EXPECT_EQ(Orvreaderfor(r->code), r->reader);
  }
  for (SInt32 code : {-3, 0, 75, 76}) EXPECT_EQ(Orvreaderfor(code), nullptr) << code;
  for (const Formatdescriptor& d : Formatdescriptors()) {
    EXPECT_EQ(Orvformatstr(d.code).str(), d.name) << d.code;
    EXPECT_EQ(Needsvertflip[size_t(d.code)], d.flipVertically) << d.code;
    EXPECT_EQ(Needshorizflip[size_t(d.code)], d.flipHorizontally) << d.code;
    EXPECT_EQ(Needslutinvert[size_t(d.code)], d.invertLut) << d.code;
  }
  // A descriptor's suffix identifies a file of no known first bytes (the
  // JSM-35C store's one of its size: header and one frame).
  const UInt8 plain[8] = {'q', 'q', 'q', 'q', 0, 0, 0, 0};
  for (const Formatdescriptor& d : Formatdescriptors())
    for (const Formatsuffix& x : d.suffixes) {
      if (!x.text) continue;
      std::string name = std::string("scan") + x.text;
      if (x.view == 3) name += "0";
      Str63 redirect;
      const SInt32 size = d.code == kFormatJsm35c ? 1536 + 400 * 512 : 5000;
      EXPECT_EQ(Identifyformat(plain, 8, size, Str63(name), false, &redirect), d.code) << name;
    }
}

}  // namespace

namespace {

// A new image's record starts as a copy of the image open before it: a
// reader's image must show none of that image's instrument values.
class Freshrecord : public readertest::Readertest {};

TEST_F(Freshrecord, AFileOpenedAfterAnAfmFileShowsNoneOfItsInstrument) {
  agilentgen::File afm;
  afm.buffers.resize(1);
  agilentgen::File stm = afm;
  stm.mode = "STM";
  stm.date = "Wed Mar 05 10:11:12 2008";
  nanonisgen::File nanonis;
  nanonis.rows.resize(1);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"stm.mi", agilentgen::Make(stm)},
      {"stm.sxm", nanonisgen::Make(nanonis)},
      {"mesh.stl", stlgen::Make(stlgen::Ramp(0, 0, 2, 2, 1, 0, 0.5f))},
  };
  for (const Case& c : cases) {
    openBytes("afm.mi", agilentgen::Make(afm));
    ASSERT_EQ(Npics, 1) << c.name;
    ASSERT_EQ(Info->Instrument.AFMMode.str(), "AC AFM");
    Info->HeightLabel = "Amplitude";
    Info->ZOffset = 5;
    openBytes(c.name, c.bytes);
    ASSERT_EQ(Npics, 2) << c.name;
    const PicInfo* p = Info;
    EXPECT_EQ(p->Instrument.AFMMode.str(), "") << c.name;
    EXPECT_NE(p->Instrument.Date.str(), "04 Mar 2008") << c.name;
    EXPECT_NE(p->HeightLabel.str(), "Amplitude") << c.name;
    for (const Infoline& l : Infoformatlines(p))
      EXPECT_EQ(l.value.str().find("AFM"), std::string::npos) << c.name << ": " << l.label << l.value.str();
    Closeallimagesquietly();
  }
}

}  // namespace

namespace {

// The Z scale of every kind of sample goes through one routine: the import
// hands back the raw units it left per value of the file, and the scale per
// raw unit is the value per file value divided by them, whatever the kind.
class Zcalibration : public readertest::Readertest {
 protected:
  template <typename T>
  static std::vector<uint8_t> bytesOf(const std::vector<T>& v) {
    std::vector<uint8_t> b(v.size() * sizeof(T));
    std::memcpy(b.data(), v.data(), b.size());
    return b;
  }
  // Imports the bytes as a square image of the depth under the format's code.
  bool import(const std::string& name, const std::vector<uint8_t>& bytes, SInt32 format, SInt32 depth, bool real,
              Importcontext& ctx, SInt32 side = 2) {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    FileSpec = Spec(name);
    Orvtoopen = format;
    Beginreader(false);
    ctx = Readercontext(0, side, side, depth);
    ctx.ORV32isReal = real;
    ctx.UnitsPerValue = 123;  // what a context used before may hold
    readertest::Notealerts(3);
    const bool ok = Importreaderimage(ctx);
    for (const std::string& a : readertest::gAlerts) ADD_FAILURE() << name << ": " << a;
    readertest::gAlerts.clear();
    clearQueue();
    return ok;
  }
};

TEST_F(Zcalibration, IntegersRealsAndTextGetTheFilesScale) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    SInt32 format, depth;
    bool real;
    double span;  // of the file's values
    double unitsPerValue;  // 0: any
  } cases[] = {
      {"i16.raw", bytesOf<int16_t>({-100, 0, 50, 300}), kFormatNanonis, kDepth16Signed, false, 400, 1},
      {"i32.raw", bytesOf<int32_t>({0, 1000, 250, 500}), kFormatNanonis, kDepth32, false, 1000, 4},
      {"big32.raw", bytesOf<int32_t>({-2000000000, 2000000000, 0, 7}), kFormatRhksm4, kDepth32, false, 4e9, 1e-6},
      {"r32.raw", bytesOf<float>({1e-9f, 3e-9f, 2e-9f, 2.5e-9f}), kFormatAsylum, kDepth32, true, double(3e-9f) - double(1e-9f), 0},
      {"r64.raw", bytesOf<double>({0.1, 0.2, 0.4, 0.3}), kFormatNanotec, kDepth64Real, false, 0.3, 0},
      {"text.sdf", std::vector<uint8_t>{'0', '.', '5', ' ', '1', '.', '2', '5', '\r', '2', ' ', '3', '.', '7', '5', '\r'},
       kFormatSdf, kDepthText, false, 3.25, 4000 / 3.25},
      {"whole.sdf", std::vector<uint8_t>{'7', ' ', '9', '0', '\r', '1', '0', '0', ' ', '-', '3', '0', '\r'}, kFormatSdf,
       kDepthText, false, 130, 1},
  };
  for (const Case& c : cases) {
    Importcontext ctx;
    ASSERT_TRUE(import(c.name, c.bytes, c.format, c.depth, c.real, ctx)) << c.name;
    if (c.unitsPerValue != 0) {
      EXPECT_NEAR(ctx.UnitsPerValue, c.unitsPerValue, c.unitsPerValue * 1e-12) << c.name;
    }
    ASSERT_GT(Info->RawMax, Info->RawMin) << c.name;
    // 2 nm a value: the image's span of raw units is twice the file's span in nm.
    const double perRaw = Setreaderzscale(2.0, "nm", ctx);
    EXPECT_NEAR(perRaw * (double(Info->RawMax) - Info->RawMin), 2 * c.span, 2 * c.span * 1e-3) << c.name;
    EXPECT_FLOAT_EQ(Info->ZScaleFactor, float(perRaw)) << c.name;
    EXPECT_EQ(Info->ZUnit.str(), "nm") << c.name;
    Closeallimagesquietly();
  }
}

// The 8-bit path names the image's format as the wide paths do, and hands
// back one raw unit per value, after an image of another format and scale.
TEST_F(Zcalibration, EightBitImagesTakeTheirFormatAndNoScale) {
  Importcontext ctx;
  ASSERT_TRUE(import("wide.raw", bytesOf<int32_t>({0, 1000, 250, 500}), kFormatRhksm4, kDepth32, false, ctx));
  ASSERT_EQ(Info->OrvFormat, kFormatRhksm4);
  ASSERT_EQ(ctx.UnitsPerValue, 4);
  ASSERT_TRUE(import("bytes.raw", std::vector<uint8_t>(64, 10), kFormatWatech, kDepth8, false, ctx, 8));
  EXPECT_EQ(Npics, 2);
  EXPECT_EQ(Info->OrvFormat, kFormatWatech);
  EXPECT_EQ(ctx.UnitsPerValue, 1);
  EXPECT_DOUBLE_EQ(Setreaderzscale(0.5, "nm", ctx), 0.5);
}

}  // namespace
