// The tag tree of DigitalMicrograph files (versions 3 and 4): one walk from
// the start of the file to its end, in file order, that the image import
// and the parameter dump share. Every read is bounded by the file: the walk
// reads through a window that it moves along the file, and a read past the
// file's end is an error that ends the walk, like every error of the tree.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// One image array of the tree, with what its group says about it.
struct Dm3image {
  SInt64 offset = 0;        // of the first element in the file
  SInt32 elementType = 0;   // the encoded type of the elements
  SInt64 count = 0;         // elements
  SInt32 elementSize = 0;   // bytes
  std::vector<SInt64> dimensions;  // the "Dimensions" of its group, when given
  SInt32 dataType = -1;     // the "DataType" of its group, -1 when none
  double scale[2] = {0, 0};  // x and y, at full precision; 0 when none
  Str255 unit[2];
  size_t dumpLine = 0;      // the index of its line among the dump lines
};

class Dm3walk {
 public:
  // Deepest nesting of groups the walk follows; deeper is damage.
  static constexpr int kMaxDepth = 64;
  static constexpr SInt32 kMaxEntries = 100;
  static constexpr SInt32 kWindowBytes = 16384;

  // A walk of spec; dump makes a line for every group label and value.
  Dm3walk(const FSSpec& spec, bool dump);
  ~Dm3walk();
  // Opens the file and reads the header; false when it cannot be opened
  // (reported) or is too short. The version word: 3 or 4.
  bool begin();
  SInt32 version() const { return version_; }
  bool littleEndian() const { return little_; }
  // Walks the root group. Each image array is handed to onImage when its
  // group has been read (so that its dimensions are known).
  void walk(const std::function<void(const Dm3image&)>& onImage);
  bool failed() const { return error_; }
  // The dump lines made so far (the image lines complete once the image's
  // group was read).
  std::vector<Str255>& lines() { return lines_; }

 private:
  struct Level {
    Str255 label;
    bool hasImage = false;
    Dm3image image;
    bool inDimensions = false;  // the group is "Dimensions" of an image group
  };

  void fail(const Str255& message);
  bool need(SInt64 n);
  UInt8 byte();
  UInt64 word();  // structure word: 4 bytes, 8 in version 4
  UInt16 u16be();
  UInt32 value4be();
  UInt64 value(int bytes);  // in the values' byte order
  void skip(SInt64 n);
  void line(const Str255& valueText);

  void group();
  void entry();
  void data();
  void tagValue(SInt64 type);
  SInt32 typeSize(SInt64 type);
  bool structType(std::vector<SInt64>& fields, SInt64& size);
  void imageArray(SInt64 elementType, SInt64 count);
  void finishLevel();

  FSSpec spec_;
  bool dump_;
  SInt16 ref_ = 0;
  bool open_ = false;
  SInt64 length_ = 0;
  SInt64 base_ = 0;
  SInt64 pos_ = 0;  // from base_
  SInt64 have_ = 0;  // bytes held in the window
  std::vector<UInt8> window_;
  SInt32 version_ = 0;
  bool little_ = false;
  bool error_ = false;
  int depth_ = 0;
  Str255 label_;
  SInt64 arrayCount_ = 0;
  double keptScale_ = 0;
  Str255 keptUnit_;
  std::vector<Level> levels_;
  std::vector<std::pair<double, Str255>> dimScales_;  // the axes of the calibrations being read
  std::vector<Str255> lines_;
  std::function<void(const Dm3image&)> onImage_;
};
