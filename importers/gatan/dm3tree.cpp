/*
 * Reads the tag tree of a Gatan DM3 file, of version 3 or 4, through one sliding window and hands
 * each image it finds to a callback, listing the tags as text lines when a dump is asked for.
 * begin() opens the file and settles the version and byte order, on which the later reads depend,
 * so it must succeed before walk(). From there group(), entry() and data() recurse through the
 * tree while levels_ holds the chain of open groups, and tagValue() picks scales, units, sizes and
 * data types out of the values by label and place in that chain. Pixels are not loaded: an image
 * is described by its file offset, element type and count. The first failure sets error_, after
 * which reads return 0 and loops stop.
 */
#include "importers/gatan/dm3tree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/numbers.h"
#include "base/messages.h"
#include "base/strings.h"

namespace {

constexpr UInt64 kDelimiter = 0x25252525;
// Labels and strings are cut to this many characters, but their full length is still passed over,
// so the position stays right.
constexpr size_t kTextKept = 221;
// Positions go to SetFPos as SInt32, so no offset beyond this can be reached.
constexpr SInt64 kFileLimit = 0x7FFFFFFF;

Str255 decimal(SInt64 v) {
  char b[32];
  std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
  return Str255(b);
}

}  // namespace

Dm3walk::Dm3walk(const FSSpec& spec, bool dump) : spec_(spec), dump_(dump), window_(kWindowBytes) {}

Dm3walk::~Dm3walk() {
  if (open_) FSClose(ref_);
}

// Just the first message is shown, because one failure often leads to others on the way out: when
// need(4) fails in data(), the delimiter becomes 0 and data() fails as well, but the message about
// the file's end is the one that stands.
void Dm3walk::fail(const Str255& message) {
  if (error_) return;
  error_ = true;
  Putmessage(message);
}

// The next n bytes are in the window, which moves to the position when they
// are not; false (and the walk ends) when the file ends before them.
bool Dm3walk::need(SInt64 n) {
  if (error_) return false;
  // base_ is the file offset of window_[0], pos_ the next byte within the window and have_ the
  // count of valid bytes, so the place in the file is always base_ + pos_.
  if (pos_ + n <= have_) return true;
  const SInt64 at = base_ + pos_;
  if (n > kWindowBytes || at < 0 || at + n > length_) {
    fail("Error reading Gatan DM3 image file (the tags run past the end of the file).");
    return false;
  }
  // Near the end of the file the window is filled only as far as the file goes; the check above
  // has already made sure that n bytes are there.
  SInt32 count = SInt32(std::min<SInt64>(kWindowBytes, length_ - at));
  if (SetFPos(ref_, fsFromStart, SInt32(at)) != noErr || FSRead(ref_, &count, window_.data()) != noErr ||
      count < n) {
    fail("Error reading Gatan DM3 image file (the file cannot be read).");
    return false;
  }
  base_ = at;
  pos_ = 0;
  have_ = count;
  return true;
}

UInt8 Dm3walk::byte() {
  if (!need(1)) return 0;
  return window_[size_t(pos_++)];
}

// The words that describe the tree (counts, lengths, type codes) are big-endian whatever the
// file's byte order, and 8 bytes wide in version 4 against 4 in version 3. Tag values go through
// value() instead.
UInt64 Dm3walk::word() {
  const int n = version_ == 4 ? 8 : 4;
  if (!need(n)) return 0;
  UInt64 v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | window_[size_t(pos_ + i)];
  pos_ += n;
  return v;
}

UInt32 Dm3walk::value4be() {
  if (!need(4)) return 0;
  UInt32 v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | window_[size_t(pos_ + i)];
  pos_ += 4;
  return v;
}

UInt16 Dm3walk::u16be() {
  if (!need(2)) return 0;
  const UInt16 v = UInt16((window_[size_t(pos_)] << 8) | window_[size_t(pos_ + 1)]);
  pos_ += 2;
  return v;
}

// Values follow the byte order found by begin(): the bytes 10 27 (hex) give 0x2710 = 10000 when
// little_ is set and 0x1027 = 4135 when it is not.
UInt64 Dm3walk::value(int bytes) {
  if (!need(bytes)) return 0;
  UInt64 v = 0;
  for (int i = 0; i < bytes; ++i) {
    const UInt8 b = window_[size_t(pos_ + (little_ ? bytes - 1 - i : i))];
    v = (v << 8) | b;
  }
  pos_ += bytes;
  return v;
}

