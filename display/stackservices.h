// What the image windows and the other floors below stacks/ need of the
// Stacks menu and of video capture: their state, and the routines (defined
// in stacks/) that they call.
#pragma once
#include "display/picinfo.h"
#include "platform/dialogs/dialogs.h"
#include "platform/types.h"
#include "platform/windows/windows.h"

// Frame-grabber state: 0..3 register cards, 4 the video digitiser (a frame
// source open or a camera found at start-up), 5 none.
// True while frames are grabbed straight into the camera window.
inline bool GrabbingToScreen = false;
inline SInt32 Framegrabber = 5;
inline volatile UInt8* Controlreg = nullptr;
inline void* Vdig = nullptr;
inline CGrafPtr Fgport = nullptr;
inline Ptr Fgslotbase = nullptr;
inline Ptr Fgsuperslotbase0 = nullptr;
inline bool Pciframegrabber = false;
// The grabbed frame's width (768 for 50 Hz cameras) and the frames the LG-3
// card's memory holds.
inline SInt16 Fgwidth = 640;
inline SInt16 Maxlg3frames = 0;

// Video and capture windows, nil while closed.
inline DialogPtr Videocontrol = nullptr;
inline WindowPtr Seqgrabwindow = nullptr;
inline void* Seqgrabber = nullptr;
inline DialogPtr Seqgrabdialog = nullptr;
inline OSErr Sgerr = 0;
inline WindowPtr Captureconwin = nullptr;
inline DialogPtr Capturecondlog = nullptr;
inline SInt16 CaptureConLeft = 0;
inline SInt16 CaptureConTop = 0;
inline WindowPtr Avgrabconwin = nullptr;
inline DialogPtr Avgrabcondlog = nullptr;
inline SInt16 Avgrabconleft = 0;
inline SInt16 Avgrabcontop = 0;

// Removes the current slice of the active stack (undoable); a one-slice stack is left alone.
void Deleteslice();
// 5 shows the next slice of the current stack, any other value the previous
// one; never past either end. The selection stays.
void Shownextslice(SInt16 n);
// The last slice for the End key's character (4), else the first.
void Showfirstorlastslice(UInt8 key);
// Ends live capture, keeping the last frame.
void Stopdigitizing();
// The Video Control window's external-trigger box (item 3) shows ExternalTrigger.
void Updatevideocontrol();
// Ends the sequence grabber's connection with its preview window.
void Closeseqgrabbersession();

// Live paste's frame: one fresh frame of the chosen source (opened when it
// is not) in Fgport, an 8-bit off-screen world of Fgwidth x Fgheight that the
// paste copies from. False when no source gives a frame.
bool Grablivepasteframe();

// The Stacks menu's commands that other folders build on (stacks/stackcommands.h
// holds the rest). Each works on the active image; the new image a routine
// makes is the active image afterwards.

// Windows to Stack: every window of the active image's size (not stacks, not
// 24-bit) becomes one slice, in window-list order; with Option the active
// window is the first slice.
void Makestack();
// Slices first..last of the active stack (only the rectangle of a shown
// rectangular selection) copied into a new window; a range outside the stack
// asks for one. first = last gives a single image.
void Makesubstack(SInt16 first, SInt16 last);
// The whole active stack copied into a new stack; nothing for a single image.
void Duplicatestack();
// A Command-drag across a stack window: the width stands for the slices.
void Dostackscroll();
// Average Slices: first and count of the slices (0, 0 from the menu: all of
// them, or with Option the range and limits of dialog 2090).
void Averageslices(SInt16 first, SInt16 count);
// A three-slice stack copied from the active image (its rectangular
// selection when shown) under title; slices 2 and 3 are the caller's to fill.
bool Makergbstack(const Str255& title);
// The red image becomes an RGB stack holding copies of green and blue, whose
// windows close.
bool Imagestorgbstack(PicInfo* red, PicInfo* green, PicInfo* blue);
