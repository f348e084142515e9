// The settings-driven steps after an image is loaded or saved.
#pragma once
#include "platform/files/files.h"

// After every image a reader makes: the Finder comment (read or built), the
// compensation suffix, the flips the source format needs, the display
// precision; the image ends unchanged. The program's own files hold their
// rows as they were shown, so they open without the source format's flips.
// levelledOnLoad: the reader's raw data went through the load-time
// compensation (an instrument file); the program's own and the general
// files never do, and keep no compensation type from the switches.
void Doaftereachimageloaded(bool sourceFlips = true, bool levelledOnLoad = true);
// Once after the open command loaded a file (the file is not used): pen
// colours, the class of unrecognised sources, a LEED I-V stack's energy step.
void Doautoafterload(const FSSpec& spec);
// After a save command: with AutoSetFinderCom the saved image's file gets
// its Finder comment.
void Doautoaftersave();
// The kind of data of a LEED I-V stack.
constexpr SInt32 kLeedStackKind = 26;
// The energies a stack's first and last frames may be given, in eV.
constexpr SInt16 kLeedLowestEnergy = 10;
constexpr SInt16 kLeedHighestEnergy = 1000;
// The energy step of a LEED I-V stack of so many slices (0 for one slice,
// which has no step).
SInt16 Leedenergystep(SInt16 startEnergy, SInt16 endEnergy, SInt32 slices);