// Moves the position on; a place past the file's end fails at the next read.
void Dm3walk::skip(SInt64 n) {
  if (error_) return;
  const SInt64 at = base_ + pos_ + n;
  if (n < 0 || at > length_) {
    fail("Error reading Gatan DM3 image file (the tags run past the end of the file).");
    return;
  }
  if (pos_ + n <= have_) {
    pos_ += n;
  } else {
    // Emptying the window makes the next need() read from the new place, so a large image is
    // passed over without being read.
    base_ = at;
    pos_ = have_ = 0;
  }
}

bool Dm3walk::begin() {
  if (Fspopenerr(spec_, ref_, "image")) return false;
  open_ = true;
  SInt32 eof = 0;
  GetEOF(ref_, &eof);
  length_ = std::min<SInt64>(eof, kFileLimit);
  base_ = pos_ = have_ = 0;
  // The version has to be read with value4be(), since word() takes its width from version_.
  version_ = SInt32(value4be());
  if (version_ != 3 && version_ != 4) {
    fail("Error reading Gatan DM3 image file (unknown version).");
    return false;
  }
  word();  // the root's length (8 bytes in version 4)
  // The byte-order word is 4 bytes in both versions.
  const UInt64 order = value4be();
  little_ = order == 1;
  // Catches a file that ends inside the header, where the reads above returned 0.
  return !error_;
}

void Dm3walk::walk(const std::function<void(const Dm3image&)>& onImage) {
  onImage_ = onImage;
  keptScale_ = 0;
  keptUnit_ = "";
  depth_ = 0;
  levels_.clear();
  // The root counts as a level without a label, so that entry() and imageArray() have an open
  // group even at the top, and an image directly in the root is handed over by the finishLevel()
  // below.
  levels_.push_back(Level());
  group();
  finishLevel();
  levels_.clear();
}

void Dm3walk::line(const Str255& valueText) {
  if (!dump_ || label_.empty()) return;
  // Two spaces a level, at most eight.
  Str255 l(std::string(size_t(std::clamp(depth_ * 2, 0, 8)), ' '));
  l += label_;
  l += " = ";
  l += valueText;
  lines_.push_back(l);
}

void Dm3walk::group() {
  byte();  // sorted
  byte();  // open
  const UInt64 count = word();
  if (error_) return;
  // The count comes from the file, so it is limited before it drives the loop.
  if (count > UInt64(kMaxEntries)) {
    fail("Error reading TagGroup in Gatan DM3 image file (too many tags).");
    return;
  }
  for (UInt64 i = 0; i < count && !error_; ++i) entry();
}

void Dm3walk::entry() {
  const UInt8 kind = byte();
  const UInt16 len = u16be();
  if (error_) return;
  // Only the part of the label that is kept has to be in the window; skip() then passes the whole
  // of it, even if it is longer than the window.
  if (!need(std::min<SInt64>(len, kTextKept))) return;
  Str255 label(std::string_view(reinterpret_cast<const char*>(&window_[size_t(pos_)]), std::min<size_t>(len, kTextKept)));
  skip(len);
  if (version_ == 4) word();  // the entry's length
  if (error_) return;
  label_ = label;
  if (kind == 20) {
    if (dump_ && !label.empty()) {
      Str255 l(std::string(size_t(std::clamp(depth_ * 2, 0, 8)), ' '));
      l += label;
      lines_.push_back(l);
    }
    // Each nested group is a further round of group() and entry() on the call stack, so the depth
    // is limited here.
    if (depth_ + 1 >= kMaxDepth) {
      fail("Error reading TagGroup in Gatan DM3 image file (groups nested too deeply).");
      return;
    }
    Level lv;
    lv.label = label;
    lv.inDimensions = label.view() == "Dimensions";
    // A new set of calibrations replaces the one before, so that axes left from an earlier group
    // are not taken for the next image.
    if (label.view() == "Calibrations") dimScales_.clear();
    levels_.push_back(lv);
    ++depth_;
    group();
    --depth_;
    finishLevel();
  } else if (kind == 21) {
    data();
  } else {
    // The layout of an unknown kind is not known, so the next entry can't be found and the walk
    // has to end.
    fail(Str255("Error reading TagEntry in Gatan DM3 image file (byte = ") + decimal(kind) + ").");
  }
}

