#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "importers/planetary.h"
#include "importers/testing/damages.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/planetarygen.h"
#include "importers/testing/readertest.h"
#include "importers/testing/transfer.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Planetary : public Readertest {
 protected:
  static std::string first() { return gAlerts.empty() ? "" : gAlerts[0]; }
};

TEST_F(Planetary, VicarLabelsGiveGeometryFormatAndScale) {
  const struct Case {
    std::string format, intfmt;
    int nlb;
  } cases[] = {{"HALF", "LOW", 0}, {"HALF", "HIGH", 2}, {"BYTE", "LOW", 1}};
  for (const Case& c : cases) {
    planetarygen::Vicar v;
    v.format = c.format;
    v.intfmt = c.intfmt;
    v.nlb = c.nlb;
    openBytes("frame.IMG", planetarygen::Make(v));  // a suffix that is JEOL's too
    ASSERT_EQ(Npics, 1) << c.format << " " << first();
    PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, 38);
    EXPECT_EQ(p->ImageClass, 99);
    ASSERT_EQ(p->ImageWidth, v.width);
    ASSERT_EQ(p->ImageHeight, v.height);
    // Rows from the top, bright values white.
    EXPECT_GT(pixel(p, 0, 0), pixel(p, v.width - 1, v.height - 1)) << c.format;
    EXPECT_NEAR(p->ScanStepX, 2.5, 1e-6);
    EXPECT_EQ(p->XYUnit.str(), "km");
    EXPECT_EQ(p->Instrument.Date.str(), "01 Aug 93  12:30");
    Closeallimagesquietly();
  }
}

// Lines with binary prefixes (NBB bytes before each line) after binary
// label records (NLB of RECSIZE bytes): the same image as the file without
// them, in each sample format.
TEST_F(Planetary, VicarBinaryPrefixesAndLabelRecordsArePassedOver) {
  for (const char* format : {"BYTE", "HALF", "FULL"})
    for (const int nbb : {1, 24}) {
      SCOPED_TRACE(std::string(format) + " NBB=" + std::to_string(nbb));
      const int bytes = std::string(format) == "BYTE" ? 1 : std::string(format) == "HALF" ? 2 : 4;
      planetarygen::Vicar plain;
      plain.format = format;
      plain.recsize = plain.width * bytes;
      planetarygen::Vicar prefixed = plain;
      prefixed.nbb = std::to_string(nbb);
      prefixed.nlb = 2;
      prefixed.recsize = nbb + plain.width * bytes;
      openBytes("plain.vic", planetarygen::Make(plain));
      ASSERT_EQ(Npics, 1) << first();
      PicInfo* a = Info;
      openBytes("lines.vic", planetarygen::Make(prefixed));
      ASSERT_EQ(Npics, 2) << first();
      PicInfo* b = Info;
      ASSERT_EQ(b->ImageWidth, a->ImageWidth);
      ASSERT_EQ(b->ImageHeight, a->ImageHeight);
      for (SInt32 y = 0; y < a->ImageHeight; ++y)
        for (SInt32 x = 0; x < a->ImageWidth; ++x) ASSERT_EQ(pixel(b, x, y), pixel(a, x, y)) << x << "," << y;
      EXPECT_EQ(b->Coefficients[0], a->Coefficients[0]);
      EXPECT_EQ(b->Coefficients[1], a->Coefficients[1]);
      Closeallimagesquietly();
    }
}

// PDS lines with prefix and suffix bytes: the same image as without them.
TEST_F(Planetary, PdsLinePrefixesAndSuffixesArePassedOver) {
  for (const int bits : {8, 16}) {
    SCOPED_TRACE(bits);
    planetarygen::Pds plain;
    plain.bits = bits;
    plain.width = 7;
    plain.height = 6;
    plain.lines = {};
    planetarygen::Pds gaps = plain;
    gaps.prefix = 12;
    gaps.suffix = 3;
    openBytes("plain.img", planetarygen::Make(plain));
    ASSERT_EQ(Npics, 1) << first();
    PicInfo* a = Info;
    openBytes("gaps.img", planetarygen::Make(gaps));
    ASSERT_EQ(Npics, 2) << first();
    PicInfo* b = Info;
    ASSERT_EQ(b->ImageWidth, a->ImageWidth);
    for (SInt32 y = 0; y < a->ImageHeight; ++y)
      for (SInt32 x = 0; x < a->ImageWidth; ++x) ASSERT_EQ(pixel(b, x, y), pixel(a, x, y)) << x << "," << y;
    Closeallimagesquietly();
  }
}

