/*
 * Checks the reading of LUT text files at three levels: the value taken from one line, the parse
 * of a whole text into 256 levels, and the load of a file from disk into a record. The first two
 * work on strings in memory; the load test writes its files first and then looks at the record,
 * the alerts and the log. Its cases share one record and one log, so their order matters.
 */
#include "polarisation/luttables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "polarisation/kestralog.h"
#include "polarisation/testing/kestrafixture.h"

namespace {

// A table file: header lines, then one line per value (an index and a tab before it when asked).
std::string table(int headers, int count, bool indexed, SInt16 (*value)(int), const char* end = "\n") {
  std::string s;
  for (int k = 0; k < headers; ++k) s += "Header line " + std::to_string(k) + end;
  for (int k = 0; k < count; ++k) s += (indexed ? std::to_string(k) + "\t" : "") + std::to_string(value(k)) + end;
  return s;
}
SInt16 same(int k) { return SInt16(k); }
// Makes value and index differ, so that a parse which took the index column would show: entry 100
// must be 50.
SInt16 half(int k) { return SInt16(k / 2); }

TEST(Lutlines, TheSecondFieldWhenItIsALevel) {
  // 300 is no level, so the first field is taken instead. A lone 300 still comes back as it is;
  // the limiting to 0..255 happens in Parselut.
  EXPECT_EQ(Getlutlinevalue("12\t300"), 12);
  EXPECT_EQ(Getlutlinevalue("300"), 300);
  EXPECT_EQ(Getlutlinevalue("-5"), -5);
  EXPECT_EQ(Getlutlinevalue("7\t42\tcomment"), 42);
  EXPECT_EQ(Getlutlinevalue("7\t"), 0) << "an empty second field reads as 0, a level";
}

TEST(Lutparse, FormsOfTheFile) {
  SInt16 v[256];
  struct Case {
    std::string text;
    Lutparse::Status status;
    SInt16 at100;
  } cases[] = {
      {table(0, 256, false, same), Lutparse::Ok, 100},
      {table(2, 256, true, half), Lutparse::Ok, 50},
      {table(4, 256, false, same, "\r\n"), Lutparse::Ok, 100},  // CR LF is one line end
      {table(5, 256, false, same), Lutparse::Novalueline, 0},
      {table(1, 255, false, same), Lutparse::Short, 0},
      {table(0, 300, false, same), Lutparse::Ok, 100},  // later lines are not read
      {"", Lutparse::Novalueline, 0},
  };
  for (const Case& c : cases) {
    // No level is -1, so an entry still at -1 proves that a refused text wrote nothing there.
    std::fill(v, v + 256, SInt16(-1));
    const Lutparse r = Parselut(c.text, v);
    EXPECT_EQ(r.status, c.status) << c.text.substr(0, 40);
    if (c.status == Lutparse::Ok) EXPECT_EQ(v[100], c.at100);
    else EXPECT_EQ(v[100], -1) << "a refused file leaves the values";
  }
  std::string bad = table(0, 256, false, same);
  // The line ends on both sides keep the search from matching 100 or 110; the + 1 steps over the
  // first of them.
  bad.replace(bad.find("\n10\n") + 1, 2, "300");
  bad.replace(bad.find("\n20\n") + 1, 2, "-5");
  const Lutparse r = Parselut(bad, v);
  EXPECT_EQ(r.status, Lutparse::Ok);
  // Only the first bad entry is reported, though both are limited.
  EXPECT_EQ(r.firstBad, 10);
  EXPECT_EQ(r.firstBadValue, 300);
  EXPECT_EQ(v[10], 255);
  EXPECT_EQ(v[20], 0);
}

using Lutfiles = Kestratest;

TEST_F(Lutfiles, LoadingSaysWhatWentWrong) {
  Makenewlogwindow();
  Lutfilerec r;
  // One entry more than a file supplies, to show that a load stops at 255.
  for (int k = 0; k < 257; ++k) r.values[k] = 7;
  std::ofstream(Path("short.txt")) << table(0, 200, false, same);
  r.file = Spec("short.txt");
  Notealerts(1);
  Kestraalerts().clear();
  Loadlutfromfile(r);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.values[5], 7);
  ASSERT_EQ(Kestraalerts().size(), 1u);
  EXPECT_EQ(Kestraalerts()[0], "LUT file 'short.txt' holds 200 values; 256 are needed.");

  r.file = Spec("missing.txt");
  Notealerts(1);
  Loadlutfromfile(r);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(Kestraalerts().back(), "Error opening LUT file 'missing.txt'.");

  std::ofstream(Path("words.txt")) << table(5, 256, false, same);
  r.file = Spec("words.txt");
  Notealerts(1);
  Loadlutfromfile(r);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(Kestraalerts().back(), "Error loading LUT from file \"words.txt\".");

  std::ofstream(Path("good.txt")) << table(1, 256, true, half);
  r.file = Spec("good.txt");
  r.show = true;
  const size_t alerts = Kestraalerts().size();
  Loadlutfromfile(r);
  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(r.values[255], 127);
  EXPECT_EQ(r.values[256], 7) << "the last entry is not read";
  EXPECT_EQ(Kestraalerts().size(), alerts) << "no message";
  const std::string log = Textof(Kestraloginfo());
  // Searching on from this line keeps entries of the earlier loads from matching.
  const size_t load = log.find("Load LUT from file 'good.txt'");
  ASSERT_NE(load, std::string::npos);
  EXPECT_NE(log.find(" 255|", load), std::string::npos) << "the plot follows the load line";
  EXPECT_NE(log.find("LUT file \"words.txt\" error"), std::string::npos);
}

}  // namespace
