/*
 * Sets up and cleans away the surroundings of the polarisation tests, builds their image data and
 * plays the user's part in dialogs. Input is queued on the headless driver and takes effect only
 * when the program later consumes it, so helpers such as Queueprepare and Notealerts are called
 * before the action they answer. The remaining helpers build stacks or read back pixels, logs and
 * window text for comparison.
 */
#include "polarisation/testing/kestrafixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/stacks.h"
#include "fileio/testing/tiffgen.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "display/slicepixels.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

// HOME and XDG_DATA_HOME must be set. Whatever an earlier run left in the folder is deleted, and
// the marker stays on disk until the caller removes it.
std::filesystem::path Kestrarunfolder(const std::string& name, std::filesystem::path& marker) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  const std::filesystem::path dir = std::filesystem::path(std::getenv("HOME")) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  marker = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "orvane" / kKestraMarker;
  std::filesystem::create_directories(marker.parent_path());
  // Opening the stream creates the empty file, and the temporary closes it at the end of the
  // statement.
  std::ofstream(marker).flush();
  return dir;
}

void Queueprepare(const std::filesystem::path& raw, const SInt16 (&seq)[6], int rotations) {
  drive::Script("menu Kestra > Prepare KVP Stack...\n"
                "file " + raw.string() + "\n"
                "dialog click 7\n"
                "dialog click 12\n"
                "dialog click 15\n");
  // The six entries of seq go to dialog items 13 to 18, in order, before the rotation count is
  // typed and OK is clicked.
  for (SInt16 k = 0; k < 6; ++k) Pickpopup(SInt16(13 + k), seq[k]);
  drive::Script("dialog type 24 " + std::to_string(rotations) + "\n"
                "dialog click 1\n");
}

// The directory iterator promises no order, so with several logs the result suits searching for
// text rather than comparing the whole.
std::string Readlogs(const std::filesystem::path& dir) {
  std::string log;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.path().extension() == ".log") {
      std::ifstream f(e.path(), std::ios::binary);
      log += std::string(std::istreambuf_iterator<char>(f), {});
    }
  return log;
}

void Writegrainsraw(const std::filesystem::path& path, int side, bool tiltGrains) {
  constexpr int kRotations = 19;
  tiffgen::Plain raw;
  raw.width = raw.height = side;
  // 24 slices: 0 to 2 are the references, 3 to 21 the rotations, 22 and 23 the tilts.
  raw.slices = 3 + kRotations + 2;
  for (int k = 0; k < raw.slices; ++k)
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const int g = Grainof(side, x, y);
        double v = 100;
        if (k == 0) v = 60 + 40 * g;  // CP: the grains' grey levels
        else if (k == 1) v = 0;       // NP
        else if (k == 2) v = 200;     // flat field
        else if (k < 3 + kRotations) {
          const double theta = 10.0 * (k - 3), tmin = kGrainazimuth[g] + 45;
          // Brightness swings between 70, at the grain's azimuth plus 45 degrees, and 170, a
          // quarter turn away. Grain 0 (azimuth 12) at theta 0 gives 120 - 50 * cos(-114), about
          // 140, stored as 115.
          v = 120 - 50 * std::cos(2 * (theta - tmin) * M_PI / 180);
        } else if (k == 3 + kRotations && tiltGrains) {
          v = 100 + 10 * g;
        }
        // The file holds brightness; the program stores 255 - it (0 white).
        raw.pixels.push_back(UInt8(255 - std::lround(v)));
      }
  tiffgen::Save(path.string(), tiffgen::Make(raw));
}

void Kestratest::SetUp() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A fatal assertion leaves SetUp at once, before a path is built from the null pointer.
  ASSERT_NE(data, nullptr) << "run through ctest, which gives the test a home";
  marker_ = std::filesystem::path(data) / "orvane" / kKestraMarker;
  std::filesystem::create_directories(marker_.parent_path());
  std::ofstream(marker_).flush();
  const char* tmp = std::getenv("TMPDIR");
  // The folder bears the running test's name, so tests with different names do not delete each
  // other's files.
  dir_ = std::filesystem::path(tmp ? tmp : "/tmp") /
         ("kestra-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  // Started last, so that the marker is already there when the program comes up.
  Startprogram();
}

void Kestratest::TearDown() {
  // Input the test left unused is dropped first, so that it cannot act during the shutdown.
  drive::Headless().clear();
  Setdefaultsettings();
  Savesettings();
  Stopprogram();
  // With an error code the removals report failure instead of throwing, so a missing file does not
  // fail the test.
  std::error_code ec;
  std::filesystem::remove(marker_, ec);
  std::filesystem::remove_all(dir_, ec);
}

FSSpec Kestratest::Spec(const std::string& name) const {
  FSSpec s;
  const OSErr e = FSSpecFromPath(Path(name), &s);
  // A file that does not exist yet is accepted, since tests also need specs for files they are
  // about to save.
  EXPECT_TRUE(e == noErr || e == fnfErr);
  return s;
}

void Pickpopup(SInt16 item, SInt16 menuitem) {
  static int count = 0;
  // The number makes each verb's name unique; a shared name could not keep a separate item and
  // menuitem for each queued choice.
  const std::string verb = "kestrapopup" + std::to_string(++count);
  RegisterScriptVerb(verb, [item, menuitem](const ScriptVerbCall&) -> std::string {
    // The dialog is looked up when the verb plays, because it need not be open yet when the choice
    // is queued.
    DialogPtr d = dlg::FrontDialog();
    if (!d) return "no dialog";
    Point from = dlg::ItemCentreGlobal(d, item);
    const SInt16 current = std::max<SInt16>(1, Getpopupmenuitem(d, item));
    // The drag is measured from the current item, taken to lie over the control: from item 2 to
    // item 5 it goes three item heights down.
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
    // The converted window already supplies slice 1, so slices are added only from the second on.
    // Each entry of slices must hold at least w * h bytes.
    if (k > 0) { EXPECT_TRUE(Addslice(false)); }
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
    // A missing row is left out, so the result is then shorter than width times height.
    if (row) out.insert(out.end(), row, row + p->ImageWidth);
  }
  return out;
}

std::string Textof(const Textinforec* t) {
  if (!t || !t->hTE || !*t->hTE) return "";
  const TERec& te = **t->hTE;
  if (!te.hText || !*te.hText) return "";
  // The length comes from teLength, as TextEdit text has no terminating zero.
  return std::string(*te.hText, size_t(te.teLength));
}

std::vector<std::string>& Kestraalerts() {
  // The list lives as long as the process and is not emptied here; a caller that wants only its
  // own alerts clears it through the reference.
  static std::vector<std::string> alerts;
  return alerts;
}

void Notealerts(int n) {
  RegisterScriptVerb("kestraalert", [](const ScriptVerbCall&) {
    if (DialogPtr d = GetDialogFromWindow(FrontWindow())) {
      Str255 t;
      // The text is taken from the dialog's last item, and before the click, which dismisses the
      // alert.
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