// The image of a group is handed over once the group has been read, with the
// dimensions and data type its later entries gave.
void Dm3walk::finishLevel() {
  if (levels_.empty()) return;
  // The level leaves the stack before the callback runs. The image passed on is a local of this
  // call, so a callback that needs it later must copy it.
  Level lv = std::move(levels_.back());
  levels_.pop_back();
  // An image whose group is damaged is not made.
  if (!lv.hasImage || error_) return;
  Dm3image& im = lv.image;
  if (dump_ && im.dumpLine < lines_.size()) {
    SInt64 w = 0, h = 0;
    if (im.dimensions.size() >= 2) {
      w = im.dimensions[0];
      h = im.dimensions[1];
    } else {
      // Without two dimensions the listing takes the image as square: 1048576 elements are shown
      // as 1024 x 1024.
      w = h = Roundaway64(std::sqrt(double(im.count)));
    }
    lines_[im.dumpLine] += decimal(w) + " x " + decimal(h) + " x " + decimal(im.elementSize) + " >>";
  }
  if (onImage_) onImage_(im);
}

// Bytes in one element of a type. An unknown type ends the walk and gives 0, so callers check
// error_ or guard the divisor before they divide by the result.
SInt32 Dm3walk::typeSize(SInt64 type) {
  switch (type) {
    case 2: case 4: return 2;
    case 3: case 5: case 6: return 4;
    case 7: return 8;
    case 8: case 9: case 10: return 1;
    case 11: case 12: if (version_ == 4) return 8; break;
    default: break;
  }
  fail("Error calculating data size in Gatan DM3 image file (encoded type not recognised).");
  return 0;
}

// Fills fields with pairs, the name length at each even index and the type code at the odd index
// after it, and size with the bytes of the values alone. Fields of types 2, 3 and 7 give 2 + 4 + 8
// = 14.
bool Dm3walk::structType(std::vector<SInt64>& fields, SInt64& size) {
  word();  // the struct's name length
  const UInt64 f = word();
  if (error_) return false;
  if (f > UInt64(kMaxEntries)) {
    fail("Error reading TagType in Gatan DM3 image file (too many fields).");
    return false;
  }
  fields.clear();
  size = 0;
  for (UInt64 i = 0; i < f && !error_; ++i) {
    const SInt64 nameLength = SInt64(word());
    const SInt64 type = SInt64(word());
    if (error_) return false;
    if (type == 20) {
      fail("Error reading TagType in Gatan DM3 image file (struc of arrays).");
      return false;
    }
    fields.push_back(nameLength);
    fields.push_back(type);
  }
  for (size_t i = 1; i < fields.size() && !error_; i += 2) size += typeSize(fields[i]);
  return !error_;
}

