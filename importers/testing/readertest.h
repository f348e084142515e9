// The one fixture of the instrument-reader tests: the state they start from
// and what they look at. Start-up's program with load-time compensation off
// (it levels the data, and the peer's readings are of the raw values), the
// channel choice "all", the session log kept in memory, the text of every
// alert answered, File > Open of a file of bytes or of a sample, and the
// samples folder. Readerdefaultstest starts from the built-in settings.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/testing/images.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "fileio/open/channels.h"
#include "fileio/testing/fixture.h"
#include "importers/headertext/readershared.h"
#include "importers/testing/samplesdir.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/windows/windows.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace readertest {

using ::Samplesdir;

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
    resetState();
  }
  // What every reader test starts from, past the fixture's own set-up.
  void resetState() {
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
    AutoStackSPM = false;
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
  // File > Open of a sample of ../shared/samples; false when it is absent.
  bool openSample(const std::string& name, int alerts = 0) {
    const std::string path = sample(name);
    if (path.empty()) return false;
    openPath(path, alerts);
    return true;
  }
  // A sample of the shared folder copied into the test's folder; empty when
  // there are no samples beside the source tree.
  std::string sample(const std::string& name) {
    const std::string dir = Samplesdir();
    if (dir.empty()) return "";
    const std::string from = dir + name;
    if (!std::filesystem::exists(from)) return "";
    std::filesystem::copy_file(from, Path(name), std::filesystem::copy_options::overwrite_existing);
    return Path(name);
  }

 public:
  static void Notealerts(int n) { readertest::Notealerts(n); }
  static std::vector<std::string>& alerts() { return gAlerts; }
  static void clearQueue() { drive::Headless().clear(); }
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
  static int logCount(const std::string& text) {
    int n = 0;
    for (SInt16 i = 1; i <= Slogindex; ++i)
      if (Slogarray[size_t(i)].str().find(text) != std::string::npos) ++n;
    return n;
  }
  // An alert answered since the last open showed a text holding this one.
  static bool alerted(const std::string& text) {
    for (const std::string& a : gAlerts)
      if (a.find(text) != std::string::npos) return true;
    return false;
  }
  // The window lies on the screen (readers make theirs off screen first).
  static bool onscreen(const PicInfo* p) {
    Rect r;
    if (!p->Wptr || GetWindowBounds(p->Wptr, kWindowContentRgn, &r) != noErr) return false;
    return r.left > -1000 && r.top > -1000;
  }
  // The lines of a text window, split at its returns.
  static std::vector<std::string> textlines(const Textinforec* t) {
    std::vector<std::string> out;
    if (!t || !t->hTE) return out;
    const TERec& te = **t->hTE;
    const std::string text(*te.hText, size_t(te.teLength));
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\r') {
        out.push_back(text.substr(start, i - start));
        start = i + 1;
      }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
  }
  static UInt8 pixel(const PicInfo* p, int x, int y) { return UInt8(p->PixelBase[SInt64(y) * p->RowBytes + x]); }
  // The pixel of a slice of a stack (of the image itself when it is none).
  static UInt8 pixel(const PicInfo* p, SInt32 slice, int x, int y) {
    const UInt8* b = p->StackInfo ? reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[slice])
                                  : reinterpret_cast<const UInt8*>(p->PixelBase);
    return b[SInt64(y) * p->RowBytes + x];
  }
  static SInt32 slices(const PicInfo* p) { return p->StackInfo ? p->StackInfo->nSlices : 1; }
  // The pixels of p, row after row.
  static std::vector<UInt8> pixels(const PicInfo* p) {
    std::vector<UInt8> v;
    for (int y = 0; y < p->ImageHeight; ++y)
      for (int x = 0; x < p->ImageWidth; ++x) v.push_back(pixel(p, x, y));
    return v;
  }
  // The pixels of every slice of p, slice after slice (those of the image
  // itself when it is no stack); none for an image without pixels.
  static std::vector<UInt8> slicepixels(const PicInfo* p) {
    std::vector<UInt8> v;
    if (!p->PixelBase || p->ImageWidth < 1 || p->ImageHeight < 1) return v;
    for (SInt32 k = p->StackInfo ? 1 : 0; k <= (p->StackInfo ? slices(p) : 0); ++k)
      for (int y = 0; y < p->ImageHeight; ++y)
        for (int x = 0; x < p->ImageWidth; ++x) v.push_back(pixel(p, k, x, y));
    return v;
  }
  // Those of every image window, in their order.
  static std::vector<std::vector<UInt8>> allpixels() {
    std::vector<std::vector<UInt8>> out;
    for (PicInfo* p : images()) out.push_back(pixels(p));
    return out;
  }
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
        {"mV", 1e-3},  {"V", 1},     {"fA", 1e-15},   {"pA", 1e-12}, {"nA", 1e-9}, {"\xB5" "A", 1e-6}, {"mA", 1e-3},
        {"A", 1},      {"fN", 1e-15}, {"pN", 1e-12},  {"nN", 1e-9},  {"\xB5" "N", 1e-6}, {"mN", 1e-3}, {"N", 1}};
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

// The same from the built-in settings: an earlier test of the program may
// have recorded preferences (a default colour table, a display map) that
// change the pixels a reader leaves; the preferences keep the template's
// table too.
class Readerdefaultstest : public Readertest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    Initnoinfo();
    Initnoinfoorvdefaults();
    Setdefaultsettings();
    Savesettings();
    Stopprogram();
    Startprogram();
    Readertest::resetState();
  }
};

}  // namespace readertest
