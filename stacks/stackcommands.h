// The commands of the Stacks menu: building stacks from windows and back,
// substacks, stepping and dragging through slices, Stack Info, reslicing,
// animation, montages, averaging, RGB and HSV stacks and merging channels.
// Every routine works on the active image (Info); the new image a routine
// makes is the active image afterwards.
#pragma once
#include "display/picinfo.h"
#include "display/stackservices.h"  // the commands others build on
#include "platform/types.h"

// Dialogs of the Stacks menu.
constexpr SInt16 kMontageDialog = 150;
constexpr SInt16 kStackInfoDialog = 280;
constexpr SInt16 kSubstackDialog = 2080;
constexpr SInt16 kAverageLimitsDialog = 2090;

// Set while Make Substack is driven by a batch that shows its own progress.
inline bool Doingmcasubstack = false;

// Set by the macro binding that averages with limits (no dialog then).
inline bool Doingavglimitsmacro = false;

// Make Montage's parameters when a macro (Macro set) or an analysis drives it.
inline SInt16 Mmnumcols = 1;
inline SInt16 Mmnumrows = 1;
inline single Mmmag = 1.0f;
inline SInt16 Mmfirst = 1;
inline SInt16 Mmlast = 1;
inline SInt16 Mmincr = 1;
inline bool Mmaddnumbers = true;
inline bool Mmdrawborders = true;

// The merged stack while Merge RGB Stacks builds it.
inline PicInfo* Rgbinfo = nullptr;

// Stack to Windows: one window per slice, titled 001, 002, ... (at most 1000).
void Makewindowsfromstack();
// The Stack Info dialog: kind, slice spacing and frame interval.
void Dostackinfo();

// Reslice along the straight-line or rectangular selection of the active stack.
void Reslice();

// Make Montage of the active stack into a new window "Montage".
void Makemontage();

// The active 8-bit colour image as a new RGB stack titled "<title> (RGB)".
void Converteightbitcolortorgb();
// The active three-slice stack converted in place to hue, saturation and brightness.
void Convertrgbtohsv();
// The red, green and (optional) blue channel stacks among the open windows
// merged into "Merged Stack" of 8-bit colour images.
void Mergergbstacks();

// Animation of the active stack in its own window. It is played by the main
// loop one frame per pass (Animatestep); keys 0..9 set the speed, the arrow,
// comma and period keys step; a click, Command-period or Escape ends it.
void Animate();
// True while an animation plays.
bool Animating();
// The main loop's share: shows the next frame once its time has come.
void Animatestep();
// A key typed while the animation plays; false when the key is not the animation's.
bool Animatekey(UInt8 ch);
// Ends the animation, leaving the slice shown as the current slice.
void Stopanimation();

// Connects the stack code's hooks; called once at start-up.
void Initstacks();
