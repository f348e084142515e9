// What the image windows need of the Stacks menu and of video capture.
#pragma once
#include "platform/types.h"
#include "platform/windows/windows.h"
#include "platform/dialogs/dialogs.h"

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
