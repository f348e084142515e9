/*
 * Writes pixel values, or the coordinates of an outline or of particle points, as tab-separated
 * text. Both exporters check the target's kind, gather numbers from the current image and from
 * global arrays, and write through Replacingfile, which takes Open, then Write, then Commit. Until
 * Commit the text sits in a temporary file, and leaving an exporter early lets the destructor
 * delete it. Errors are left in the global Err; Open and Commit report their own, while a failed
 * Write leaves the report to its caller.
 */
#include "fileio/export/textexport.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/pixels.h"
#include "display/selection.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "measure/densitycal.h"
#include "measure/outlines.h"
#include "text/textwindows.h"

namespace {

// Rows go to the file in blocks of about this size.
constexpr size_t kFlushBytes = 1 << 16;

}  // namespace

Replacingfile::~Replacingfile() { Discard(); }

bool Replacingfile::Open(const FSSpec& target, OSType creator, OSType type) {
  // Drops an unfinished earlier file, so one object can be opened again.
  Discard();
  target_ = target;
  written_ = 0;
  OSErr e = FSpCreateReplacement(target, creator, type, &temp_);
  if (e == noErr) {
    e = FSpOpenDF(&temp_, fsWrPerm, &ref_);
    // Deleted here because open_ is still false, so Discard would pass over it.
    if (e != noErr) FSpDelete(&temp_);
  }
  if (e != noErr) {
    Err = e;
    Checkio(e);
    return false;
  }
  open_ = true;
  return true;
}

bool Replacingfile::Write(const void* bytes, size_t count) {
  if (!open_) return false;
  while (count > 0) {
    // FSWrite counts in an SInt32, hence pieces of at most 1 GiB. n comes back as the count
    // written, and a short write goes on from there.
    SInt32 n = SInt32(std::min<size_t>(count, 1u << 30));
    const OSErr e = FSWrite(ref_, &n, bytes);
    // Success with nothing written counts as ioErr; otherwise count would not shrink and the loop
    // would not end.
    if (e != noErr || n <= 0) {
      Err = e != noErr ? e : OSErr(ioErr);
      return false;
    }
    written_ += n;
    bytes = static_cast<const char*>(bytes) + n;
    count -= size_t(n);
  }
  return true;
}

bool Replacingfile::Commit() {
  if (!open_) return false;
  // Cleared before closing, so the destructor does not close or delete a second time, whichever
  // way Commit ends.
  open_ = false;
  OSErr e = FSClose(ref_);
  if (e == noErr) e = FSpCommitReplacement(temp_, target_);
  if (e != noErr) {
    FSpDelete(&temp_);
    Err = e;
    Checkio(e);
    return false;
  }
  FlushVol(nullptr, target_.vRefNum);
  Err = noErr;
  return true;
}

void Replacingfile::Discard() {
  if (!open_) return;
  open_ = false;
  FSClose(ref_);
  FSpDelete(&temp_);
}

bool Checktexttarget(const FSSpec& target) {
  FInfo info;
  const OSErr found = FSpGetFInfo(&target, &info);
  if (found == noErr && Getfiletype(target) != Textost) {
    Typemismatch(Str255(target.name));
    return false;
  }
  if (found != noErr && found != fnfErr) {
    Err = found;
    Checkio(found);
    return false;
  }
  return true;
}

void Textexportvalues(std::string (&out)[256]) {
  // Function 10 is tested first, so it gives raw numbers. In form 1 the value 40 is written as
  // 215.
  const SInt32 form = Info->DensityFunction == 10 ? 0 : Isinvertingfunction() ? 1 : 2;
  char buf[64];
  for (int v = 0; v < 256; ++v) {
    if (form == 0) {
      out[v] = std::to_string(v);
    } else if (form == 1) {
      out[v] = std::to_string(255 - v);
    } else {
      // A negative precision would make snprintf fall back to six decimals.
      const int decimals = std::clamp<int>(Precz, 0, 12);
      std::snprintf(buf, sizeof buf, "%.*f", decimals, Cvalue[v]);
      out[v] = buf;
    }
  }
}