// Reads one value at the position, then files it by the current label and by the groups around it.
// An array or struct calls this once per element or field with the same label_, so each of them is
// treated, and listed, as a value of that tag.
void Dm3walk::tagValue(SInt64 type) {
  if (error_) return;
  Str255 text;
  double real = 0;
  bool isReal = false, isText = false, readable = true;
  switch (type) {
    case 2: case 4: {
      const SInt16 v = SInt16(value(2));
      text = decimal(v);
      real = v;
      break;
    }
    case 3: case 5: case 15: {
      const SInt32 v = SInt32(value(4));
      text = decimal(v);
      real = v;
      break;
    }
    case 6: {
      const UInt32 bits = UInt32(value(4));
      float f;
      std::memcpy(&f, &bits, 4);
      real = f;
      isReal = true;
      break;
    }
    case 7: {
      const UInt64 bits = value(8);
      std::memcpy(&real, &bits, 8);
      isReal = true;
      break;
    }
    case 8: text = byte() == 1 ? "True" : "False"; break;
    case 9: case 10: {
      const UInt8 v = byte();
      text = decimal(v);
      real = v;
      break;
    }
    case 11: case 12: {
      // 64-bit integers exist in version 4 files only.
      readable = version_ == 4;
      if (!readable) break;
      const UInt64 v = value(8);
      text = decimal(SInt64(v));
      real = double(SInt64(v));
      break;
    }
    case 18: case 20: {
      // The length of a type 20 text is not stored with the value: data() must have set
      // arrayCount_ from the type description first.
      const SInt64 units = type == 18 ? SInt64(UInt32(value(4))) : arrayCount_;
      if (error_) return;
      std::string s;
      for (SInt64 i = 0; i < units && !error_; ++i) {
        if (!need(2)) return;
        // The low byte of each unit, in the values' byte order, is the
        // character (Latin-1, whose micro sign is also the program's).
        if (s.size() < kTextKept) s.push_back(char(window_[size_t(pos_ + (little_ ? 0 : 1))]));
        pos_ += 2;
      }
      text = Str255(s);
      isText = true;
      break;
    }
    default: readable = false; break;
  }
  if (!readable) {
    fail(Str255("Error reading tag data in Gatan DM3 image file (encoded type ") + decimal(type) +
         " not recognised).");
    line("<< tag data not read >>");
    return;
  }
  // A read that failed gave 0, which must not be kept as a scale or a dimension.
  if (error_) return;
  if (isReal) {
    char b[64];
    std::snprintf(b, sizeof b, "%4.2f", real);
    text = b;
  }
  // The scale keeps the full value, not the two decimals of its text.
  const std::string_view l = label_.view();
  if (l == "Scale" && !isText) {
    keptScale_ = real;
    // A dimension's calibration of an image's group: Calibrations,
    // Dimension, one unnamed group per axis.
    const size_t n = levels_.size();
    // Only a scale at Calibrations, Dimension, unnamed group belongs to an axis, and the axes are
    // pushed in file order: the first is entry 0, the second entry 1. Any other scale is kept in
    // keptScale_ alone.
    if (n >= 4 && levels_[n - 1].label.empty() && levels_[n - 2].label.view() == "Dimension" &&
        levels_[n - 3].label.view() == "Calibrations")
      dimScales_.push_back({real, Str255()});
  } else if (l == "Units") {
    keptUnit_ = text;
    const size_t n = levels_.size();
    // The unit goes to the axis pushed last, so within an axis's group the scale has to come
    // before its unit.
    if (n >= 3 && levels_[n - 1].label.empty() && levels_[n - 2].label.view() == "Dimension" && !dimScales_.empty())
      dimScales_.back().second = text;
  } else if (l == "DataType" && levels_.size() >= 1) {
    // The search runs from the innermost group outwards and stops at the nearest one that already
    // holds an image; a data type met before the array is dropped.
    for (size_t k = levels_.size(); k-- > 0;)
      if (levels_[k].hasImage) {
        levels_[k].image.dataType = SInt32(real);
        break;
      }
  } else if (l.empty() && levels_.size() >= 2 && levels_.back().inDimensions) {
    // The group around Dimensions owns the image, whose array must have come first. Unnamed values
    // 1024 and then 512 make the dimensions {1024, 512}, width before height.
    Level& owner = levels_[levels_.size() - 2];
    if (owner.hasImage && owner.image.dimensions.size() < 8) owner.image.dimensions.push_back(SInt64(real));
  }
  line(text);
}

void Dm3walk::imageArray(SInt64 elementType, SInt64 count) {
  Dm3image im;
  // The type description has been read by now, so the position is that of the first element.
  im.offset = base_ + pos_;
  im.elementType = SInt32(elementType);
  im.count = count;
  im.elementSize = typeSize(elementType);
  if (error_) return;
  // The calibration kept so far: of the image's own dimensions when its
  // group gave them, else the last scale and unit met.
  for (int a = 0; a < 2; ++a) {
    if (size_t(a) < dimScales_.size()) {
      im.scale[a] = dimScales_[size_t(a)].first;
      im.unit[a] = dimScales_[size_t(a)].second;
    } else if (a == 1 && !dimScales_.empty()) {
      // With a single calibrated axis the second takes over its scale and unit.
      im.scale[1] = im.scale[0];
      im.unit[1] = im.unit[0];
    } else {
      im.scale[a] = keptScale_;
      im.unit[a] = keptUnit_;
    }
  }
  if (dump_) {
    Str255 l(std::string(size_t(std::clamp(depth_ * 2, 0, 8)), ' '));
    l += label_;
    l += " = << image data ";
    im.dumpLine = lines_.size();
    lines_.push_back(l);
  }
  // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
  // overflowing before it is refused.
  if (count > (length_ - im.offset) / std::max<SInt32>(im.elementSize, 1)) {
    fail("Error reading Gatan DM3 image file (the image data run past the end of the file).");
    return;
  }
  skip(count * im.elementSize);
  if (error_) return;
  // The group that holds the array hands it over when it has been read; a
  // second array in one group hands over the first at once.
  Level& owner = levels_.back();
  if (owner.hasImage && onImage_) onImage_(owner.image);
  owner.hasImage = true;
  owner.image = im;
  // These calibrations are used up; a later image without its own falls back on the last scale and
  // unit met.
  dimScales_.clear();
}

