/*
 * Saves the current image's colour table, the palette and the current selection outline to files,
 * and turns outline files back into selections. A save builds its whole byte block in memory, and
 * a file already at the target must have the matching type before it is replaced. Opening an
 * outline runs in two stages: Openoutline reads the bytes, then Openoutlinebytes checks them and
 * installs the selection in Info. Outlines with points pass through the shared Xcoordinates,
 * Ycoordinates and Ncoordinates, so saving needs those to belong to the current selection and
 * opening overwrites them.
 */
#include "fileio/lutfiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/filetypes.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/palettefiles.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/undo.h"
#include "platform/bytereader.h"
#include "shell/filenew.h"
#include "text/textwindows.h"

namespace {

constexpr OSType kIcol = FOUR_CHAR("ICOL");
constexpr OSType kIout = FOUR_CHAR("Iout");

// A missing file is made; an existing one must be of the writer's kind.
bool targetOk(const FSSpec& spec, OSType type) {
  FInfo info;
  const OSErr found = FSpGetFInfo(&spec, &info);
  if (found == fnfErr) return true;
  if (found != noErr) {
    Err = found;
    Checkio(found);
    return false;
  }
  // Keeps a save from replacing a file of another kind that happens to have the chosen name.
  if (info.fdType != type) {
    Typemismatch(Str255(spec.name));
    return false;
  }
  return true;
}

// Leaves the result in Err, and logs the command only once the write has succeeded.
bool writeFile(const FSSpec& spec, const std::vector<UInt8>& bytes, OSType type, const char* logLine) {
  const std::string s(bytes.begin(), bytes.end());
  Err = Writereplacing(spec, s, Vireziz, type);
  if (Err != noErr) {
    Checkio(Err);
    return false;
  }
  Sessionlog(logLine);
  return true;
}

// Copies v in the machine's own byte order at any alignment. The explicit template argument at
// each call fixes the field's width, and the caller must have sized b to hold at + sizeof v.
template <typename T>
void putNative(std::vector<UInt8>& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// The types whose shape lives in the coordinate arrays; for the others the header alone describes
// the selection.
bool hasCoordinates(SInt32 type) { return type == kRoiPolygon || type == kRoiFreehand || type == kRoiTraced; }

}  // namespace

void Savelut(const FSSpec& spec) {
  // Checked first, so a refused target leaves the density slice as it was.
  if (!targetOk(spec, kIcol)) return;
  Disabledensityslice();
  PicInfo* p = Info;
  std::vector<UInt8> b(kRawTableSize);
  // The screen is direct colour: the table is the image's own.
  for (int i = 0; i < 256; ++i) {
    // Three planes of 256 bytes, red, green, then blue. The high byte of each 16-bit component is
    // kept, so 0x80FF is stored as 0x80.
    b[size_t(i)] = UInt8(p->CTable[i].rgb.red >> 8);
    b[size_t(256 + i)] = UInt8(p->CTable[i].rgb.green >> 8);
    b[size_t(512 + i)] = UInt8(p->CTable[i].rgb.blue >> 8);
  }
  writeFile(spec, b, kIcol, "Save LUT");
}

void Savecolortable(const FSSpec& spec) {
  if (Info == NoInfo) return;
  if (!targetOk(spec, kIcol)) return;
  writeFile(spec, Writeicolpalette(false), kIcol, "Save Colour Table");
}

// An empty result means the user has already been told why, so the caller just stops.
std::vector<UInt8> Outlinebytes() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->RoiShowing) {
    Messagestr = "No outline available to save.";
    Puterror(Messagestr);
    return {};
  }
  if (p->RoiType == kRoiFreeLine || p->RoiType == kRoiSegmentedLine) {
    Messagestr = "Freehand and segmented line selections cannot be saved.";
    Puterror(Messagestr);
    return {};
  }
  if (p->RoiType == kRoiNone) {
    Messagestr = "No outline available to save.";
    Puterror(Messagestr);
    return {};
  }
  const bool coords = hasCoordinates(p->RoiType);
  if (coords && !Coordinatesavailable()) {
    Messagestr = "XY coordinates are not available.";
    Puterror(Messagestr);
    return {};
  }
  // The count field is 16 bits: longer outlines can't be written whole.
  const SInt32 n = coords ? std::min<SInt32>(Ncoordinates, 32767) : 0;
  // Zero filling gives the header bytes that no field covers, such as 6 and 7, a defined value.
  std::vector<UInt8> b(kOutlineHeaderSize + 4 * size_t(n), 0);
  std::memcpy(b.data(), "Iout", 4);
  putNative<SInt16>(b, 4, kOutlineVersion);
  putNative<SInt32>(b, 8, p->RoiType);
  putNative<SInt16>(b, 12, p->RoiRect.top);
  putNative<SInt16>(b, 14, p->RoiRect.left);
  putNative<SInt16>(b, 16, p->RoiRect.bottom);
  putNative<SInt16>(b, 18, p->RoiRect.right);
  putNative<SInt16>(b, 20, SInt16(coords ? Ncoordinates : 0));
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Getloi(x1, y1, x2, y2);
  putNative<single>(b, 24, single(x1));
  putNative<single>(b, 28, single(y1));
  putNative<single>(b, 32, single(x2));
  putNative<single>(b, 36, single(y2));
  putNative<SInt16>(b, 40, SInt16(Linewidth));
  for (SInt32 i = 0; i < n; ++i) {
    putNative<SInt16>(b, kOutlineHeaderSize + 2 * size_t(i), Xcoordinates[i]);
    // The y values start after all n x values: with n = 3 the first y is 6 bytes past the header.
    putNative<SInt16>(b, kOutlineHeaderSize + 2 * size_t(n + i), Ycoordinates[i]);
  }
  return b;
}