TEST_F(Planetary, VicarItemsKeepQuotedBlanks) {
  planetarygen::Vicar v;
  openBytes("frame.vic", planetarygen::Make(v));
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Getvicarstring("TASK").str(), "MY TASK");
  EXPECT_EQ(Getvicarinteger("LBLSIZE"), 1024);
  EXPECT_EQ(Getvicarstring("FORMAT").str(), "HALF");
  Closeallimagesquietly();
  // PIXSIZ of 750 m stays in metres; other units are taken as they are.
  v.extra = "PIXSIZ=750 DN_UNITS='METERS'";
  openBytes("frame.vic", planetarygen::Make(v));
  ASSERT_EQ(Npics, 1) << first();
  // (The open may show it in the unit that suits it.)
  EXPECT_NEAR(Info->ScanStepX * (Info->XYUnit.str() == "km" ? 1000 : 1), 750, 1e-3);
  EXPECT_EQ(Info->Instrument.Date.str(), "") << "no DAT_TIM";
  Closeallimagesquietly();
  v.extra = "PIXSIZ=3 DN_UNITS='FEET' DAT_TIM='Sun Aug 01 12:30:00 199'";
  openBytes("frame.vic", planetarygen::Make(v));
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Info->XYUnit.str(), "FEET");
  EXPECT_EQ(Info->Instrument.Date.str(), "") << "23 characters";
}

TEST_F(Planetary, PdsLabelsGiveTheImageObjectAndMap) {
  planetarygen::Pds d;
  openBytes("venus.img", planetarygen::Make(d));
  ASSERT_EQ(Npics, 1) << first();
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 39);
  EXPECT_EQ(p->ImageClass, 22) << "Magellan";
  ASSERT_EQ(p->ImageWidth, d.width) << "the IMAGE object's, not the thumbnail's";
  ASSERT_EQ(p->ImageHeight, d.height);
  EXPECT_EQ(Pdsdataoffset, 2048);
  EXPECT_GT(pixel(p, 0, 0), pixel(p, d.width - 1, d.height - 1));
  EXPECT_NEAR(p->ScanStepX, 0.075, 1e-7);
  EXPECT_EQ(p->XYUnit.str(), "km");
  EXPECT_EQ(p->Instrument.Date.str(), "01/08/93  12:30");
  EXPECT_EQ(p->Instrument.Note.str(), "MGN-V-RDRS-5-MIDR-FULL-RES-V1.0  01/08/93  12:30");
  Closeallimagesquietly();

  // The map: 16 pixels a degree over 16 degrees is consistent with 256 lines only.
  for (const int lines : {256, 255}) {
    planetarygen::Pds m;
    m.height = lines;
    m.width = 4;
    m.lines = {"MAP_PROJECTION_TYPE = SINUSOIDAL", "MAP_RESOLUTION = 16 <PIXEL/DEGREE>", "MINIMUM_LATITUDE = -10",
               "MAXIMUM_LATITUDE = 6", "WESTERNMOST_LONGITUDE = 30"};
    openBytes("map.img", planetarygen::Make(m), lines == 255 ? 1 : 0);
    ASSERT_EQ(Npics, 1) << first();
    EXPECT_EQ(Info->Map.Projection, 0);
    EXPECT_EQ(Info->Map.Resolution, 16);
    EXPECT_EQ(Info->Map.MinLatitude, -10);
    EXPECT_EQ(Info->Map.WestLongitude, 30);
    EXPECT_EQ(Info->Map.Georeferenced, lines == 256);
    EXPECT_EQ(alerted("Georeferencing parameters in file \"map.img\" are not self-consistent."), lines == 255);
    Closeallimagesquietly();
  }
}

