#include "process/testing/processfixture.h"

#include "base/closing.h"
#include "base/keys.h"
#include "display/newwindow.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "display/testing/images.h"
#include "macro/macro.h"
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

void ProcessCommand::setpixels(PicInfo* p, const std::vector<UInt8>& v) {
  size_t k = 0;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) p->PixelBase[y * p->RowBytes + x] = char(k < v.size() ? v[k++] : 0);
}

void ProcessCommand::undo() { Domenuitem(Editmenuh, 1); }

void ProcessCommand::answeralert(SInt16 item, std::string& text) {
  text.clear();
  // Taken by the next call that waits for a person; until an alert is in
  // front (a closing dialog may still be), it waits for the next such call.
  static int tries = 0;
  tries = 0;
  RegisterScriptVerb("processalert", [item, &text](const ScriptVerbCall&) {
    // The floating windows lie in front of everything; the alert is the front of the rest.
    DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
    ScriptAction again;
    again.kind = ScriptAction::Verb;
    again.verb = "processalert";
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
