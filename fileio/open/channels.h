// Which channels of a multi-channel instrument file open as images, and the
// report of a file that gave none.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// The channel choice for an ordinary open, an open for the browser and a
// batch run (codes: 1 all, 3 amplitude, 4 current, 5 deflection, 6
// frequency, 7 friction, 8 height, 9 phase, 11 to 14 channel 1 to 4 only,
// 16 names holding CustomImageData; any other code none).
inline SInt16 MultiImage[3] = {1, 1, 1};
inline Str15 CustomImageData;
inline SInt16 Numimagesloaded = 0;
// 0: say when a file gives no image.
inline SInt16 MultiFails = 1;

bool Oktodisplay(SInt16 n, const Str255& name);
// While above 0, a file is read again for that one channel of it only
// (the compensation of a channel reads its file again).
inline SInt16 Reimportchannel = 0;
void Alertifnoimagesloaded();
// Whether the channel choice passed over a channel of the file in FileSpec
// since Forgetdeclinedchannels (each open starts with it): a file that gave
// no image only by that choice is silent as MultiFails says; any other says why.
bool Channelsdeclined();
void Forgetdeclinedchannels();
// The channels of one scanning-probe (SPM) or acoustic-microscope (SAM) file
// load as one stack window.
inline bool AutoStackSPM = false;
inline bool AutoStackSAM = false;