// The sample types a label may name, each in its byte order (a plain
// INTEGER is most significant byte first): the image's levels rise with the
// file's values wherever they lie.
TEST_F(Planetary, PdsSampleTypesGiveTheirByteOrder) {
  for (const char* type : {"MSB_INTEGER", "LSB_INTEGER", "INTEGER", "UNSIGNED_INTEGER", "PC_UNSIGNED_INTEGER",
                           "VAX_INTEGER", "SUN_UNSIGNED_INTEGER"}) {
    planetarygen::Pds d;
    d.width = 40;
    d.height = 10;
    d.sampleType = type;
    openBytes("order.img", planetarygen::Make(d));
    ASSERT_EQ(Npics, 1) << type << ": " << first();
    int falls = 0;
    for (int i = 1; i < d.width * d.height; ++i)
      falls += pixel(Info, i % d.width, i / d.width) > pixel(Info, (i - 1) % d.width, (i - 1) / d.width);
    EXPECT_EQ(falls, 0) << type << ": the higher values are the brighter";
    EXPECT_NE(pixel(Info, 0, 0), pixel(Info, d.width - 1, d.height - 1)) << type;
    Closeallimagesquietly();
  }
}

TEST_F(Planetary, RefusedFilesSayWhyAndMakeNoWindow) {
  planetarygen::Pds first1, bits32;
  first1.imageRecord = 1;
  bits32.bits = 32;
  planetarygen::Vicar big;
  big.lblsize = 100000;
  planetarygen::Bytes bigLabel = planetarygen::Make(big);
  bigLabel.resize(3000);  // a label longer than the file
  planetarygen::Vicar hugeNbb, negativeNbb;
  hugeNbb.nbb = "99999999999";
  negativeNbb.nbb = "-2";
  planetarygen::Vicar noNbb;
  noNbb.nbb = "";
  planetarygen::Vicar cut;
  planetarygen::Bytes cutBytes = planetarygen::Make(cut);
  cutBytes.resize(1030);
  // Counts of records that hold no count, or more bands than the file: never
  // read as 0 or 1, which would show the binary records as the image.
  planetarygen::Vicar nlbAbc, nlbBlank, bands9, bands0, bandsGrown;
  nlbAbc.nlbText = "abc";
  nlbBlank.nlbText = " ";
  bands9.n3 = "9";
  bands0.n3 = "0";
  bandsGrown.n3 = "1000";
  planetarygen::Pds typo;
  typo.sampleType = "MSB_INTEGEZ";
  const struct Case {
    std::string name;
    planetarygen::Bytes bytes;
    std::string message;
  } cases[] = {
      {"a.img", planetarygen::Make(first1), "Error reading parameters from file \"a.img\"."},
      {"b.img", planetarygen::Make(bits32), "PDS files with 32 bits per sample are not supported."},
      {"c.vic", bigLabel, "Error reading parameters from file \"c.vic\"."},
      {"d.vic", cutBytes, "File \"d.vic\" is damaged or not in the expected format."},
      // An NBB beyond what a count holds is not read as 0.
      {"e.vic", planetarygen::Make(hugeNbb),
       "The label of \"e.vic\" gives NBB=99999999999: a line of RECSIZE=12 bytes cannot carry a binary prefix of that many bytes."},
      // "NBB=" without a count is not read as 0.
      {"g.vic", planetarygen::Make(noNbb), "File \"g.vic\" is damaged or not in the expected format."},
      {"f.vic", planetarygen::Make(negativeNbb),
       "The label of \"f.vic\" gives NBB=-2: a line of RECSIZE=12 bytes cannot carry a binary prefix of that many bytes."},
      {"h.vic", planetarygen::Make(nlbAbc), "File \"h.vic\" is damaged or not in the expected format: its header's \"NLB\" holds \"abc\""},
      {"i.vic", planetarygen::Make(nlbBlank), "File \"i.vic\" is damaged or not in the expected format: its header's \"NLB\" holds \"\""},
      {"j.vic", planetarygen::Make(bands9), "File \"j.vic\" is damaged or not in the expected format."},
      {"k.vic", planetarygen::Make(bands0), "its header's \"N3\" holds \"0\", which is no count of bands."},
      {"l.vic", planetarygen::Make(bandsGrown), "File \"l.vic\" is damaged or not in the expected format."},
      {"m.img", planetarygen::Make(typo), "its header's \"SAMPLE_TYPE\" holds \"MSB_INTEGEZ\", which is no integer sample type."},
  };
  for (const Case& c : cases) {
    openBytes(c.name, c.bytes, 2);
    EXPECT_EQ(Npics, 0) << c.name;
    EXPECT_TRUE(alerted(c.message)) << c.name << ": " << first();
    Closeallimagesquietly();
  }
}

