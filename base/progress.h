// The three small windows that show the progress of long work: the progress
// box (one line of text and a bar), the memory box and the meter. None is
// modal: the caller keeps working and updates them from its loop.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/pstring.h"
#include "platform/types.h"

// A bar as the theme draws it.
struct Trackinfo {
  UInt16 kind = 3;  // medium progress bar
  Rect bounds;
  SInt32 min = 0;
  SInt32 max = 100;
  SInt32 value = 0;
  UInt16 attributes = 1;  // horizontal
  UInt8 enableState = 0;
  UInt8 phase = 0;  // animation phase of a bar with no measure, 0-7
};

constexpr SInt16 kProgressDialog = 2200;
constexpr SInt16 kMemoryDialog = 350;

inline DialogPtr Progdialog = nullptr;
inline Trackinfo Progressinfo;
inline Rect Progrect;
inline DialogPtr Memdialog = nullptr;
inline Trackinfo Membarinfo;
inline Rect Membarrect;
inline SInt16 Memboxleft = 0;
inline SInt16 Memboxtop = 0;
// The program's memory total in bytes: 64 bits, since the free memory alone
// can pass 2 GB.
inline SInt64 Totalorvmem = 0;
inline SInt16 Orvmemmb = 0;
inline UInt32 Lastwarning = 0;
inline WindowPtr Meterwindow = nullptr;

void Openprogressbox(const Str255& text, bool show);
void Updateprogressbar(SInt16 value, SInt16 maximum);
void Updateprogresspercent(SInt16 percent);
void Indetermprogressbar();
void Resetprogressbar();
void Changeprogresstext(const Str255& text);
void Progressboxtofront();
void Closeprogressbox();

void Openmembox();
void Domembox();
void Closemembox();

void Showmeter();
void Updatemeter(SInt16 value, const Str255& label);
// Draws a bar of the theme's progress kind into the current port.
void Drawtrack(const Trackinfo& info);
