/*
 * Turns SPA-LEED scans into images and spot profiles into plot images. A scan goes through the
 * common importer; a profile is decoded into the global Plotdata, drawn in a plot window under a
 * temporary record, and that window is then copied into an image window and closed. Both paths
 * take their comment from the same header area. The profile path borrows the globals Info,
 * Plotisuserdata and ORVwindow, so their order of saving, setting and restoring matters.
 */
#include "importers/spaleed.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "base/byteorder.h"
#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kCommentAt = 228, kCommentBytes = 128;
constexpr SInt32 kScanPixelsAt = 384;
constexpr SInt32 kProfileCountAt = 138, kProfileValuesAt = 350;

// Reads n bytes at offset; false when the file holds fewer.
bool readAt(SInt16 ref, SInt32 at, void* to, SInt32 n) {
  if (SetFPos(ref, fsFromStart, at) != noErr) return false;
  // FSRead gets the wanted count and leaves the number of bytes read in it, so a short read shows
  // up as a difference from n.
  SInt32 count = n;
  return FSRead(ref, &count, to) == noErr && count == n;
}

}  // namespace

Str255 Spaleedcomment(const UInt8* area) {
  for (int k = 0; k < 5; ++k) {
    const SInt32 v = SInt16(UInt16(area[2 * k] << 8 | area[2 * k + 1]));
    if (v == 0) continue;
    // The first word that is not zero decides: a length outside 1 to 99 ends the search with an
    // empty comment. With words 0, 0, 12 the text is the 12 bytes from byte 6. The furthest read,
    // 99 characters after the fifth word, ends at byte 109 of the 128.
    if (v < 1 || v > 99) return Str255();
    return Str255(std::string_view(reinterpret_cast<const char*>(area + 2 * k + 2), size_t(v)));
  }
  return Str255();
}

bool Openspaleed() {
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "SPA-LEED")) return false;
  UInt8 size[8] = {}, comment[kCommentBytes] = {};
  const bool ok = readAt(ref, 208, size, 8) && readAt(ref, kCommentAt, comment, kCommentBytes);
  FSClose(ref);
  if (!ok) return Corruptheader();
  // These words are low byte first, unlike those of the comment. The width is stored less one, the
  // height as it is: FF 00 gives a width of 256 but a height of 255.
  const SInt32 width = (size[2] | size[3] << 8) + 1, height = size[4] | size[5] << 8;
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(kScanPixelsAt, width, height, kDepth16Unsigned);
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  PicInfo* p = Info;
  p->ImageClass = 8;
  p->OrvFormat = kFormatSpaleed;
  p->isSPM = false;
  if (!Capslockkeywasdown) Invertpic();
  p->FileComment = Spaleedcomment(comment);
  p->Changes = false;
  // The import was not compensated: the title says so.
  Suppresscompensation();
  Donocalib();
  Restorecompensation();
  SuppressLog = keepLog;
  return Finishoneimage();
}