// A label grown by a few bytes (a value edited to more digits) pushes the
// image along: refused as a file cut short is, and a byte shorter too; a
// label grown into its own room, or a file whose end label was lost, opens
// as the intact one.
TEST_F(Planetary, ALabelLongerThanItSaysIsRefusedLikeAShortOne) {
  planetarygen::Vicar plainVicar, eolVicar;
  eolVicar.eol = true;
  planetarygen::Pds pds;
  const struct Kind {
    const char* name;
    planetarygen::Bytes bytes;
    const char* grow;  // a number of the label that leading zeros do not change
    size_t room;       // where the label's room ends (the data offset)
    bool cutOpens;     // cut after the image: a PDS file is then short of its last record
  } kinds[] = {{"plain.vic", planetarygen::Make(plainVicar), "PIXSIZ=", 1024, true},
               {"eol.vic", planetarygen::Make(eolVicar), "PIXSIZ=", 1024, true},
               {"map.img", planetarygen::Make(pds), "MAP_SCALE = ", 2048, false}};
  for (const Kind& k : kinds) {
    const std::string text(k.bytes.begin(), k.bytes.end());
    const size_t at = text.find(k.grow) + std::strlen(k.grow);
    const std::string damaged = "File \"" + std::string(k.name) + "\" is damaged or not in the expected format.";
    openBytes(k.name, k.bytes);
    ASSERT_EQ(Npics, 1) << k.name << ": " << first();
    const SInt32 w = Info->ImageWidth, h = Info->ImageHeight;
    std::vector<UInt8> intact;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) intact.push_back(pixel(Info, x, y));
    Closeallimagesquietly();
    auto edited = [&](int grow, bool intoRoom) {
      planetarygen::Bytes b = k.bytes;
      if (grow > 0) b.insert(b.begin() + long(at), size_t(grow), '0');
      else b.erase(b.begin() + long(text.find(' ')));  // a blank fewer between two items
      if (intoRoom) b.erase(b.begin() + long(k.room), b.begin() + long(k.room) + grow);
      return b;
    };
    const struct Case {
      std::string what;
      planetarygen::Bytes bytes;
      bool opens;
    } cases[] = {{"grown by 1", edited(1, false), false},
                 {"grown by 2", edited(2, false), false},
                 {"grown by 10", edited(10, false), false},
                 {"a byte shorter", edited(-1, false), false},
                 {"grown into its room", edited(5, true), true},
                 {"end cut after the image", planetarygen::Bytes(k.bytes.begin(), k.bytes.begin() + long(k.room) + 60),
                  k.cutOpens}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.name) + ": " + c.what);
      openBytes(k.name, c.bytes, 2);
      if (!c.opens) {
        EXPECT_EQ(Npics, 0);
        EXPECT_TRUE(alerted(damaged)) << first();
        Closeallimagesquietly();
        continue;
      }
      ASSERT_EQ(Npics, 1) << first();
      for (SInt32 y = 0; y < h; ++y)
        for (SInt32 x = 0; x < w; ++x) ASSERT_EQ(pixel(Info, x, y), intact[size_t(y * w + x)]) << x << "," << y;
      Closeallimagesquietly();
    }
  }
}

