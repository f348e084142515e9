// Help tags of dialog items, installed each time a dialog is shown.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/types.h"

// Installs the tags of the dialog's items when the dialog id has tags;
// nothing for other ids.
void Setupdloghelptags(SInt16 dialogID, DialogPtr dialog);
