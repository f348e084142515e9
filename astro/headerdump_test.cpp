#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "astro/sidereal.h"
#include "base/messages.h"

#include "base/prompts.h"
#include "importers/testing/fitsgen.h"
#include "importers/testing/planetarygen.h"
#include "importers/testing/readertest.h"
#include "importers/testing/sbiggen.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

class Headerdump : public readertest::Readertest {
 protected:
  // SPM > Parameters > Dump All Parameters, and the lines of the window it made.
  static std::vector<std::string> dumpLines() {
    const Textinforec* before = TextInfo;
    Updateallmenus();
    Domenuitem(Spmparamsh, 2);
    if (!TextInfo || TextInfo == before) return {};
    return textlines(TextInfo);
  }
};

// A header of 40 cards in two blocks: its file name, an empty line, the 40
// cards, and the sizes of the cards and of the header.
TEST_F(Headerdump, AFitsHeaderIsListedCardByCard) {
  fitsgen::File f;
  f.padCards = 34;  // 5 + 34 cards and END: 40 lines
  openBytes("m13.fits", fitsgen::Make(f));
  ASSERT_EQ(Npics, 1);
  const SInt16 font = CurrentFontID, size = CurrentSize;
  const std::vector<std::string> lines = dumpLines();
  ASSERT_EQ(lines.size(), 2u + 40 + 1 + 2 + 1) << (lines.empty() ? "" : lines.back());
  EXPECT_EQ(lines[0], "m13.fits");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2].substr(0, 30), "SIMPLE  =                    T");
  EXPECT_EQ(lines[41].substr(0, 3), "END");
  EXPECT_EQ(lines[42], "");
  EXPECT_EQ(lines[43], "End of params :  3200 bytes");
  EXPECT_EQ(lines[44], "End of header :  5760 bytes");
  EXPECT_EQ(lines[45], "");
  EXPECT_EQ(CurrentFontID, font) << "the font in force before comes back";
  EXPECT_EQ(CurrentSize, size);
  EXPECT_EQ(Str255(TextInfo->Title).str(), "m13.fits parameters");
}

TEST_F(Headerdump, SbigAndVicarHeadersAreListedToo) {
  sbiggen::File s;
  s.lines = {"Note = " + std::string(120, 'n'), "Date = " + std::string(120, 'd'), "Time = 01:02:03"};
  openBytes("m51.st7", sbiggen::Make(s));
  ASSERT_EQ(Npics, 1);
  std::vector<std::string> lines = dumpLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "m51.st7");
  EXPECT_EQ(lines[2], "ST-7 Image");
  // The first five lines with their returns pass 255 characters: what goes
  // beyond is cut, and the next five follow on.
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[6], "Date = " + std::string(88, 'd') + "Time = 01:02:03");
  EXPECT_EQ(lines[lines.size() - 2].rfind("End of params : ", 0), 0u) << lines[lines.size() - 2];
  Closeallimagesquietly();

  planetarygen::Vicar v;
  openBytes("io.vic", planetarygen::Make(v));
  ASSERT_EQ(Npics, 1);
  lines = dumpLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[2], "LBLSIZE=1024");
  EXPECT_EQ(lines[3], "FORMAT='HALF'");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TASK='MY TASK'"), lines.end());
  EXPECT_EQ(lines[lines.size() - 3], "Param lines :    18 lines");  // N3, NB and HOST among them
  EXPECT_EQ(lines[lines.size() - 2], "Header size :  1024 bytes");
}

// After a header is listed the Info window gives the time at Greenwich and
// the sidereal times there and at the machine's longitude (its time zone's
// meridian); the sidereal time is held against the textbook expression
// (GMST = 18.697374558 + 24.06570982441908 D hours) evaluated by numpy.
TEST_F(Headerdump, TheListingShowsGreenwichAndSiderealTimes) {
  const char* oldTz = std::getenv("TZ");
  const std::string keptTz = oldTz ? oldTz : "";
  setenv("TZ", "IST-5:30", 1);  // 5 h 30 min east: 82.5 degrees
  tzset();
  fitsgen::File f;
  openBytes("m31.fits", fitsgen::Make(f));
  ASSERT_EQ(Npics, 1);
  const std::time_t now = std::time(nullptr);
  ASSERT_FALSE(dumpLines().empty());
  const std::string shown = Messagestr.str();
  if (oldTz) setenv("TZ", keptTz.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  int gh, gm, gs, sh, sm, ss, lh, lm, ls;
  ASSERT_EQ(std::sscanf(shown.c_str(), "GMT = %d:%d:%d\rGST = %d:%d:%d\rLST = %d:%d:%d", &gh, &gm, &gs, &sh, &sm, &ss,
                        &lh, &lm, &ls),
            9)
      << shown;
  // Greenwich time: the clock's, within the seconds the listing took.
  const long utc = long(now % 86400), gmt = gh * 3600L + gm * 60L + gs;
  EXPECT_LE(std::labs(((gmt - utc) % 86400 + 86400 + 43200) % 86400 - 43200), 3L) << shown;
  // The second opinion, for the moment shown.
  const std::string cmd = "/usr/bin/python3 -c \"import numpy as np; d = np.float64(" + std::to_string(long(now)) +
                          ") / 86400.0 + 2440587.5 - 2451545.0; print(repr(float(np.mod(18.697374558 + "
                          "24.06570982441908 * d, 24.0))))\"";
  FILE* py = popen(cmd.c_str(), "r");
  ASSERT_NE(py, nullptr);
  double want = -1;
  const int got = std::fscanf(py, "%lf", &want);
  const int rc = pclose(py);
  ASSERT_TRUE(got == 1 && rc == 0) << "python3 with numpy is needed: " << cmd;
  auto apart = [](double a, double b) {  // seconds between two times of day in hours
    double d = std::fmod(std::fabs(a - b) * 3600.0, 86400.0);
    return std::min(d, 86400.0 - d);
  };
  const double gst = sh + sm / 60.0 + ss / 3600.0, lst = lh + lm / 60.0 + ls / 3600.0;
  EXPECT_LT(apart(gst, want), 4.0) << shown << " against " << want;
  EXPECT_LT(apart(lst, gst + 5.5), 1.5) << shown;
  // The expression itself at the epoch: 18h 41m 50.5s at 2000 January 1, 12 h UT.
  EXPECT_NEAR(Greenwichsiderealhours(2451545.0), 18.697374558, 1e-6);
}

}  // namespace
