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
  // A descriptor's suffix identifies a file of no known first bytes.
  const UInt8 plain[8] = {'q', 'q', 'q', 'q', 0, 0, 0, 0};
  for (const Formatdescriptor& d : Formatdescriptors())
    for (const Formatsuffix& x : d.suffixes) {
      if (!x.text) continue;
      std::string name = std::string("scan") + x.text;
      if (x.view == 3) name += "0";
      Str63 redirect;
      EXPECT_EQ(Identifyformat(plain, 8, 5000, Str63(name), false, &redirect), d.code) << name;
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