// The counts and keys a planetary image is read by, each one less, one
// more or misspelt, in the real files and in files of every layout the
// readers take: each is refused with a message, or opens as the intact
// file does (a key the image does not depend on). Two counts said twice
// in a VICAR label (N1 and NS) that disagree, and the keys that come
// together (NBB and NLB; HOST and INTFMT, and REALFMT for reals) without
// one of them, are named.
TEST_F(Planetary, CountsAndKeysOffByOneOrMisspeltAreRefused) {
  const std::vector<std::string> vicarKeys = {"LBLSIZE", "FORMAT", "RECSIZE", "NL", "NS", "NB", "N1", "N2", "N3",
                                              "NBB", "NLB", "INTFMT", "REALFMT", "HOST", "EOL", "ORG"};
  const std::vector<std::string> pdsKeys = {"RECORD_BYTES", "FILE_RECORDS", "^IMAGE"};
  const std::vector<std::string> imageKeys = {"LINES", "LINE_SAMPLES", "SAMPLE_TYPE", "SAMPLE_BITS", "BANDS"};
  std::vector<std::pair<std::string, damages::Bytes>> files;
  for (const char* name : {"vicar_445.rad.vic", "vicar_N1488210398_2.IMG", "vicar_V1NA_0947106_RAW.vic",
                           "pds_1N491020376ILFCNY9P0706L0M1.IMG"})
    if (const std::string path = sample(name); !path.empty()) files.push_back({name, damages::Load(path)});
  for (const char* format : {"BYTE", "HALF"})
    for (const int nlb : {0, 2}) {
      planetarygen::Vicar v;
      v.width = 40;
      v.height = 30;
      v.format = format;
      v.intfmt = nlb ? "HIGH" : "LOW";
      v.nlb = nlb;
      v.nbb = nlb ? "6" : "0";
      v.eol = nlb == 0 && v.format == "HALF";
      files.push_back({std::string("gen") + format + std::to_string(nlb) + ".vic", planetarygen::Make(v)});
    }
  // Reals, in an order of their own against INTFMT's.
  for (const char* format : {"REAL", "DOUB"}) {
    planetarygen::Vicar v;
    v.width = 40;
    v.height = 30;
    v.format = format;
    v.realfmt = v.format == "REAL" ? "IEEE" : "RIEEE";
    v.intfmt = v.format == "REAL" ? "LOW" : "HIGH";
    files.push_back({std::string("gen") + format + ".vic", planetarygen::Make(v)});
  }
  for (const int bits : {8, 16}) {
    // Records of one line each, as spacecraft files keep them. (A sample
    // more or less a line moves the image's end by a record or more only
    // where the lines are at least as many as the samples of a line.)
    planetarygen::Pds d;
    d.width = 30;
    d.height = 40;
    d.bits = bits;
    d.recordBytes = 30 * bits / 8;
    d.imageRecord = 1 + (1200 + d.recordBytes - 1) / d.recordBytes;
    files.push_back({"gen" + std::to_string(bits) + ".img", planetarygen::Make(d)});
  }
  for (const auto& [name, bytes] : files) {
    const bool pds = name.find("pds") == 0 || name.find(".img") != std::string::npos;
    openBytes(name, bytes);
    ASSERT_EQ(Npics, 1) << name << ": " << first();
    const std::vector<damages::Seen> intact = damages::Windows();
    Closeallimagesquietly();
    std::vector<damages::Damaged> cases =
        pds ? damages::Keydamages(bytes, pdsKeys) : damages::Keydamages(bytes, vicarKeys);
    if (pds)
      for (damages::Damaged& d : damages::Keydamages(bytes, imageKeys, damages::Find(bytes, "= IMAGE\r\n")))
        cases.push_back(std::move(d));
    for (const bool crlf : {true, false})
      if (damages::Bytes t = transfer::Texttransfer(bytes, crlf); t != bytes)
        cases.push_back({crlf ? "LF made CR LF" : "CR LF made LF", t});
    const size_t label = pds ? size_t(damages::Find(bytes, "\r\nEND\r\n")) : 100;
    for (const size_t n : {1, 3}) {
      cases.push_back({std::to_string(n) + " bytes inserted in the label", damages::Inserted(bytes, label, n)});
      cases.push_back({std::to_string(n) + " bytes lost from the label", damages::Erased(bytes, label - 8, n)});
      cases.push_back({std::to_string(n) + " bytes inserted in the image", damages::Inserted(bytes, bytes.size() - 500, n)});
    }
    for (const damages::Damaged& c : cases) {
      openBytes(name, c.bytes, 2);
      EXPECT_EQ(damages::Verdict(intact), "") << name << ", " << c.what;
      Closeallimagesquietly();
    }
  }
  // What the named damages say.
  const struct Said {
    std::string name;
    damages::Bytes bytes;
    std::string message;
  } said[] = {
      {"n1.vic", damages::Withvalue(planetarygen::Make(planetarygen::Vicar{}), "N1=", "5"),
       "The label of \"n1.vic\" gives N1=5 but NS=6, which count the same: the label is damaged."},
      {"nlb.vic", damages::Renamed(planetarygen::Make(planetarygen::Vicar{}), " NLB=", " NLX="),
       "File \"nlb.vic\" is damaged or not in the expected format: its header has no \"NLB\"."},
      {"host.vic", damages::Renamed(planetarygen::Make(planetarygen::Vicar{}), "INTFMT=", "INTFMX="),
       "File \"host.vic\" is damaged or not in the expected format: its header has no \"INTFMT\"."},
      {"rec.vic", damages::Withvalue(planetarygen::Make(planetarygen::Vicar{}), "RECSIZE=", "13"),
       "The label of \"rec.vic\" gives RECSIZE=13, but its lines of 6 samples of 2 bytes (FORMAT='HALF') after NBB=0 "
       "bytes take 12: the label is damaged."},
      {"type.img", damages::Renamed(planetarygen::Make(planetarygen::Pds{}), "SAMPLE_TYPE", "SAMPLE_TYPX"),
       "File \"type.img\" is damaged or not in the expected format: its header has no \"SAMPLE_TYPE\"."},
  };
  for (const Said& c : said) {
    openBytes(c.name, c.bytes, 2);
    EXPECT_EQ(Npics, 0) << c.name;
    EXPECT_EQ(first(), c.message);
    Closeallimagesquietly();
  }
}

