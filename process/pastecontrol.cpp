#include "process/pastecontrol.h"

#include "base/keys.h"
#include "display/clipboard.h"
#include "display/paste.h"
#include "display/selection.h"
#include "display/undo.h"

namespace {
bool pasteControlWasOpen = false;
}  // namespace

void Closepastecontrol() {
  if (!Pastecondlog) return;
  Rect r;
  GetWindowBounds(GetDialogWindow(Pastecondlog), kWindowContentRgn, &r);
  PasteConLeft = r.left;
  PasteConTop = r.top;
  HideWindow(GetDialogWindow(Pastecondlog));
  pasteControlWasOpen = true;
}

void Showpastecontrol() {
  if (!Pastecondlog || !pasteControlWasOpen) return;
  MoveWindow(GetDialogWindow(Pastecondlog), PasteConLeft, PasteConTop, false);
  ShowWindow(GetDialogWindow(Pastecondlog));
  pasteControlWasOpen = false;
}

void Updatepastecondlog() {
  if (!Pastecondlog) return;
  ControlHandle c = nullptr;
  GetDialogItemAsControl(Pastecondlog, 2, &c);
  if (!c) return;
  if (OpPending && Currentop == 4) ActivateControl(c);
  else DeactivateControl(c);
}
