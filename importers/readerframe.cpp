/*
 * Holds the steps that file readers share: finding a reader by format code, starting it, importing
 * an image, checking lengths and header values, and finishing with one image or several channels.
 * State passes through globals such as FileSpec, Info, Bend and Numimagesloaded, so the order of
 * calls counts: Beginreader sets the byte order that Readercontext copies, and Beginchannels
 * resets the count that Endchannels stacks by. The refusal helpers show a message and return
 * false, so that a reader can return their result directly.
 */
#include "importers/readerframe.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "state/activity.h"
#include "base/byteorder.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numberfields.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/headertext/headertext.h"
#include "importers/headertext/readershared.h"
#include "measure/corruption.h"
#include "fileio/import/importcalib.h"
#include "measure/units.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

Str255 quoted(const FSSpec& spec) { return Str255("\"") + Natostr(spec.name) + Str255("\""); }

// FileSpec's length; -1 when it cannot be opened.
SInt64 fileLength() {
  SInt32 length = -1;
  SInt16 ref = 0;
  if (FSpOpenDF(&FileSpec, fsRdPerm, &ref) == noErr) {
    GetEOF(ref, &length);
    FSClose(ref);
  }
  return length;
}

}  // namespace

// The table ends at the entry with a null reader, and the first entry with the code wins.
Orvreader Orvreaderfor(SInt32 code) {
  if (code <= 0) return nullptr;
  for (const Readerregistration* r = kRegisteredReaders; r->reader; ++r)
    if (r->code == code) return r->reader;
  return nullptr;
}

void Beginreader(bool bigEndian) {
  ImageIsLoaded = false;
  // Named in one caution when the reader is done, by the titles it gave.
  Gatheringnarrowranges = true;
  Narrowrangeimages.clear();
  Missingsampleimages.clear();
  Newzscalecautions();
  // Bend and Lend are opposites, and Native follows Lend, as fits a little-endian host.
  Bend = bigEndian;
  Lend = !bigEndian;
  Native = !bigEndian;
}

// Returns the number of bytes read, or -1; on failure Numbytes and Paramfspec keep their earlier
// values.
SInt32 Readtextheader(SInt32 n, const Str255& context) {
  const SInt32 count = Readheaderbytes(FileSpec, n, context);
  if (count < 0) return -1;
  Numbytes = count;
  Paramfspec = FileSpec;
  // The last byte read is never scanned; a header shorter than the read
  // ends in the zero bytes Readheaderbytes left behind it.
  Convertcharstostrs(std::min(count + 1, kCharbufferText));
  return count;
}

bool Corruptheader() {
  Messagestr = "The header of image file ";
  Messagestr += quoted(FileSpec);
  Messagestr += " is corrupt. The image will not be loaded.";
  Putmessage(Messagestr);
  return false;
}

// Describes a single slice, using Bend, Orvtoopen and Fileiscorrupt as they stand at the call. A
// later change to these globals does not reach the context.
Importcontext Readercontext(SInt32 offset, SInt32 width, SInt32 height, SInt32 depth) {
  Importcontext ctx;
  ctx.WhatToImport = kImportCustom;
  ctx.ImportCustomOffset = offset;
  ctx.ImportCustomWidth = width;
  ctx.ImportCustomHeight = height;
  ctx.ImportCustomDepth = depth;
  ctx.Importcustomslices = 1;
  ctx.ImportSwapBytes = Bend;
  ctx.ImportCalibrate = true;
  ctx.ImportAutoScale = true;
  ctx.FormatCode = Orvtoopen;
  ctx.FileIsCorrupt = Fileiscorrupt;
  return ctx;
}

// Newreaderwindow and Importreaderimage call this once they have succeeded, so a reader must fill
// in the instrument fields after them or lose them. The shared NoInfo record is left alone.
void Startreaderrecord(PicInfo* p) {
  if (!p || p == NoInfo) return;
  p->Instrument = Instrumentinfo{};
  p->HeightLabel = "";
  p->ZOffset = 0.0f;
}

bool Newreaderwindow(const Str255& title, SInt16 width, SInt16 height) {
  if (!Newpicwindow(title, width, height)) return false;
  Startreaderrecord();
  return true;
}

bool Importreaderimage(Importcontext& ctx) {
  if (!Importfile(FileSpec, ctx)) return false;
  Startreaderrecord();
  return true;
}

// Works on Info, so the image must already be open. A perValue of 0.0005 with UnitsPerValue 2
// gives 0.00025 per raw step; a UnitsPerValue of 0 or less gives 0 instead of a division. The unit
// is cut to the 15 characters its field holds.
double Setreaderzscale(double perValue, const Str255& unit, const Importcontext& ctx) {
  const double perRaw = ctx.UnitsPerValue > 0 ? perValue / ctx.UnitsPerValue : 0.0;
  PicInfo* p = Info;
  p->ZUnit = Str15(unit.view().substr(0, 15));
  Checkunitchars();
  p->ZScaleFactor = single(perRaw);
  return perRaw;
}