void Exportastext(const FSSpec& target) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (!Checktexttarget(target)) return;
  Showwatch();
  bool madeSelection = false;
  // The selection made for the export is no change of the image: Undo still
  // takes back what it took back before.
  const SInt32 keptUndo = Whattoundo;
  if (!p->RoiShowing) {
    Selectall(true);
    madeSelection = true;
  }
  // Runs on each return below, but drops only a selection made for the export; the user's own
  // stays. Killroi goes first so that a change it makes to Whattoundo is overwritten.
  struct Unselect {
    bool on;
    SInt32 undo;
    ~Unselect() {
      if (!on) return;
      Killroi();
      Whattoundo = undo;
    }
  } unselect{madeSelection, keptUndo};
  if (Toowide()) return;
  Rect r = p->RoiRect;
  // A selection dragged partly off the image exports what lies on it.
  const SInt32 left = std::max<SInt32>(r.left, 0), top = std::max<SInt32>(r.top, 0);
  const SInt32 right = std::min<SInt32>(r.right, p->ImageWidth), bottom = std::min<SInt32>(r.bottom, p->ImageHeight);
  std::string values[256];
  Textexportvalues(values);

  Replacingfile file;
  if (!file.Open(target, Textcreatorost, Textost)) return;
  const SInt32 width = std::max<SInt32>(right - left, 0);
  // Each value's text is copied in one fixed-size move, then the end moves
  // on by its length: no call and no branch per pixel.
  constexpr size_t kCell = 16;
  size_t longest = 0;
  for (const std::string& v : values) longest = std::max(longest, v.size());
  // One 16-byte copy must cover the longest text. The zeros after a shorter text are overwritten
  // by the tab and the next cell.
  const bool fixedCells = longest < kCell;
  const size_t cell = fixedCells ? kCell : longest + 1;
  std::vector<char> cells(256 * cell, '\0');
  UInt8 lengths[256];
  for (int v = 0; v < 256; ++v) {
    std::copy(values[v].begin(), values[v].end(), cells.begin() + std::ptrdiff_t(size_t(v) * cell));
    lengths[v] = UInt8(std::min<size_t>(values[v].size(), 255));
  }
  std::vector<UInt8> row(size_t(std::max<SInt32>(width, 1)));
  const size_t rowMost = size_t(width) * (cell + 1) + 1;
  // Holds a block just short of the flush size, one whole row and the overrun of the last
  // fixed-size copy. At width 200 with 16-byte cells a row is allowed 200 * 17 + 1 = 3401 bytes.
  std::vector<char> out(kFlushBytes + rowMost + kCell);
  size_t used = 0;
  bool ok = true;
  for (SInt32 y = top; y < bottom && ok; ++y) {
    if (width > 0) Getline(left, y, width, row.data());
    char* at = out.data() + used;
    for (SInt32 x = 0; x < width; ++x) {
      const UInt8 v = row[size_t(x)];
      const char* text = cells.data() + size_t(v) * cell;
      if (fixedCells) std::memcpy(at, text, kCell);
      else std::memcpy(at, text, lengths[v]);
      at += lengths[v];
      *at++ = '\t';
    }
    if (width > 0) --at;  // no tab after the last column
    *at++ = '\n';
    used = size_t(at - out.data());
    // Testing after each row keeps used below kFlushBytes when the next row starts, which the size
    // of out relies on.
    if (used >= kFlushBytes || y + 1 == bottom) {
      ok = file.Write(out.data(), used);
      used = 0;
      if (!ok) Checkio(Err);
    }
    if (ok && y % 10 == 0) {
      Showanimatedwatch();
      if (Commandperiod()) break;  // the rows written so far stay
    }
  }
  // Has work only after a Command-period, when buffered rows have not reached the file.
  if (ok && used > 0) ok = file.Write(out.data(), used) || (Checkio(Err), false);
  if (!ok) {
    file.Discard();
    return;
  }
  if (!file.Commit()) return;
  Sessionlog("Export As Text");
}

void Exportcoordinates(const FSSpec& target) {
  const bool outline = Coordinatesavailable();
  if (!outline && Apxycount <= 0) {
    Messagestr = "XY coordinates are not available.";
    Puterror(Messagestr);
    return;
  }
  if (!Checktexttarget(target)) return;
  Showwatch();
  PicInfo* p = Info;
  const bool invertY = InvertYCoordinates && p != NoInfo;
  const SInt32 h = p->ImageHeight;
  std::string text;
  auto line = [&](SInt32 x, SInt32 y) {
    text += std::to_string(x);
    text += '\t';
    text += std::to_string(y);
    text += '\n';
  };
  if (outline) {
    const SInt32 n = std::min<SInt32>(Ncoordinates, Maxcoordinates);
    for (SInt32 i = 0; i < n; ++i) {
      // Outline points are relative to the selection's rectangle: x 5 with left 40 is written as
      // 45.
      const SInt32 x = Xcoordinates[i] + p->RoiRect.left;
      SInt32 y = Ycoordinates[i] + p->RoiRect.top;
      if (invertY) y = h - y - 1;
      line(x, y);
    }
  } else {
    const SInt32 n = std::min<SInt32>(Apxycount, Maxcoordinates);
    for (SInt32 i = 0; i < n; ++i) {
      const SInt32 x = Apxcoords[i];
      SInt32 y = Apycoords[i];
      // Particle points need no offset. One with a zero or negative coordinate keeps its y; at
      // height 150, (10, 20) becomes (10, 129).
      if (invertY && x > 0 && y > 0) y = h - y - 1;
      line(x, y);
    }
  }
  Replacingfile file;
  if (!file.Open(target, Textcreatorost, Textost)) return;
  if (!file.Write(text)) {
    Checkio(Err);
    return;
  }
  if (!file.Commit()) return;
  Sessionlog("Export Coordinates");
}