void Saveoutline(const FSSpec& spec) {
  std::vector<UInt8> b = Outlinebytes();
  if (b.empty()) return;
  if (!targetOk(spec, kIout)) return;
  writeFile(spec, b, kIout, "Save Outline");
}

void Openoutline(const FSSpec& spec) {
  std::vector<UInt8> bytes;
  SInt16 ref = 0;
  OSErr e = FSpOpenDF(&spec, fsRdPerm, &ref);
  if (e == noErr) {
    SInt32 length = 0;
    e = GetEOF(ref, &length);
    // An outline holds at most 2 x 32,767 points: anything longer is not one.
    const SInt32 most = SInt32(kOutlineHeaderSize) + 4 * 32767;
    if (e == noErr) {
      bytes.resize(size_t(std::clamp<SInt32>(length, 0, most)));
      SInt32 count = SInt32(bytes.size());
      if (count > 0) e = FSRead(ref, &count, bytes.data());
      // A file shorter than asked for is no error here: count holds what was really read, and
      // Openoutlinebytes judges whether that is enough.
      if (e == eofErr) e = noErr;
      bytes.resize(size_t(std::max<SInt32>(count, 0)));
    }
    FSClose(ref);
  }
  if (e != noErr) {
    Err = e;
    Checkio(e);
    return;
  }
  Openoutlinebytes(bytes.data(), bytes.size());
}