// Data ending exactly at the file's end passes. The sum is made in 64 bits so that a large offset
// cannot overflow, and a file that cannot be opened has length -1 and fails.
bool Dataliesinfile(const Importcontext& ctx) {
  const SInt64 need = Rawfileslicebytes(ctx);
  return ctx.ImportCustomOffset >= 0 && SInt64(ctx.ImportCustomOffset) + need <= fileLength();
}

bool Damagedfile() {
  Messagestr = "File ";
  Messagestr += quoted(FileSpec);
  Messagestr += " is damaged or not in the expected format.";
  Putmessage(Messagestr);
  return false;
}

SInt64 Readerfilelength() { return fileLength(); }

// dataEnd is the length the header implies. A longer file passes only with longerAllowed, a
// shorter one never does, and the message names causes that fit the direction of the difference.
bool Filelengthmatches(SInt64 dataEnd, bool longerAllowed) {
  const SInt64 length = fileLength();
  if (length == dataEnd || (longerAllowed && length > dataEnd)) return true;
  Messagestr = "File ";
  Messagestr += quoted(FileSpec);
  Messagestr += " is damaged or not in the expected format: its header describes ";
  Messagestr += Str255(std::to_string(dataEnd));
  Messagestr += " bytes, and the file holds ";
  Messagestr += Str255(std::to_string(length));
  Messagestr += length > dataEnd ? " (a text-mode transfer, which makes line ends two bytes, or inserted bytes leave such files)."
                                 : " (a file cut short, a text-mode transfer that made line ends one byte, or lost bytes leave such files).";
  Putmessage(Messagestr);
  return false;
}

bool Headernumber(const Str255& text, double& v) { return Readtypednumber(text, v, false); }

bool Headerwhole(const Str255& text, SInt32& v) {
  double d = 0;
  // The range is tested before the cast, since casting a double beyond 32 bits is undefined. On
  // failure v keeps its value.
  if (!Readtypednumber(text, d, true) || d < -2147483648.0 || d > 2147483647.0) return false;
  v = SInt32(d);
  return true;
}

bool Missingkey(const Str255& key) {
  Messagestr = "File ";
  Messagestr += quoted(FileSpec);
  Messagestr += " is damaged or not in the expected format: its header has no \"";
  Messagestr += key;
  Messagestr += "\".";
  Putmessage(Messagestr);
  return false;
}

bool Unreadablekey(const Str255& key, const Str255& text, const char* what) {
  Messagestr = "File ";
  Messagestr += quoted(FileSpec);
  Messagestr += " is damaged or not in the expected format: its header's \"";
  Messagestr += key;
  Messagestr += "\" holds \"";
  // Only 40 characters are quoted, so that a long value does not crowd out the end of the message.
  Messagestr += Str255(text.view().substr(0, 40));
  Messagestr += "\", which is no ";
  Messagestr += what;
  Messagestr += ".";
  Putmessage(Messagestr);
  return false;
}

// True when the surplus is not a whole number of units: with dataEnd 1,000 and unit 100, a length
// of 1,250 gives true and 1,200 false.
bool Filelongerbypart(SInt64 dataEnd, SInt64 unit) {
  const SInt64 length = fileLength();
  return unit > 0 && dataEnd > 0 && length > dataEnd && (length - dataEnd) % unit != 0;
}

// Damagedfile returns false, so the message appears only when the check fails and the result is
// false as well.
bool Datainfile(const Importcontext& ctx) { return Dataliesinfile(ctx) || Damagedfile(); }

// Estimates how far the data can be relied on if a text-mode transfer turned CR LF into LF. Such a
// transfer leaves no pair, so one pair found from the given offset on means the whole length
// counts. Without a pair, the first line feed may be where bytes began to shift: one at 5,000
// gives 5,000. With no line feed at all, the file's length is returned.
SInt64 Intactlength(SInt64 from) {
  const SInt64 length = fileLength();
  SInt16 ref = 0;
  if (from < 0 || FSpOpenDF(&FileSpec, fsRdPerm, &ref) != noErr) return length;
  // Where the first line feed stands, and whether a CR LF pair does.
  SInt64 firstLf = -1, at = from;
  bool pair = false;
  if (SetFPos(ref, fsFromStart, SInt32(std::min<SInt64>(from, INT32_MAX))) == noErr) {
    std::vector<UInt8> b(65536);
    UInt8 last = 0;  // a pair may stand across two reads
    while (!pair) {
      // Set anew for each read, because FSRead replaces it with the number of bytes it delivered.
      SInt32 n = SInt32(b.size());
      const OSErr e = FSRead(ref, &n, b.data());
      for (SInt32 i = 0; i < n && !pair; ++i, ++at) {
        const UInt8 c = b[size_t(i)];
        if (c == 10 && firstLf < 0) firstLf = at;
        pair = last == 13 && c == 10;
        last = c;
      }
      // Tested after the scan, since the read that meets the file's end can still deliver bytes.
      if (e != noErr || n < SInt32(b.size())) break;
    }
  }
  FSClose(ref);
  return pair || firstLf < 0 ? length : firstLf;
}

