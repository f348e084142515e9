// The state the reader tests start from and what they look at: start-up's
// program with load-time compensation off (it levels the data), the
// channel choice "all", the session log kept in memory, the text of every
// alert answered, File > Open of a file of bytes, and the samples folder.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/testing/images.h"
#include "display/records.h"
#include "fileio/open/channels.h"
#include "fileio/testing/fixture.h"
#include "importers/headertext/readershared.h"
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

namespace readertest {

inline std::vector<std::string> gAlerts;

// Answers the next n alerts with OK, keeping the text each showed.
inline void Notealerts(int n) {
  RegisterScriptVerb("rtalert", [](const ScriptVerbCall&) {
    if (DialogPtr d = GetDialogFromWindow(FrontWindow())) {
      Str255 t;
      GetDrawnItemText(d, CountDITL(d), t);
      gAlerts.push_back(t.str());
    }
    dialogdrive::ClickAlertItem(1);
    return std::string();
  });
  for (int i = 0; i < n; ++i) {
    ScriptAction a;
    a.kind = ScriptAction::Verb;
    a.verb = "rtalert";
    drive::Headless().queue(a);
  }
}

class Readertest : public FileioTest {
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
    gAlerts.clear();
  }
  void TearDown() override {
    Saveslogtoarray = false;
    Slogindex = 0;
    MultiImage[0] = 1;
    drive::Headless().clear();
    FileioTest::TearDown();
  }
  // File > Open of a file of these bytes, answering n alerts.
  template <typename Bytes>
  void openBytes(const std::string& name, const Bytes& bytes, int alerts = 0) {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       std::streamsize(bytes.size()));
    openPath(Path(name), alerts);
  }
  void openPath(const std::string& path, int alerts = 0) {
    gAlerts.clear();
    if (alerts) Notealerts(alerts);
    AnswerNextFileDialog(path);
    Fileitem(2);
    drive::Headless().clear();
  }
  // A sample of the shared folder copied into the test's folder; empty when
  // there are no samples beside the source tree.
  std::string sample(const std::string& name) {
    const std::string from = std::string(ORVANE_SOURCE_DIR) + "/../shared/samples/" + name;
    if (!std::filesystem::exists(from)) return "";
    std::filesystem::copy_file(from, Path(name), std::filesystem::copy_options::overwrite_existing);
    return Path(name);
  }

 public:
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
  static bool alerted(const std::string& text) {
    for (const std::string& a : gAlerts)
      if (a == text) return true;
    return false;
  }
  static UInt8 pixel(const PicInfo* p, int x, int y) { return UInt8(p->PixelBase[SInt64(y) * p->RowBytes + x]); }
  // The calibrated span from the lowest grey level (254) to the highest (1).
  static double span(PicInfo* p) {
    Info = p;
    Generatevalues();
    return Cvalue[1] - Cvalue[254];
  }
  // The calibrated value of the pixel at (x, y), heights counted from the lowest.
  static double value(PicInfo* p, int x, int y) {
    Info = p;
    Generatevalues();
    return Cvalue[pixel(p, x, y)];
  }
};

}  // namespace readertest
