// What the image windows need of the Paste Control window and of image arithmetic.
#pragma once
#include "display/picinfo.h"
#include "platform/dialogs/dialogs.h"

// The transfer mode of pasting (0 copy) and the Paste Control dialog (nil while closed).
inline SInt16 Pastetransfermode = 0;
inline DialogPtr Pastecondlog = nullptr;
inline SInt16 PasteConLeft = 0;
inline SInt16 PasteConTop = 0;

void Closepastecontrol();
void Showpastecontrol();
void Updatepastecondlog();
