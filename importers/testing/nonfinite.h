// Reals that hold no finite value, put into the samples a generator writes:
// the cases every reader of 32- and 64-bit reals is tested on (an infinity
// of either sign, a real that is no number, a mix, the first and the last
// sample, a whole line, an image of nothing finite), and what the program
// must make of each: such samples black and counted, the others spread over
// the grey levels with their own extremes and depth, one caution that says
// what they are.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"

namespace nonfinite {

inline const double kInf = std::numeric_limits<double>::infinity();
inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
  std::string name;
  // The value of sample i (in the order the file stores them) of an image
  // of w x h samples, given the generator's own v.
  std::function<double(int64_t i, int32_t w, int32_t h, double v)> value;
  // What the caution says of the image's samples, after its quoted title.
  std::string said;
  bool nothingFinite = false;
};

inline std::vector<Case> Cases() {
  auto mid = [](int32_t w, int32_t h) { return int64_t(h / 2) * w + w / 2; };
  return {
      {"+inf", [=](int64_t i, int32_t w, int32_t h, double v) { return i == mid(w, h) ? kInf : v; }, " are infinite"},
      {"-inf", [=](int64_t i, int32_t w, int32_t h, double v) { return i == mid(w, h) ? -kInf : v; }, " are infinite"},
      {"NaN", [=](int64_t i, int32_t w, int32_t h, double v) { return i == mid(w, h) ? kNaN : v; }, " hold no value"},
      {"a mix",
       [=](int64_t i, int32_t w, int32_t h, double v) {
         const int64_t n = int64_t(w) * h;
         return i == 1 ? kInf : i == w + 2 ? kNaN : i == n - 3 || i == mid(w, h) ? -kInf : v;
       },
       " hold no value or are infinite"},
      {"+inf first", [](int64_t i, int32_t, int32_t, double v) { return i == 0 ? kInf : v; }, " are infinite"},
      {"-inf last",
       [](int64_t i, int32_t w, int32_t h, double v) { return i == int64_t(w) * h - 1 ? -kInf : v; }, " are infinite"},
      // A line of infinities was scanned: it is no line "not scanned".
      {"a line of +inf", [](int64_t i, int32_t w, int32_t, double v) { return i / w == 1 ? kInf : v; }, " are infinite"},
      {"nothing finite",
       [](int64_t i, int32_t, int32_t, double) { return i % 3 == 0 ? kInf : i % 3 == 1 ? -kInf : kNaN; },
       " is infinite or holds no value", true},
  };
}

// The samples of a w x h image the case takes away.
inline int64_t Gone(const Case& c, int32_t w, int32_t h) {
  int64_t n = 0;
  for (int64_t i = 0; i < int64_t(w) * h; ++i) n += !std::isfinite(c.value(i, w, h, 0.5));
  return n;
}

// The checks on image p, opened from a file whose image of w x h samples
// the case changed; si(i) is the calibrated value of sample i in SI units
// (from the generator's own value; where the reader counts heights from
// another zero, any zero), alerts the texts of the alerts the open showed.
// Every finite sample counts, wherever the reader shows it.
inline void Expectimage(const Case& c, PicInfo* p, int32_t w, int32_t h, const std::function<double(int64_t)>& si,
                        const std::vector<std::string>& alerts, const std::string& what) {
  using R = readertest::Readertest;
  ASSERT_NE(p, nullptr) << what;
  ASSERT_EQ(int64_t(p->ImageWidth) * p->ImageHeight, int64_t(w) * h) << what;
  const int64_t gone = Gone(c, w, h);
  EXPECT_EQ(p->Missingsamples, gone) << what;
  EXPECT_EQ(p->Missinglines, 0) << what << ": no line was left unscanned";
  int64_t black = 0;
  int lightest = 255, darkest = 0;
  std::vector<bool> levels(256, false);
  for (int y = 0; y < p->ImageHeight; ++y)
    for (int x = 0; x < p->ImageWidth; ++x) {
      const int v = R::pixel(p, x, y);
      if (v == kMissingpixel) {
        ++black;
      } else {
        lightest = std::min(lightest, v);
        darkest = std::max(darkest, v);
        levels[size_t(v)] = true;
      }
    }
  EXPECT_EQ(black, gone) << what;
  // The one caution, naming the image (and its file when the title is another).
  int cautions = 0;
  for (const std::string& a : alerts) {
    if (a.find("Such samples are shown black") == std::string::npos) continue;
    ++cautions;
    const std::string words = (c.nothingFinite ? "Every sample of \"" : "Some samples of \"") + p->Title.str() + "\"" + c.said;
    EXPECT_NE(a.find(words), std::string::npos) << what << ": " << a;
    EXPECT_EQ(a.find("not scanned"), std::string::npos) << what << ": " << a;
    EXPECT_EQ(a.find("(file \"\")"), std::string::npos) << what << ": the file is named: " << a;
  }
  EXPECT_EQ(cautions, 1) << what << ": " << ::testing::PrintToString(alerts);
  for (const std::string& a : alerts) EXPECT_EQ(a.find("differ by less than 32"), std::string::npos) << what << ": " << a;
  if (c.nothingFinite) return;
  // The finite samples take the whole grey range, from their own extremes.
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (int64_t i = 0; i < int64_t(w) * h; ++i)
    if (std::isfinite(c.value(i, w, h, 0.5))) {
      lo = std::min(lo, si(i));
      hi = std::max(hi, si(i));
    }
  EXPECT_EQ(lightest, 1) << what;
  EXPECT_EQ(darkest, 254) << what;
  // Samples that rise along the file each take a level of their own.
  const int64_t finite = int64_t(w) * h - gone;
  EXPECT_GE(std::count(levels.begin(), levels.end(), true), std::min<int64_t>(finite, 254) / 2) << what;
  if (p->DensityFunction == 10) return;  // no values: the grey levels are all there is
  EXPECT_NEAR(std::fabs(R::highestSI(p) - R::lowestSI(p)), hi - lo, 2e-3 * (hi - lo)) << what;
  // Get Info's depth: the span of the finite samples, in the image's unit.
  const std::string depth = Infodepth(p).str();
  const double shown = std::strtod(depth.c_str(), nullptr) * R::siFactor(p->ZUnit.str());
  EXPECT_NEAR(shown, hi - lo, 0.01 * (hi - lo)) << what << ": Depth " << depth;
}

}  // namespace nonfinite
