// The module's set-up dialogs: preparing a stack (8500) with its input
// sequence (8520), camera calibration (8530) and file-name suffixes (8540),
// and the analysis options (8510). Each edits the settings in place and
// gives them back on Cancel; the answer is the item that closed it.
#pragma once
#include "platform/types.h"
#include "polarisation/kestrasettings.h"

// 1 OK, 2 Cancel; also 2 when the raw stack or the output folder is unset.
SInt16 Kestraprepstackdialog();
SInt16 Kestraoptionsdialog();
SInt16 Inputsequencedialog();
SInt16 Cameracalibrationdialog();
SInt16 Kestrasuffixdialog();
// Items n to n + 3 of the current dialog from one table-file record.
void Showlutfilechoice(SInt16 n, const Lutfilerec& record);
// The text of the item just hit without one leading ".".
Str255 Readsuffixitem();
// The input sequence passes the checks of dialog 8520.
bool Inputsequenceok();