void Dm3walk::data() {
  // The delimiter is four bytes in both versions.
  const UInt64 delimiter = need(4) ? value4be() : 0;
  if (delimiter != kDelimiter || error_) {
    fail("Error reading TagType in Gatan DM3 image file (identifier not found).");
    return;
  }
  // The number of words in the type description selects its form: 1 or 2 for a single value, 3 for
  // an array of plain elements, more for structs and arrays of them.
  const SInt64 n = SInt64(word());
  if (error_) return;
  if (n == 1 || n == 2) {
    tagValue(SInt64(word()));
  } else if (n == 3) {
    const SInt64 a = SInt64(word());
    const SInt64 et = SInt64(word());
    const SInt64 c = SInt64(word());
    if (error_) return;
    arrayCount_ = c;
    const bool inImageGroup = levels_.size() >= 1 && levels_.back().label.view() == "ImageData";
    // Outside an ImageData group a Data array counts as an image only above 1024 elements; inside
    // one its size does not matter, so 64 elements are enough.
    if (label_.view() == "Data" && (c > 1024 || inImageGroup)) {
      imageArray(et, c);
    } else if (et == 4) {
      // Arrays of type 4 are read as text: for a == 20, tagValue() takes arrayCount_ units of two
      // bytes as one string.
      tagValue(a);
    } else if (c >= 1 && !dump_ && (et == 2 || et == 3 || (et >= 5 && et <= 10) || (version_ == 4 && (et == 11 || et == 12)))) {
      // Elements of a fixed size are passed over whole when nothing lists
      // them; a scale or unit is never such an array.
      const SInt32 size = typeSize(et);
      if (error_) return;
      if (c > (length_ - (base_ + pos_)) / size) {
        fail("Error reading Gatan DM3 image file (the tags run past the end of the file).");
        return;
      }
      skip(c * size);
    } else {
      for (SInt64 i = 0; i < c && !error_; ++i) tagValue(et);
    }
  } else {
    const SInt64 t = SInt64(word());
    if (error_) return;
    if (t == 15) {
      std::vector<SInt64> fields;
      SInt64 size = 0;
      if (!structType(fields, size)) return;
      // Each field's name stands just before its value and is passed over; the value is filed
      // under the label of the whole tag.
      for (size_t i = 0; i + 1 < fields.size() && !error_; i += 2) {
        skip(fields[i]);
        tagValue(fields[i + 1]);
      }
    } else if (t == 20) {
      const SInt64 et = SInt64(word());
      if (error_) return;
      if (et == 15) {
        std::vector<SInt64> fields;
        SInt64 size = 0;
        if (!structType(fields, size)) return;
        const SInt64 c = SInt64(word());
        if (error_) return;
        // A version 4 count with its top bit set turns negative in SInt64, hence the first test;
        // the second avoids dividing by the size of a struct without fields.
        if (c < 0 || (size > 0 && c > (length_ - (base_ + pos_)) / size)) {
          fail("Error reading Gatan DM3 image file (the tags run past the end of the file).");
          return;
        }
        // Arrays of structs are passed over whole, in a dump too, so their elements are neither
        // listed nor searched for scales.
        skip(c * size);
      } else {
        const SInt64 c = SInt64(word());
        if (error_) return;
        arrayCount_ = c;
        for (SInt64 i = 0; i < c && !error_; ++i) tagValue(et);
      }
    }
  }
}
