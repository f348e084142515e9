/*
 * Turns test requests into script verbs on the headless driver's queue, and records what a dialog
 * shows through a "peek" verb. The requests return nothing to the caller; a Peek object gathers
 * its results in seen when the script reaches that verb.
 */
#include "platform/dialogs/testing/dialog_driver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/quickdraw/quickdraw.h"

namespace dialogdrive {

namespace {

void queueVerb(const char* verb, std::vector<std::string> args) {
  // The verbs are set up before an action that names one is queued.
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

namespace {

// The lines the text takes, wrapped at its blanks as the item draws it,
// against the lines of the dialog's font the item holds.
bool textfits(DialogPtr d, SInt16 item, const std::string& text) {
  SInt16 type = 0;
  Handle h = nullptr;
  Rect box{};
  GetDialogItem(d, item, &type, &h, &box);
  GrafPtr before = nullptr;
  GetPort(&before);
  // Font height and string widths are measured in the current port, so the dialog's port is set
  // for the loop and the former one put back after it.
  SetPort(GetDialogPort(d));
  FontInfo fi{};
  GetFontInfo(&fi);
  const SInt32 room = box.right - box.left, lineheight = fi.ascent + fi.descent + fi.leading;
  SInt32 lines = 1;
  std::string line;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && StringWidth(Str255(longer)) > room) {
      ++lines;
      line = word;
    } else {
      line = longer;
    }
    // A word wider than the item cannot be wrapped, so the count is set high enough to fail the
    // height test for items of ordinary size.
    if (StringWidth(Str255(word)) > room) lines = 99;
    at = end + 1;
  }
  SetPort(before);
  return lineheight > 0 && lines * lineheight <= box.bottom - box.top;
}

}  // namespace

Peek::Peek(std::vector<SInt16> items) {
  // The callback keeps this, so the object must outlive the registration; the destructor ends it.
  // A peek without a front dialog adds nothing to seen.
  RegisterScriptVerb("peek", [this, items](const ScriptVerbCall&) -> std::string {
    DialogPtr d = GetDialogFromWindow(FrontWindow());
    if (!d) return "no dialog";
    Seen s;
    for (SInt16 item : items) {
      Str255 t;
      GetDrawnItemText(d, item, t);
      s.texts.push_back(t.str());
      s.fit = s.fit && textfits(d, item, t.str());
    }
    ControlHandle ok = nullptr;
    // A highlight value of 255 marks an inactive control.
    s.ok = GetDialogItemAsControl(d, 1, &ok) == noErr && ok && (**ok).contrlHilite != 255;
    seen.push_back(s);
    return "";
  });
}

Peek::~Peek() { UnregisterScriptVerb("peek"); }

}  // namespace dialogdrive