// The real files, against GDAL's readings (size, min and max through the
// straight-line scaling: the pixels of the lowest and highest values).
TEST_F(Planetary, SamplesOpenWithTheirPeersSizes) {
  const struct Case {
    const char* name;
    int width, height;
  } cases[] = {
      {"vicar_V1NA_0947106_RAW.vic", 800, 800},
      {"vicar_445.rad.vic", 200, 200},
      {"pds_1N491020376ILFCNY9P0706L0M1.IMG", 1024, 1024},
  };
  for (const Case& c : cases) {
    if (!openSample(c.name, 2)) GTEST_SKIP() << "no samples";
    ASSERT_EQ(Npics, 1) << c.name << " " << first();
    EXPECT_EQ(Info->ImageWidth, c.width) << c.name;
    EXPECT_EQ(Info->ImageHeight, c.height) << c.name;
    Closeallimagesquietly();
  }
}

// VICAR reals of either width and byte order that hold no finite value
// (infinities, NaN, a mix, the first or last sample, a line, nothing
// finite): black, counted, named in one caution; the finite samples keep the
// whole grey range.
TEST_F(Planetary, VicarRealsThatAreNotFiniteAreMissing) {
  for (const char* format : {"REAL", "DOUB"})
    for (const char* order : {"LOW", "HIGH"})
      for (const nonfinite::Case& c : nonfinite::Cases()) {
        planetarygen::Vicar v;
        v.width = 9;
        v.height = 7;
        v.format = format;
        v.intfmt = order;
        v.edit = [&](int64_t i, double s) { return c.value(i, v.width, v.height, s); };
        const std::string what = c.name + ", " + format + " " + order;
        openBytes("damaged.vic", planetarygen::Make(v), 3);
        ASSERT_EQ(Npics, 1) << what << ": " << first();
        nonfinite::Expectimage(c, Info, v.width, v.height,
                               [&](int64_t i) { return double(planetarygen::Sample(v.width, int(i % v.width), int(i / v.width))); },
                               gAlerts, what);
        Closeallimagesquietly();
      }
}