// The old selection is dropped before the data is checked, so a rejected outline still leaves the
// image without it. With no image open, a blank one is made first, provided its size fits the undo
// buffer.
void Openoutlinebytes(const UInt8* data, size_t size) {
  if (Info == NoInfo) {
    if (SInt64(NewPicWidth) * NewPicHeight > Undobufsize) {
      Beep();
      return;
    }
    if (!Newpicwindow("Untitled", SInt16(NewPicWidth), SInt16(NewPicHeight))) return;
  }
  // Read only now, because Newpicwindow may just have changed Info.
  PicInfo* p = Info;
  Killroi();
  if (size < kOutlineHeaderSize || std::memcmp(data, "Iout", 4) != 0) {
    Messagestr = "File is corrupted.";
    Puterror(Messagestr);
    return;
  }
  auto get16 = [&](size_t at) {
    SInt16 v;
    std::memcpy(&v, data + at, 2);
    return v;
  };
  auto getReal = [&](size_t at) {
    single v;
    std::memcpy(&v, data + at, 4);
    return v;
  };
  const SInt16 version = get16(4);
  SInt32 type;
  std::memcpy(&type, data + 8, 4);
  Rect r;
  r.top = get16(12);
  r.left = get16(14);
  r.bottom = get16(16);
  r.right = get16(18);
  const SInt32 n = get16(20);
  // Bottom and right may equal the image's height and width, so a selection of the whole image
  // passes.
  if (r.bottom > p->ImageHeight || r.right > p->ImageWidth) {
    Messagestr = "Image is too small for the outline.";
    Puterror(Messagestr);
    return;
  }
  if (r.top < 0 || r.left < 0 || r.bottom < r.top || r.right < r.left) {
    Messagestr = "File is corrupted.";
    Puterror(Messagestr);
    return;
  }
  switch (type) {
    case kRoiRectangle:
    case kRoiOval:
      // An empty rectangle is ignored without a message. The line case has no such test, since a
      // horizontal or vertical line may have a flat rectangle.
      if (r.bottom == r.top || r.right == r.left) break;
      p->RoiType = type;
      p->RoiRect = r;
      Makeregion();
      Setupundo("Open Rect ROI");
      p->RoiShowing = true;
      Updatepicwindow();
      Drawroi();
      break;
    case kRoiStraightLine: {
      const double v[4] = {getReal(24), getReal(28), getReal(32), getReal(36)};
      // Not-a-number and infinite ends are refused before anything is stored in the image.
      for (double x : v)
        if (!std::isfinite(x) || std::fabs(x) > 32767) {
          Messagestr = "File is corrupted.";
    Puterror(Messagestr);
          return;
        }
      p->LineX1 = v[0];
      p->LineY1 = v[1];
      p->LineX2 = v[2];
      p->LineY2 = v[3];
      p->RoiType = kRoiStraightLine;
      p->RoiRect = r;
      Makeregion();
      Setupundo("Open Line ROI");
      p->RoiShowing = true;
      Updatepicwindow();
      Drawroi();
      break;
    }
    case kRoiPolygon:
    case kRoiFreehand:
    case kRoiTraced: {
      // Fewer than three points enclose no area, and the upper bound keeps the loop below inside
      // the coordinate arrays.
      if (n <= 2 || n > Maxcoordinates) break;
      // Each point takes 4 bytes, so n = 3 needs 12 bytes after the header; this keeps get16 from
      // reading past the data.
      if (size < kOutlineHeaderSize + 4 * size_t(n)) {
        Err = eofErr;
        Checkio(eofErr);
        return;
      }
      for (SInt32 i = 0; i < n; ++i) {
        SInt32 x = get16(kOutlineHeaderSize + 2 * size_t(i));
        SInt32 y = get16(kOutlineHeaderSize + 2 * size_t(n + i));
        // Versions above 147 store points relative to the rectangle's top left corner: with left =
        // 20, a stored x of 5 becomes 25. Older files hold image coordinates already.
        if (version > 147) {
          x += r.left;
          y += r.top;
        }
        // Points off the image would make a selection that isn't on it.
        Xcoordinates[i] = SInt16(std::clamp<SInt32>(x, 0, p->ImageWidth));
        Ycoordinates[i] = SInt16(std::clamp<SInt32>(y, 0, p->ImageHeight));
      }
      // Set before Makeoutline, once the arrays are filled.
      Ncoordinates = n;
      Selectionmode = 0;
      Makeoutline(type);
      Setupundo("Open Poly ROI");
      Drawroi();
      break;
    }
    default: break;
  }
}