bool Openspaleedprofile() {
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "Spot Profile")) return false;
  SInt32 length = 0;
  GetEOF(ref, &length);
  UInt8 countBytes[2] = {}, comment[kCommentBytes] = {};
  bool ok = readAt(ref, kProfileCountAt, countBytes, 2) && readAt(ref, kCommentAt, comment, kCommentBytes);
  // Two bytes give 0 to 65,535. A count of 100 needs a file of at least 350 + 100 * 8 = 1,150
  // bytes.
  const SInt32 n = countBytes[0] | countBytes[1] << 8;
  // The count is the file's: its values are read only as far as the file
  // and the plot hold them.
  if (!ok || n < 2 || kProfileValuesAt + SInt64(n) * 8 > length) {
    FSClose(ref);
    return Damagedfile();
  }
  if (n > kMaxPlotPoints - 1) {
    FSClose(ref);
    Putmessage(Str255("The spot profile \"") + Natostr(FileSpec.name) + Str255("\" holds ") + Long2str(n) +
               Str255(" points; a plot holds at most ") + Long2str(kMaxPlotPoints - 1) + Str255("."));
    return false;
  }
  std::vector<UInt8> values(size_t(n) * 8);
  ok = readAt(ref, kProfileValuesAt, values.data(), n * 8);
  FSClose(ref);
  if (!ok) return Damagedfile();
  for (SInt32 i = 0; i < n; ++i) {
    double v;
    UInt64 bits = 0;
    // Each value is a little-endian double. Building it from byte 7 down to byte 0 gives the same
    // bits whatever the byte order of the machine.
    for (int b = 7; b >= 0; --b) bits = bits << 8 | values[size_t(8 * i + b)];
    std::memcpy(&v, &bits, 8);
    // A value that is no number (or none a plot can hold) is no profile's.
    if (!std::isfinite(single(v))) return Damagedfile();
    Plotdata[size_t(i)] = single(v);
  }
  // Set only once every value has passed, so the count never covers a profile that was refused
  // halfway.
  Plotcount = n;
  // The record that was current before the plot; the failure path below goes back to it.
  PicInfo* const kept = Info;
  PicInfo* temp = new (std::nothrow) PicInfo;
  if (!temp) {
    Putmessage("Not enough memory to store SPA-LEED Spot Profile parameters.");
    return false;
  }
  const Str31 title(Natostr(FileSpec.name).view().substr(0, 31));
  Cloneinfo(NoInfo, temp);
  // The plot routines run with this temporary record as the current one, so it must stay alive
  // until its axis values have been copied to the final image.
  Info = temp;
  temp->Title = title;
  temp->OrvFormat = kFormatSpaleedprofile;
  temp->ImageClass = 21;
  temp->SourceFile = FileSpec;
  temp->FileComment = Spaleedcomment(comment);
  Plottitle = title;
  const bool userData = Plotisuserdata;
  Plotisuserdata = true;
  Computeplotminandmax();
  Setupplot(Zeropos, true);
  if (Plotwindow) Updateplotwindow();  // leaves the frame's scales
  Plotisuserdata = userData;
  const bool wasOrv = ORVwindow;
  ORVwindow = true;
  if (Plotwindow && Duplicateplotwindow(Str255(title))) {
    // The copy is now the current image. Its record is held in p and made current again after the
    // plot window is closed.
    PicInfo* p = Info;
    Closeawindow(Plotwindow);
    Info = p;
    p->OrvFormat = kFormatSpaleedprofile;
    p->ImageClass = 21;
    p->isSPM = false;
    p->SourceFile = FileSpec;
    p->FileComment = temp->FileComment;
    // The import was not compensated: the title says so.
    Suppresscompensation();
    Donocalib();
    Restorecompensation();
    p->XScale = Tempxscale;
    p->YScale = Tempyscale;
    // The horizontal extent is the number of points, the vertical one the range between the plot's
    // limits.
    p->ScanSizeX = single(n);
    p->ScanSizeY = single(Actualplotmax - Actualplotmin);
    for (SInt16& d : p->PlotPrecision) d = 0;
    for (int i = 0; i < 3; ++i) p->PlotAxisValues[i] = temp->PlotAxisValues[i];
    p->Changes = false;
    if (!Browsing && !Batch && !Stacking) Movebacktohome();
    Savelinescandata(false);
    ImageIsLoaded = true;
  } else {
    if (Plotwindow) Closeawindow(Plotwindow);
    Putmessage("Not enough memory to display SPA-LEED Spot Profile.");
    Info = kept;
  }
  ORVwindow = wasOrv;
  delete temp;
  if (Info == temp) Info = kept;
  return ImageIsLoaded;
}

ORVANE_READER(kFormatSpaleed, Openspaleed);
ORVANE_READER(kFormatSpaleedprofile, Openspaleedprofile);