// VICAR reals are read in the form REALFMT names (IEEE: most significant
// byte first, RIEEE: last), whatever INTFMT says of the integers; VAX reals,
// which a label without REALFMT means, are refused with a message naming
// them, and a label of the kind that gives HOST but no REALFMT lost it.
TEST_F(Planetary, VicarRealsAreReadInTheOrderOfRealfmt) {
  const struct Case {
    std::string intfmt, realfmt;  // realfmt "-": none
    bool host;
    std::string said;  // empty: opens with the samples' values
  } cases[] = {
      {"LOW", "RIEEE", true, ""},
      {"HIGH", "IEEE", true, ""},
      {"LOW", "IEEE", true, ""},
      {"HIGH", "RIEEE", true, ""},
      {"LOW", "IEEE", false, ""},
      {"HIGH", "RIEEE", false, ""},
      {"LOW", "VAX", true, "The samples of \"reals.vic\" are VAX reals (REALFMT='VAX'), which Orvane does not read."},
      {"LOW", "VAX", false, "The samples of \"reals.vic\" are VAX reals (REALFMT='VAX'), which Orvane does not read."},
      {"LOW", "-", false,
       "The samples of \"reals.vic\" are VAX reals (a label without REALFMT), which Orvane does not read."},
      {"HIGH", "-", true, "File \"reals.vic\" is damaged or not in the expected format: its header has no \"REALFMT\"."},
      {"LOW", "IEEX", true,
       "File \"reals.vic\" is damaged or not in the expected format: its header's \"REALFMT\" holds \"IEEX\", which is no "
       "real format."},
  };
  for (const char* format : {"REAL", "DOUB"})
    for (const Case& c : cases) {
      planetarygen::Vicar v;
      v.width = 9;
      v.height = 7;
      v.format = format;
      v.intfmt = c.intfmt;
      v.realfmt = c.realfmt;
      if (!c.host) v.host.clear();
      // Values of both signs and far from whole, which a wrong order makes noise of.
      v.edit = [](int64_t i, double s) { return (s - 200) * 1.37e-3 + (i % 2 ? 1e-6 : 0); };
      const std::string what = std::string(format) + " INTFMT=" + c.intfmt + " REALFMT=" + c.realfmt + (c.host ? " HOST" : "");
      openBytes("reals.vic", planetarygen::Make(v), 2);
      if (!c.said.empty()) {
        EXPECT_EQ(Npics, 0) << what;
        EXPECT_EQ(gAlerts, std::vector<std::string>{c.said}) << what;
        Closeallimagesquietly();
        continue;
      }
      ASSERT_EQ(Npics, 1) << what << ": " << first();
      EXPECT_TRUE(gAlerts.empty()) << what << ": " << first();
      auto sample = [&](int x, int r) { return v.edit(int64_t(r) * v.width + x, planetarygen::Sample(v.width, x, r)); };
      // The image is uncalibrated: the lowest sample grey level 254, the highest 1.
      const double lo = sample(0, 0), span = sample(v.width - 1, v.height - 1) - lo;
      for (int r = 0; r < v.height; ++r)
        for (int x = 0; x < v.width; ++x)
          ASSERT_NEAR(pixel(Info, x, r), 254 - (sample(x, r) - lo) / span * 253, 1.01) << what << " " << x << "," << r;
      Closeallimagesquietly();
    }
}

}  // namespace
