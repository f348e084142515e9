#include "platform/dialogs/testing/dialog_driver.h"

#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"

namespace dialogdrive {

namespace {

void queueVerb(const char* verb, std::vector<std::string> args) {
  dlg::EnsureScriptVerbs();
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = verb;
  a.args = std::move(args);
  drive::Headless().queue(a);
}

}  // namespace

void ClickItem(SInt16 item) { queueVerb("dialog", {"click", std::to_string(item)}); }

void TypeInItem(SInt16 item, std::string_view utf8) {
  queueVerb("dialog", {"type", std::to_string(item), std::string(utf8)});
}

void PressKey(std::string_view name) { queueVerb("dialog", {"key", std::string(name)}); }

void ClickAlertItem(SInt16 item) { queueVerb("alert", {"click", std::to_string(item)}); }

Peek::Peek(std::vector<SInt16> items) {
  RegisterScriptVerb("peek", [this, items](const ScriptVerbCall&) -> std::string {
    DialogPtr d = GetDialogFromWindow(FrontWindow());
    if (!d) return "no dialog";
    Seen s;
    for (SInt16 item : items) {
      Str255 t;
      GetDrawnItemText(d, item, t);
      s.texts.push_back(t.str());
    }
    ControlHandle ok = nullptr;
    s.ok = GetDialogItemAsControl(d, 1, &ok) == noErr && ok && (**ok).contrlHilite != 255;
    seen.push_back(s);
    return "";
  });
}

Peek::~Peek() { UnregisterScriptVerb("peek"); }

}  // namespace dialogdrive
