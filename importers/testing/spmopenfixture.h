// The fixture of the instrument-reader tests: File > Open of a file written
// into the test's folder, from the program's normal state with load-time
// compensation off (it levels the data, and the tests read raw heights),
// alerts answered and their texts kept, the session log kept in memory.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "fileio/open/channels.h"
#include "fileio/testing/fixture.h"
#include "measure/calibration.h"
#include "measure/compensation.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/windows/windows.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

class SpmOpenTest : public FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    MultiImage[0] = 1;
    MultiFails = 0;
    AutoStackSPM = false;
    XYtiltCompensation = QuadraticBgndSub = Point3comp = LineByLineFit = false;
    if (!SessionLogInfo) Makesessionlog();
    Saveslogtoarray = true;
    Slogarrayblind = false;
    Slogindex = 0;
    alerts().clear();
  }
  void TearDown() override {
    Saveslogtoarray = false;
    Slogindex = 0;
    MultiImage[0] = 1;
    FileioTest::TearDown();
  }
  static std::vector<std::string>& alerts() {
    static std::vector<std::string> a;
    return a;
  }
  // The next n alerts are answered with OK; their texts go to alerts().
  static void Notealerts(int n) {
    RegisterScriptVerb("spmalert", [](const ScriptVerbCall&) {
      if (DialogPtr d = GetDialogFromWindow(FrontWindow())) {
        Str255 t;
        GetDrawnItemText(d, CountDITL(d), t);
        alerts().push_back(t.str());
      }
      dialogdrive::ClickAlertItem(1);
      return std::string();
    });
    for (int i = 0; i < n; ++i) {
      ScriptAction a;
      a.kind = ScriptAction::Verb;
      a.verb = "spmalert";
      drive::Headless().queue(a);
    }
  }
  static bool alerted(const std::string& text) {
    for (const std::string& a : alerts())
      if (a.find(text) != std::string::npos) return true;
    return false;
  }
  // File > Open of bytes saved under name.
  void openBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
  }
  // File > Open of a sample of ../shared/samples; false when it is absent.
  bool openSample(const std::string& name) {
    const std::string path = std::string(ORVANE_SOURCE_DIR) + "/../shared/samples/" + name;
    if (!std::filesystem::exists(path)) return false;
    std::filesystem::copy_file(path, Path(name));
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
    return true;
  }
  static std::vector<PicInfo*> images() {
    std::vector<PicInfo*> out;
    for (SInt16 i = 1; i <= Npics; ++i) out.push_back(Getinfoforwin(Picwindow[i]));
    return out;
  }
  static bool logHas(const std::string& text) {
    for (SInt16 i = 1; i <= Slogindex; ++i)
      if (Slogarray[size_t(i)].str().find(text) != std::string::npos) return true;
    return false;
  }
  static int pixel(const PicInfo* p, int x, int y) { return UInt8(p->PixelBase[SInt64(y) * p->RowBytes + x]); }
  // The calibrated values of the darkest and lightest grey levels of p: the
  // highest and lowest sample.
  static double highest(PicInfo* p) {
    Info = p;
    Generatevalues();
    return Cvalue[1];
  }
  static double lowest(PicInfo* p) {
    Info = p;
    Generatevalues();
    return Cvalue[254];
  }
  // The open chooses a convenient unit (pm for small heights, mV for small
  // voltages): values in SI units, and the SI unit of a unit.
  static double siFactor(const std::string& u) {
    static const std::pair<const char*, double> k[] = {
        {"pm", 1e-12}, {"nm", 1e-9}, {"\xB5m", 1e-6}, {"mm", 1e-3}, {"\x81", 1e-10}, {"m", 1},
        {"mV", 1e-3},  {"V", 1},     {"pA", 1e-12},   {"nA", 1e-9}, {"\xB5" "A", 1e-6}, {"A", 1}};
    for (const auto& [name, f] : k)
      if (u == name) return f;
    return 1;
  }
  static std::string siUnit(const std::string& u) {
    if (siFactor(u) == 1) return u;
    if (u == "\x81") return "m";
    return std::string(1, u.back());
  }
  static double lowestSI(PicInfo* p) { return lowest(p) * siFactor(p->ZUnit.str()); }
  static double highestSI(PicInfo* p) { return highest(p) * siFactor(p->ZUnit.str()); }
};
