// Pending editing operations on the selection and pasting.
#pragma once
#include "display/picinfo.h"

inline bool Pastedefaultiscopy = true;
inline bool LivePasteMode = false;
inline SInt16 Bordersize = 3;
inline SInt32 Borderpixels = 50;

// Operation codes of Currentop.
enum : SInt16 { kOpInvert = 0, kOpFill = 1, kOpDraw = 2, kOpErase = 3, kOpPaste = 4 };

void Setupoperation(SInt16 op);
void Dooperation(SInt16 op);
void Dopaste();
void Pastepicture();
void Paste();
void Pastecolor();
SInt16 Getpseudocolorindex();
void Pastetext();
// Captures one frame; false (with a message) when no frame grabber is present.
bool Grabliveframe();
void Addborder();
SInt16 Askbordersize();
// The size Add Border makes for a width and height by Bordersize.
void Bordersizefor(SInt16 choice, SInt32 pixels, SInt32 w, SInt32 h, SInt32& nw, SInt32& nh);
