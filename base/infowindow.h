// The Info window and its layout. The window itself is made at start-up.
#pragma once
#include "platform/windows/windows.h"

inline WindowPtr Infowindow = nullptr;
inline bool ShowCount = true;
inline SInt16 Infohstart = 4;
inline SInt16 Infovstart = 11;
inline SInt16 Vlocspacing = 11;
inline SInt16 Infocolumnwidth = 150;
inline SInt16 Infowidth = 6;
inline SInt16 Rwidth = 200;
inline SInt16 Rheight = 346;
inline bool HorizontalInfoWindow = false;

// Draws the message in Infomessage into the read-out area of the Info
// window. The measurement read-outs come with the results code.
void Showinfo();
