// A check that ModalDialog makes before it answers an item: false keeps the
// dialog going (the program has refused an entry and said why).
#pragma once
#include "platform/dialogs/dialogs.h"

using DialogConfirmProcPtr = bool (*)(DialogPtr dialog, SInt16 item);

// Nil takes the check away; it goes with the dialog.
void SetDialogConfirmProc(DialogPtr d, DialogConfirmProcPtr proc);
DialogConfirmProcPtr GetDialogConfirmProc(DialogPtr d);
