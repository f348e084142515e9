// A colour video frame as an 8-bit image: 256 colours of the frame's own,
// found by median cut over 5-bit channels (entries 1..254 the frame's
// colours, 0 white and 255 black as in every table).
#pragma once
#include <vector>

#include "display/lut.h"
#include "display/picinfo.h"
#include "platform/types.h"

struct Colourframetable {
  ColorSpecTable table;
  // The entry of each of the 32,768 bins of 5 bits a channel.
  std::vector<UInt8> index;
  UInt8 Entry(UInt32 rgb) const { return index[((rgb >> 9) & 0x7C00) | ((rgb >> 6) & 0x03E0) | ((rgb >> 3) & 0x001F)]; }
};

Colourframetable Mediancut(const std::vector<UInt32>& frame);
// p (the current image, frame.size() its pixel count) takes the frame in
// those colours: its table, loaded, and the pixels; the caller redraws.
void Showframeincolour(PicInfo* p, const std::vector<UInt32>& frame);
