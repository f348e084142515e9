/*
 * Starts and stops the whole program around each process test and gives the tests short ways to
 * make an image, select in it, read its pixels and choose Undo through the menu dispatcher. A
 * selection goes to the current image, so image comes before select. answeralert has to be called
 * before the command that raises the alert, because it only queues a scripted answer.
 */
#include "process/testing/processfixture.h"

#include <algorithm>

#include "display/closing.h"
#include "base/keys.h"
#include "display/newwindow.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "display/testing/images.h"
#include "state/macro.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

void ProcessCommand::SetUp() {
  Startprogram();
  Resetmodifierkeys();
}

void ProcessCommand::TearDown() {
  Stopprogram();
  Resetmodifierkeys();
  Macro = false;
}

PicInfo* ProcessCommand::image(SInt16 w, SInt16 h, const std::vector<UInt8>& values, const char* title) {
  EXPECT_TRUE(Newpicwindow(title, w, h));
  setpixels(Info, values);
  return Info;
}

void ProcessCommand::select(SInt16 left, SInt16 top, SInt16 right, SInt16 bottom, SInt32 kind) {
  Killroi();
  // The sides arrive left first, while MakeRect takes top first.
  Info->RoiRect = MakeRect(top, left, bottom, right);
  Info->RoiType = kind;
  Makeregion();
  Info->RoiShowing = true;
}

std::vector<UInt8> ProcessCommand::pixels(const PicInfo* p) {
  std::vector<UInt8> v;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) v.push_back(UInt8(p->PixelBase[y * p->RowBytes + x]));
  return v;
}

// Rows lie RowBytes apart, whatever the width. Surplus values are ignored and missing ones become
// 0, so an empty vector blanks the image.
void ProcessCommand::setpixels(PicInfo* p, const std::vector<UInt8>& v) {
  size_t k = 0;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) p->PixelBase[y * p->RowBytes + x] = char(k < v.size() ? v[k++] : 0);
}

void ProcessCommand::undo() { Domenuitem(Editmenuh, Menu::Edit::Undo); }

void ProcessCommand::answeralert(SInt16 item, std::string& text) {
  text.clear();
  // Taken by the next call that waits for a person; until an alert is in
  // front (a closing dialog may still be), it waits for the next such call.
  static int tries = 0;
  // The verb runs after this function has returned, so the count is static and each call starts it
  // again. For the same reason text, captured by reference, must outlive the alert.
  tries = 0;
  RegisterScriptVerb("processalert", [item, &text](const ScriptVerbCall&) {
    // The floating windows lie in front of everything; the alert is the front of the rest.
    DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
    ScriptAction again;
    again.kind = ScriptAction::Verb;
    again.verb = "processalert";
    // With no alert in front the verb queues itself again, at most 49 times; the fiftieth look
    // goes on to the click, so the wait has an end.
    if ((!d || !d->isAlert) && ++tries < 50) {
      drive::Headless().queue(again);
      return std::string();
    }
    if (d) {
      Str255 t;
      GetDrawnItemText(d, CountDITL(d), t);
      text = t.str();
    }
    dialogdrive::ClickAlertItem(item);
    return std::string();
  });
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = "processalert";
  drive::Headless().queue(a);
}

// Noise averaged over 5 x 5 twice, stretched.
std::vector<UInt8> Texture(SInt32 w, SInt32 h, UInt32 seed) {
  std::vector<double> a(size_t(w) * size_t(h)), b(a.size());
  for (double& v : a) v = double((seed = seed * 1664525u + 1013904223u) >> 24);
  for (int pass = 0; pass < 2; ++pass) {
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        double s = 0;
        SInt32 n = 0;
        for (SInt32 j = -2; j <= 2; ++j)
          for (SInt32 i = -2; i <= 2; ++i)
            if (x + i >= 0 && x + i < w && y + j >= 0 && y + j < h) s += a[size_t((y + j) * w + x + i)], ++n;
        // Neighbours outside the image are left out, so a corner of a large image averages 9
        // values instead of 25.
        b[size_t(y * w + x)] = s / n;
      }
    a.swap(b);
  }
  double lo = 1e9, hi = -1e9;
  for (double v : a) lo = std::min(lo, v), hi = std::max(hi, v);
  std::vector<UInt8> out(a.size());
  // lo becomes 10 and hi 245; with lo 100 and hi 150 an average of 125 gives 127. hi must differ
  // from lo, so w or h has to exceed 3: up to 3 x 3, each window covers the whole image.
  for (size_t i = 0; i < a.size(); ++i) out[i] = UInt8(10 + (a[i] - lo) / (hi - lo) * 235);
  return out;
}