// A caution and not a refusal: the images already read stay open. Here read is their number.
void Fileendsearlyorlost(SInt32 read) {
  Messagestr = "File ";
  Messagestr += quoted(FileSpec);
  Messagestr += " is shorter than its header says: it was cut short, or lost bytes in a text-mode transfer that made "
                "line ends one byte. ";
  if (read == 1) {
    Messagestr += "Only its first image, which lies before the first byte such a transfer changes, could be read.";
  } else {
    Messagestr += "Only the ";
    Messagestr += Long2str(read);
    Messagestr += " images before the first byte such a transfer changes could be read.";
  }
  Putcaution(Messagestr);
}

// For a file that is merely short; unlike Fileendsearlyorlost, it names no cause.
void Fileendsearly(SInt32 read) {
  Messagestr = "File ";
  Messagestr += quoted(FileSpec);
  if (read == 1) {
    Messagestr += " ends early: only its first image could be read.";
  } else {
    Messagestr += " ends early: ";
    Messagestr += Long2str(read);
    Messagestr += " of its images could be read.";
  }
  Putcaution(Messagestr);
}

// The window is resized and moved only in interactive use. Readers of several channels end with
// Endchannels instead.
bool Finishoneimage() {
  if (!Browsing && !Batch && !Stacking) {
    Resizetolimits();
    Movebacktohome();
  }
  ImageIsLoaded = true;
  return true;
}

// SOK stays false until Channelloaded or Imageloaded sets it, so a file whose channels were all
// skipped ends as not loaded.
void Beginchannels() {
  Numimagesloaded = 0;
  SOK = false;
}


// n is the channel's number in the file, which differs from the running count once a channel is
// skipped.
void Channelloaded(SInt16 n, const Str255& maker, bool more) {
  ++Numimagesloaded;
  if (Info != NoInfo) Info->SourceChannel = n;
  // The count is raised first, so slots run from 1 to MaxOrvStack; images beyond that stay open
  // but are not entered.
  if (Numimagesloaded <= MaxOrvStack) Orvstackinfoptr[Numimagesloaded] = Info;
  Staggerspmimage(n);
  if (!Browsing) Sessionlog(Str255("Load ") + maker);
  SOK = true;
  // Equality makes the caution appear once, on reaching the limit. Stopping there is left to the
  // caller.
  if (Numimagesloaded == kMaxChannels && more)
    Putcaution("The maximum number of images have been loaded from a single file. Some images may be lost.");
}

// For images without a channel number of their own: the running count serves instead, capped at
// 32,767 to fit SourceChannel.
void Imageloaded(const Str255& maker) {
  ++Numimagesloaded;
  if (Info != NoInfo) Info->SourceChannel = SInt16(std::min<SInt32>(Numimagesloaded, 32767));
  if (Numimagesloaded <= MaxOrvStack) Orvstackinfoptr[Numimagesloaded] = Info;
  Staggerspmimage(Numimagesloaded);
  Sessionlog(Str255("Load ") + maker);
  SOK = true;
}

// MultiImage holds separate choices for interactive use, browsing and batch work. Choices 3 to 9
// and 16 pick by kind, which an unnamed channel cannot match, so it is shown rather than dropped.
bool Oktodisplaychannel(SInt16 n, const Str255& kindName) {
  if (!kindName.empty()) return Oktodisplay(n, kindName);
  const SInt16 choice = Browsing ? MultiImage[1] : Batch ? MultiImage[2] : MultiImage[0];
  const bool byKind = (choice >= 3 && choice <= 9) || choice == 16;
  return byKind || Oktodisplay(n, kindName);
}

void Channelskipped(SInt16 n, const Str255& kindName) {
  if (Browsing || Batch || Stacking) return;
  Str255 line = Str255("Skip Image#") + Long2str(n);
  if (!kindName.empty()) line += Str255(" ") + kindName;
  Sessionlog(line);
}

// Reports what was gathered since Beginreader, then stacks by the count. The result is true only
// if SOK was set on the way.
bool Endchannels() {
  Endnarrowranges();
  Alertifnoimagesloaded();
  Stackorvimages(0, Numimagesloaded);
  ImageIsLoaded = SOK;
  return SOK;
}
