// What the tests of the instrument readers share: the program as start-up
// leaves it with load-time compensation off (it levels the data, and the
// peer's readings are of the raw values) from the built-in settings, File > Open of bytes written to
// the test's folder, the alerts answered with OK and kept, the session log
// kept in its array, and looks at the images and text windows made.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/open/channels.h"
#include "fileio/testing/fixture.h"
#include "measure/compensation.h"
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

inline std::vector<std::string>& Readeralerts() {
  static std::vector<std::string> a;
  return a;
}

class Readertest : public FileioTest {
 public:
  void SetUp() override {
    FileioTest::SetUp();
    // The program as it starts with the built-in settings: an earlier test
    // of this program may have recorded preferences (a default colour
    // table, a display map) that change the pixels a reader leaves.
    // The preferences keep the template's table too.
    Initnoinfo();
    Initnoinfoorvdefaults();
    Setdefaultsettings();
    Savesettings();
    Stopprogram();
    Startprogram();
    MultiImage[0] = 1;
    MultiFails = 0;
    AutoStackSPM = false;
    XYtiltCompensation = QuadraticBgndSub = Point3comp = LineByLineFit = false;
    if (!SessionLogInfo) Makesessionlog();
    Saveslogtoarray = true;
    Slogarrayblind = false;
    Slogindex = 0;
    Readeralerts().clear();
  }
  void TearDown() override {
    Clearqueue();
    Saveslogtoarray = false;
    Slogindex = 0;
    MultiImage[0] = 1;
    AutoStackSPM = false;
    FileioTest::TearDown();
  }
  // File > Open of these bytes under that name.
  void openBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
  }
  // Answers the next n alerts with OK, keeping the text of each.
  static void Notealerts(int n) {
    RegisterScriptVerb("readeralert", [](const ScriptVerbCall&) {
      if (DialogPtr d = GetDialogFromWindow(FrontWindow())) {
        Str255 t;
        GetDrawnItemText(d, CountDITL(d), t);
        Readeralerts().push_back(t.str());
      }
      dialogdrive::ClickAlertItem(1);
      return std::string();
    });
    for (int i = 0; i < n; ++i) {
      ScriptAction a;
      a.kind = ScriptAction::Verb;
      a.verb = "readeralert";
      drive::Headless().queue(a);
    }
  }
  static const std::vector<std::string>& Alerts() { return Readeralerts(); }
  static void Clearalerts() { Readeralerts().clear(); }
  static void Clearqueue() { drive::Headless().clear(); }
  static std::vector<PicInfo*> Images() {
    std::vector<PicInfo*> out;
    for (SInt16 i = 1; i <= Npics; ++i) out.push_back(Getinfoforwin(Picwindow[i]));
    return out;
  }
  static bool LogHas(const std::string& text) {
    for (SInt16 i = 1; i <= Slogindex; ++i)
      if (Slogarray[size_t(i)].str().find(text) != std::string::npos) return true;
    return false;
  }
  static int LogCount(const std::string& text) {
    int n = 0;
    for (SInt16 i = 1; i <= Slogindex; ++i)
      if (Slogarray[size_t(i)].str().find(text) != std::string::npos) ++n;
    return n;
  }
  static UInt8 Pixel(const PicInfo* p, int x, int y) { return UInt8(p->PixelBase[SInt64(y) * p->RowBytes + x]); }
  // The window lies on the screen (readers make theirs off screen first).
  static bool Onscreen(const PicInfo* p) {
    Rect r;
    if (!p->Wptr || GetWindowBounds(p->Wptr, kWindowContentRgn, &r) != noErr) return false;
    return r.left > -1000 && r.top > -1000;
  }
  // The lines of a text window, split at its returns.
  static std::vector<std::string> Textlines(const Textinforec* t) {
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
  // A real file of ../shared/samples beside the source tree; empty when absent.
  static std::string Samplepath(const std::string& name) {
    const std::string path = std::string(ORVANE_SOURCE_DIR) + "/../shared/samples/" + name;
    return std::filesystem::exists(path) ? path : std::string();
  }
};
