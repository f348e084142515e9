#include "importers/readerframe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "fileio/identify/formats.h"
#include "fileio/identify/formattable.h"
#include "fileio/identify/identify.h"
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
