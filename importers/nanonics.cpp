// Nanonics Imaging files (format code 56): a row of image blocks, each a
// 264-byte header and the unsigned 16-bit data of one channel (height,
// current, force, friction, SNOM signal, error, auxiliary, amplitude,
// phase). Every wanted block, at most ten, becomes an image window.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "state/activity.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "measure/units.h"
#include "text/logcontext.h"

bool Opennanonicsimage();

namespace {

constexpr SInt32 kBlockHeader = 264;
constexpr SInt32 kMaxBlocks = 10;

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

// The members point at string literals, so a Channel can be copied and kept freely.
struct Channel {
  const char* choice;  // the name the channel choice and the skip line see
  const char* kind;    // the record's data kind
  const char* unit;
};

// Names only; the scale for each code is chosen by a second switch in fillRecord. A new code needs
// a case in both, or it gets a name with a scale of 1 and a caution.
Channel channelOf(SInt16 code) {
  switch (code) {
    case 0: return {"Current", "Current", "nA"};
    case 1:
    case 4097: return {"Height", "Height", "\x81"};
    case 2: return {"Force", "Force", "nN"};
    case 8: return {"Friction", "Friction", "nN"};
    case 101: return {"SNOM", "SNOM", "kHz"};
    case 102: return {"Error", "Error", ""};
    case 103: return {"Aux", "Auxiliary", ""};
    case 4098: return {"Amplitude", "Amplitude", "V"};
    case 4099: return {"Phase", "Phase", "V"};
    default: return {"", "\xD0", ""};  // "–": a code the format does not define
  }
}

// Puts up the message itself, so a caller only has to stop. It reads bytes 4 and 5 of h, and the
// 16-byte start of a header is enough for it.
bool headerSizeOk(const UInt8* h) {
  const SInt16 size = Int16at(h + 4);
  if (size == kBlockHeader) return true;
  Putmessage(Str255("The size of the header (") + Long2str(size) + Str255(" bytes) of image file ") + quotedName() +
             Str255(" is not as expected. The image will not be loaded."));
  return false;
}

// Works on Info, so it must run after Importreaderimage has succeeded for this block: the z scale
// needs that image's RawMin and RawMax.
void fillRecord(const UInt8* h, SInt16 n, SInt32 blocks, SInt32 width, SInt32 height, const Importcontext& ctx) {
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = Int16at(h + 36) == 0 ? 6 : 2;
  p->isSPM = true;
  in.VersionNumber = 0;
  in.VersionText = "";
  // The comment: from byte 164 up to the first control character, at most to byte 262.
  SInt32 e = 164;
  while (e < 263 && h[e] >= 32) ++e;
  // At most 99 characters (bytes 164 to 262); empty when byte 164 is already a control character.
  in.Note = Str255(std::string_view(reinterpret_cast<const char*>(h + 164), size_t(e - 164)));
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  p->ScanSizeX = single(Int32at(h + 22));
  p->ScanSizeY = single(Int32at(h + 26));
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  p->XYUnit = "\x81";
  const SInt16 code = Int16at(h + 34);
  const Channel c = channelOf(code);
  p->HeightLabel = c.kind;
  in.ImageData = p->HeightLabel;
  Str255 unit = c.unit;
  const double range = Int32at(h + 30), gain = Int16at(h + 40);
  // A gain of zero gives a zero scale instead of a division by zero. A range of 3000 with a gain
  // of 2 gives 1500.
  const double perGain = gain != 0 ? range / gain : 0;
  // The physical span of the whole image, not of one count; it is divided by the raw range further
  // down.
  double zvalue = 1;
  switch (code) {
    case 1:
    case 4097: zvalue = perGain; break;
    case 101: zvalue = double(Real32at(h + 86)) * range * 10 / 65535; break;
    case 102: zvalue = range; break;
    case 0: case 2: case 8: case 103: case 4098: case 4099: zvalue = perGain / 1000; break;
    default: Putcaution("Some data acquisition parameters have not been read correctly."); break;
  }
  if (code == 103) {
    // The auxiliary unit: byte 135, then byte 134.
    unit = "";
    // Bytes below 33 are left out, so a one-letter unit works too. With "m" in byte 135 and "V" in
    // byte 134 the unit becomes "mV".
    if (h[135] >= 33 && h[135] <= 127) unit += char(h[135]);
    if (h[134] >= 33) unit += char(h[134]);
  }
  const double raw = double(p->RawMax) - p->RawMin;
  // Spreads zvalue over the samples' own range: 1500 over 60000 raw steps is 0.025 per step. A
  // flat image has no range and gets 0.
  Setreaderzscale(raw > 0 ? zvalue / raw : 0.0, Str255(unit.view().substr(0, 11)), ctx);
  Doxyzcalib();
  if (UInt32(Int32at(h + 68)) != 0xA205B064u)
    Putcaution("This file was saved with an old version  of Quartz. Some parameters may not be read correctly.");
  in.Date = Str31(Getfiledate().view().substr(0, 31));
  // The header value is divided by 1000, so 1500 is stored as 1.5.
  in.Bias = single(Real32at(h + 56) / 1000.0);
  in.Setpoint = Real32at(h + 60);
  in.Value = Real32at(h + 64);
  const double r = Real32at(h + 110);
  // NaN, infinite or huge values become 0 before any rounding; others are rounded to a whole
  // number.
  in.Rotation = std::isfinite(r) && std::fabs(r) < 1e9 ? single(Roundaway(r)) : 0;
  // Stored in steps of 50, so 4 gives 200.
  in.TimePerPoint = SInt16(Int16at(h + 42) * 50);
  p->NameStem = "";
  // A file with a single block keeps its plain title; otherwise n is the block's place in the
  // file, counting skipped blocks.
  if (blocks >= 2) {
    p->Title = Str31((Str255(p->Title) + Str255(" #") + Long2str(n)).view().substr(0, 31));
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
}

}  // namespace

bool Opennanonicsimage() {
  Beginreader(false);
  UInt8 first[16];
  SInt32 length = 0;
  if (Readfilebytes(FileSpec, 0, first, 16, "SNOM image", &length) < 0) return false;
  if (!headerSizeOk(first)) return false;
  const SInt32 w1 = Int16at(first + 6), h1 = Int16at(first + 8);
  // Must come before the division below, which relies on sensible dimensions.
  if (Xypixelsoutofrange(w1, h1)) return false;
  // An estimate that takes every block to be as large as the first. At 12 by 5 pixels a block is
  // 264 + 120 = 384 bytes, so 1152 bytes hold three. A file shorter than one block gives 0, both
  // loops are passed over, and Endchannels decides the result.
  const SInt32 blocks = SInt32(std::min<SInt64>(kMaxBlocks, length / (SInt64(w1) * h1 * 2 + kBlockHeader)));
  // Every block's data must lie in the file before the first window is
  // made; a block whose header is refused ends the walk (the loop says why).
  SInt64 at = 0;
  for (SInt16 n = 1; n <= blocks; ++n) {
    UInt8 h[16];
    // Compared directly instead of through headerSizeOk, which would put up its message here and
    // again in the loading loop.
    if (Readfilebytes(FileSpec, at, h, 16, "SNOM image") < 16 || Int16at(h + 4) != kBlockHeader) break;
    const SInt32 width = Int16at(h + 6), height = Int16at(h + 8);
    if (width < 2 || height < 2 || width > 16381 || height > 16381) break;
    // Each step uses the block's own size, so blocks may differ from the first.
    at += kBlockHeader + SInt64(width) * height * 2;
    if (at > length) return Damagedfile();
  }
  Beginchannels();
  at = 0;
  for (SInt16 n = 1; n <= blocks; ++n) {
    // Zeroed because the two reads below leave out bytes 160 to 163.
    UInt8 h[kBlockHeader] = {};
    if (Readfilebytes(FileSpec, at, h, 160, "SNOM image") < 0) break;
    Readfilebytes(FileSpec, at + 164, h + 164, 100, "SNOM image");
    if (!headerSizeOk(h)) break;
    const SInt32 width = Int16at(h + 6), height = Int16at(h + 8);
    if (Xypixelsoutofrange(width, height)) break;
    // An unsupported depth ends the loop, so later blocks are not tried, while windows already
    // made stay open.
    if (Int16at(h + 114) != 16) {
      Putmessage(Str255("The ") + Long2str(Int16at(h + 114)) + Str255("-bit image data in the file ") + quotedName() +
                 Str255(" is not yet supported. The image will not be loaded."));
      break;
    }
    const SInt64 data = at + kBlockHeader;
    // Moved on before the channel choice, so a skipped block still leads to the right place for
    // the next one.
    at = data + SInt64(width) * height * 2;
    const Channel c = channelOf(Int16at(h + 34));
    if (Oktodisplay(n, c.choice)) {
      // An offset too large for SInt32 is passed as -1 rather than wrapped into some other place
      // in the file.
      Importcontext ctx = Readercontext(data > INT32_MAX ? -1 : SInt32(data), width, height, kDepth16Unsigned);
      if (!Datainfile(ctx) || !Importreaderimage(ctx)) break;
      fillRecord(h, n, blocks, width, height, ctx);
      Checkunits();
      // Here at already points past this block. With twelve blocks the flag is still true at the
      // tenth, with ten it is false.
      Channelloaded(n, "Nanonics Imaging", at + kBlockHeader <= length);  // another block follows
      Updatepicwindow();
    } else {
      Channelskipped(n, c.choice);
    }
    if (Browsing) break;  // a browse shows the first block only
  }
  // Reached after every break in the loop as well, so images loaded before a bad block still
  // count.
  return Endchannels();
}

ORVANE_READER(kFormatNanonics, Opennanonicsimage);
