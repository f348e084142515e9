#include "polarisation/testing/kestrafixture.h"

#include <fstream>

#include "base/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/stacks.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "polarisation/slicepixels.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

void Kestratest::SetUp() {
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data, nullptr) << "run through ctest, which gives the test a home";
  marker_ = std::filesystem::path(data) / "orvane" / kKestraMarker;
  std::filesystem::create_directories(marker_.parent_path());
  std::ofstream(marker_).flush();
  const char* tmp = std::getenv("TMPDIR");
  dir_ = std::filesystem::path(tmp ? tmp : "/tmp") /
         ("kestra-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  Startprogram();
}

void Kestratest::TearDown() {
  drive::Headless().clear();
  Setdefaultsettings();
  Savesettings();
  Stopprogram();
  std::error_code ec;
  std::filesystem::remove(marker_, ec);
  std::filesystem::remove_all(dir_, ec);
}

FSSpec Kestratest::Spec(const std::string& name) const {
  FSSpec s;
  const OSErr e = FSSpecFromPath(Path(name), &s);
  EXPECT_TRUE(e == noErr || e == fnfErr);
  return s;
}

void Pickpopup(SInt16 item, SInt16 menuitem) {
  static int count = 0;
  const std::string verb = "kestrapopup" + std::to_string(++count);
  RegisterScriptVerb(verb, [item, menuitem](const ScriptVerbCall&) -> std::string {
    DialogPtr d = dlg::FrontDialog();
    if (!d) return "no dialog";
    Point from = dlg::ItemCentreGlobal(d, item);
    const SInt16 current = std::max<SInt16>(1, Getpopupmenuitem(d, item));
    const Point to = MakePoint(SInt16(from.v + (menuitem - current) * menus::ItemHeight()), from.h);
    std::vector<ScriptAction> actions;
    AppendDrag(actions, from, to, 4, 0);
    drive::Headless().queue(actions);
    return "";
  });
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = verb;
  drive::Headless().queue(a);
}

PicInfo* Makestackof(SInt32 w, SInt32 h, const std::vector<std::vector<UInt8>>& slices, const char* title) {
  EXPECT_TRUE(Newpicwindow(title, SInt16(w), SInt16(h)));
  EXPECT_TRUE(Makestackfromwindow());
  PicInfo* p = Info;
  for (size_t k = 0; k < slices.size(); ++k) {
    if (k > 0) EXPECT_TRUE(Addslice(false));
    for (SInt32 y = 0; y < h; ++y) {
      UInt8* row = Slicerow(p, SInt32(k + 1), y);
      for (SInt32 x = 0; x < w; ++x) row[x] = slices[k][size_t(y * w + x)];
    }
  }
  Resettosliceblind(1);
  return p;
}

std::vector<UInt8> Slicebytes(const PicInfo* p, SInt32 n) {
  std::vector<UInt8> out;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    const UInt8* row = Slicerow(p, n, y);
    if (row) out.insert(out.end(), row, row + p->ImageWidth);
  }
  return out;
}

std::string Textof(const Textinforec* t) {
  if (!t || !t->hTE || !*t->hTE) return "";
  const TERec& te = **t->hTE;
  if (!te.hText || !*te.hText) return "";
  return std::string(*te.hText, size_t(te.teLength));
}

std::vector<std::string>& Kestraalerts() {
  static std::vector<std::string> alerts;
  return alerts;
}

void Notealerts(int n) {
  RegisterScriptVerb("kestraalert", [](const ScriptVerbCall&) {
    if (DialogPtr d = GetDialogFromWindow(FrontWindow())) {
      Str255 t;
      GetDrawnItemText(d, CountDITL(d), t);
      Kestraalerts().push_back(t.str());
    }
    dialogdrive::ClickAlertItem(1);
    return std::string();
  });
  for (int i = 0; i < n; ++i) {
    ScriptAction a;
    a.kind = ScriptAction::Verb;
    a.verb = "kestraalert";
    drive::Headless().queue(a);
  }
}
