// What the tests of the image analyses share: the program as start-up
// leaves it with the session log kept in memory, commands chosen through
// their menus, generated images, and looks at pixels, log lines and windows.
// The results table and its columns are cleared afterwards, so the next
// program starts with neither.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/keys.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "macro/testing/macrotest.h"
#include "display/testing/picmaking.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/menus/menus.h"
#include "shell/dispatch.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace analysistest {

inline std::string alertText() { return GetParamText(0).str(); }

// The command as chosen with the modifier flags a click would have latched;
// they are let go afterwards, as the next event would.
inline void choose(MenuHandle menu, SInt16 item) {
  Domenuitem(menu, item);
  Play();
  Resetmodifierkeys();
}

class Analysisfixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    if (!SessionLogInfo) Makesessionlog();
    Saveslogtoarray = true;
    Slogarrayblind = false;
    Slogindex = 0;
  }
  void TearDown() override {
    Saveslogtoarray = false;
    Slogindex = 0;
    Mcount = Mcount2 = 0;
    UnsavedResults = false;
    Measurements = kMeasurements;
    Stopprogram();
  }
  static inline const UInt32 kMeasurements = Measurements;
  template <typename F>
  static PicInfo* image(const char* title, SInt16 w, SInt16 h, F f) {
    return picmaking::Image(title, w, h, f);
  }
  static SInt32 px(const PicInfo* p, SInt32 x, SInt32 y) { return picmaking::Pixel(p, x, y); }
  static std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (SInt16 i = 1; i <= Slogindex; ++i) out.push_back(Slogarray[size_t(i)].str());
    return out;
  }
  static std::string logLine(const std::string& text) {
    for (const std::string& l : logLines())
      if (l.find(text) != std::string::npos) return l;
    return "";
  }
  static PicInfo* findImage(const std::string& title) {
    for (SInt32 i = 1; i <= Npics; ++i) {
      PicInfo* p = Getinfoforwin(Picwindow[i]);
      if (p && p->Title.str() == title) return p;
    }
    return nullptr;
  }
};

// The macro language's fixture for the analyses' procedures, the results
// cleared afterwards as above.
class Analysismacrotest : public MacroTest {
 protected:
  void TearDown() override {
    Mcount = Mcount2 = 0;
    UnsavedResults = false;
    Measurements = kMeasurements;
    MacroTest::TearDown();
  }
  static inline const UInt32 kMeasurements = Measurements;
};

}  // namespace analysistest
