// NT-MDT ".mdt" files: a chain of frames, each a scanned image (height,
// phase or force data) or a set of force curves. Every image frame the
// channel choice admits becomes a calibrated image; force-curve frames
// become plots (ntmdtcurves.h); the images are stacked or staggered.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt16 kMaxMdtFrames = 256;
constexpr SInt32 kMdtFrameHeaderBytes = 512;

// What the walk keeps of the file and of the frame being read.
struct Mdtframe {
  SInt16 number = 0;  // n, from 1
  SInt32 start = 0;   // f, from the start of the file
  UInt8 header[kMdtFrameHeaderBytes] = {};
  SInt32 headerBytes = 0;  // how much of the header the file held
};
inline Str255 Mdtheadertext;  // the file header's text (empty when dropped)

bool Openntmdtimage();

// The frame header fields.
SInt16 Mdtint16(const Mdtframe& f, SInt32 at);
single Mdtreal(const Mdtframe& f, SInt32 at);
// "d/m/yy  h:mm" of the frame's date and time.
Str31 Mdtdate(const Mdtframe& f);
// The block header of the frame: false (after the message naming the file
// kind) when the variable part's length a is negative or lies beyond the
// file. first and second: the two 16-bit numbers at a + 24 and a + 26.
bool Mdtblockheader(const Mdtframe& f, const char* kind, SInt32& a, SInt16& first, SInt16& second);
