// Uncompressed 8-bit AVI movies (format code 47): every frame becomes a
// slice of one stack. Diffraction movies whose name carries the energy
// range ("LEED 40-200.avi") title each slice with its energy and become
// the LEED I-V stack of the diffraction analysis.
#pragma once
#include <vector>

#include "platform/files/files.h"
#include "platform/types.h"

// What the walk of a movie's RIFF chunks found: the video stream's frame
// geometry and the place and size of every frame chunk, in file order.
struct Avilayout {
  SInt32 width = 0;
  SInt32 height = 0;  // negative: rows stored top first
  SInt32 bits = 0;
  UInt32 compression = 0;
  SInt32 headerFrames = 0;
  bool hasVideo = false;
  // The file ends before its RIFF size says (a capture ended by a full disk
  // or a crash): the chunks before the cut are walked, the cut one dropped.
  bool cut = false;
  std::vector<SInt64> frameAt;
  std::vector<SInt64> frameSize;
};

// Walks the chunks of an AVI file of length bytes through read (which
// answers whether it could read n bytes at an offset). False when the
// file is no RIFF AVI or a chunk runs past the list that holds it; in a
// file cut short the chunks end at the cut (`cut` set).
template <typename Read>
bool Walkavi(SInt64 length, Read read, Avilayout& out);

bool Openavimovie();

// Whether an AVI file is one of this reader's: an uncompressed 8-bit movie
// (the diffraction movies). Colour and compressed movies go to the movie
// route of File > Open instead.
bool Avitakesfile(const FSSpec& spec);

#include "importers/avi_walk.h"
