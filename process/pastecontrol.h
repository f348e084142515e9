// The Paste Control window: how a pending paste is combined with the image
// under it, by a transfer mode that the paste draws with or by arithmetic
// done at once; live paste and the two paste options.
#pragma once
#include <functional>

#include "display/picinfo.h"
#include "platform/dialogs/dialogs.h"
#include "process/neighbourhood.h"  // Pixelplane

// The transfer mode the paste draws with (a CopyBits mode: 0 copy, 7 AND,
// 1 OR, 2 XOR, 36 transparent, 32 blend).
inline SInt16 Pastetransfermode = 0;
// The window (window kind 96) and its dialog, nil while closed.
inline DialogPtr Pastecondlog = nullptr;
inline WindowPtr Pasteconwin = nullptr;
inline SInt16 PasteConLeft = 0;
inline SInt16 PasteConTop = 0;
// Paste arithmetic rescales its results onto 0..255.
inline bool ScaleArithmetic = false;

constexpr SInt16 kPasteControlKind = 96;
// Paste arithmetic operations (held in Currentop while they run).
enum : SInt16 { kPasteAdd = 5, kPasteSubtract = 6, kPasteMultiply = 7, kPasteDivide = 8 };

void Showpastecontrol();
void Closepastecontrol();
void Bringpastecontofront();
// Items 1 to 9 answer only while a paste is pending.
void Updatepastecondlog();
// A click in the window, in global coordinates.
void Domousedowninpastecontrol(Point where);
// Modes 1 copy, 2 AND, 3 OR, 4 XOR, 5 transparent, 6 blend.
void Setpastemode(SInt32 mode);
// The Paste Control pop-up's item of paste mode 1 to 6 (0 for none).
SInt16 Pastemodeitem(SInt32 mode);
// The pending paste combined with the image under it by Currentop (5 to 8).
void Dopastemath();

// The transfer mode of a paste mode (1..6), and back (0 for none).
SInt16 Transfermodeof(SInt32 mode);
SInt32 Pastemodeof(SInt16 transfermode);
// Image pixels q combined with pasted pixels p (two planes of one size) by
// op 5 to 8, rescaled onto 0..255 when scaled (every pixel background when
// all results are equal); row(y) after each row, false to stop there.
bool Pastearithmetic(SInt16 op, bool scaled, const Pixelplane& p, const Pixelplane& q, SInt16 background,
                     const std::function<bool(SInt32)>& row);
// The transparent and blend modes on indexed pixels, value for value: a
// source pixel of the background index leaves the image's; blend is the even mix.
void Pasteindexedrow(SInt16 transfermode, const UInt8* src, UInt8* dst, SInt32 n, UInt8 background);
