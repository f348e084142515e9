// Leica LIF confocal files (format code 65): a block of XML (UTF-16) that
// describes a tree of images, then one memory block of raw samples per
// image. Every image of the tree opens as one stack (or one image) per
// channel, calibrated from the image's dimensions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

bool Openlifimage();

// What the reader takes from the XML, for its tests and its fuzz target.
struct Lifdimension {
  SInt32 id = 0;
  SInt64 count = 0;
  double length = 0;
  std::string unit;
  SInt64 bytesInc = 0;
};
struct Lifchannel {
  SInt32 resolution = 8;
  SInt64 bytesInc = 0;
  std::string lut;
};
struct Lifimage {
  std::string name;
  std::string memoryId;
  SInt64 memorySize = 0;
  std::vector<Lifdimension> dims;  // in the order of their BytesInc
  std::vector<Lifchannel> channels;
};
// The images of the LIF XML (8-bit text), with a memory block of their own;
// false for text that is not such a description.
bool Parselifxml(const std::string& xml, std::vector<Lifimage>& images, SInt32& version);
