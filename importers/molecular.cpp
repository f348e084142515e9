/*
 * Opens files that hold several images, called buffers, behind one text header. Openmolecimage
 * walks the "buffer_id" sections in step with the 16-bit data, which lie one buffer after another
 * behind the "Data_section" mark. Each buffer the user's choice admits is imported, and fillRecord
 * then describes it from its own section. Two positions advance together: a line number for the
 * key lookups and a byte offset for find(). Skipped buffers still move the data position, or later
 * ones would be read from the wrong place.
 */
#include "importers/molecular.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "state/activity.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/headertext/headertext.h"
#include "importers/headertext/lookups.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kHeaderBytes = 20480;

// The lookups report an absent key by a marker text, which must not pass for a value.
bool missing(const Str255& s) { return s.view() == kNotfound; }

Str255 textAfter(const char* key, SInt16 line) {
  const Str255 t = Getstrafter(key, line);
  return missing(t) ? Str255() : Stripped(t);
}

// An absent key and a value that is not finite both give 0, so callers can't tell them from a
// written 0.
double numberAfter(const char* key, SInt16 line) {
  const Str255 t = Getstrafter(key, line);
  if (missing(t)) return 0;
  const double v = Stringtoreal(t);
  return std::isfinite(v) ? v : 0;
}

// Gives -1 for a value outside the 32-bit range; the comparison is written so that NaN fails it
// too.
SInt32 rounded(double v) {
  if (!(v > -2147483648.0 && v < 2147483647.0)) return -1;
  return Roundaway(v);
}

// Values too large for single precision, and NaN, become 0.
single single0(double v) { return std::fabs(v) < 3e38 ? single(v) : 0.0f; }

// The offset of the first place from `from` on where text stands in the
// header bytes; -1 when it does not.
SInt32 find(const char* text, SInt32 from) {
  // Charbuffer is used from index 1, while the offsets returned count from 0.
  const UInt8* b = Charbuffer + 1;
  const UInt8* e = b + Numbytes;
  if (from < 0 || from >= Numbytes) return -1;
  const UInt8* at = std::search(b + from, e, text, text + std::strlen(text));
  return at == e ? -1 : SInt32(at - b);
}

struct Scan {
  Str31 version;
  SInt64 next = 0;  // where the next buffer's data begin
  bool numbered = false;
  SInt32 width = 0, height = 0;
};

// "10-07-2004" gives "10/07/04"; then the time's hours and minutes.
Str31 dateText(SInt16 section) {
  Str255 d(Str31(textAfter("Date", section).view()));
  // Only a date of ten characters is rewritten; any other length stays as it stands. A time of
  // "14:35:20" is cut to "14:35".
  if (d.length() == 10) {
    std::string s(d.view());
    s[2] = s[5] = '/';
    d = Str255(s.substr(0, 6) + s.substr(8, 2));
  }
  d += "  ";
  d += Leftstr(textAfter("time", section), 5);
  return Str31(d.view());
}

// A buffer's comment: the bytes that its own "Comments" entry counts,
// 18 bytes after that entry's first byte.
Str255 comment(SInt32 sectionByte, SInt16 section) {
  const SInt32 n = rounded(numberAfter("Comments", section));
  const SInt32 at = find("Comments", sectionByte);
  if (n <= 0 || at < 0) return Str255();
  const SInt32 from = at + 18;
  // The count is limited to what a Str255 holds and to the header bytes that were read: an entry
  // of 300 gives at most 255.
  const SInt32 count = std::min({n, SInt32(255), Numbytes - from});
  if (count <= 0) return Str255();
  return Str255(std::string_view(reinterpret_cast<const char*>(Charbuffer + 1 + from), size_t(count)));
}

// Fills in the current image from the section that starts at this line and byte. It needs RawMin
// and RawMax, so the import must come first.
void fillRecord(const Scan& s, SInt16 n, SInt16 section, SInt32 sectionByte, const Str255& kind, const Importcontext& ctx) {
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  in.DataType = Str31(textAfter("op_mode", 0).view());
  p->ImageClass = in.DataType.view().find("AFM") != std::string_view::npos ? 4 : 2;
  p->isSPM = true;
  in.VersionText = Str255(s.version);
  p->HeightLabel = Str31(kind.view());
  in.ImageData = kind;
  const SInt32 points = rounded(numberAfter("samples_x", section));
  const SInt32 lines = rounded(numberAfter("samples_y", section));
  p->ScanPoints = SInt16(std::clamp<SInt32>(points, 0, 32767));
  p->ScanLines = SInt16(std::clamp<SInt32>(lines, 0, 32767));
  p->ScanSizeX = single0(numberAfter("length_x", section));
  p->ScanSizeY = single0(numberAfter("length_y", section));
  // The record's own raster divides the scan; the imported one when the
  // section gives none.
  p->ScanStepX = p->ScanSizeX / single(points > 0 ? points : s.width);
  p->ScanStepY = p->ScanSizeY / single(lines > 0 ? lines : s.height);
  in.Rotation = single0(numberAfter("scan_rot", section));
  in.Bias = in.Setpoint = in.Value = 0;
  in.TimePerPoint = 0;
  in.Date = dateText(section);
  in.Note = comment(sectionByte, section);
  p->NameStem = Str31(textAfter("image_id_ole", section).view());
  p->XYUnit = "\x81";
  // The colour window spans the raw values' range.
  const double window = numberAfter("co_window_hi", section) - numberAfter("co_window_lo", section);
  const SInt64 span = SInt64(p->RawMax) - p->RawMin;
  // A window of 50 over raw values 1000 to 26000 gives 50 / 25000 = 0.002 a count. An image of one
  // single value has no span and gets 0 instead of a division by zero.
  Setreaderzscale(span > 0 ? window / double(span) : 0.0, "\x81", ctx);
  if (s.numbered) {
    p->Title = Str31((Str255(p->Title) + Str255(" #") + Long2str(n)).view());
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
  Doxyzcalib();
}

}  // namespace

bool Openmolecimage() {
  Beginreader(false);
  if (Readtextheader(kHeaderBytes, "SPM image") < 0) return false;
  if (Strbuffer[1].view().find("UK SOFT") == std::string_view::npos) return Corruptheader();
  Scan s;
  // Keeps what follows the first space, so "Name 5.3" becomes "5.3"; a text without a space is
  // kept whole.
  Str255 v = textAfter("software", 0);
  v = Str255(Str31(v.view()).view());
  const size_t sp = v.view().find(' ');
  if (sp != std::string_view::npos) v = Str255(v.view().substr(sp + 1));
  s.version = Str31(v.view());
  // Without the data's mark the place of the data is unknown.
  const SInt32 mark = find("Data_section", 0);
  if (mark < 0) {
    Messagestr = "The header of image file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" has no data section. The image will not be loaded.";
    Putmessage(Messagestr);
    return false;
  }
  s.next = SInt64(mark) + 16;  // 16 bytes after the mark's first byte
  s.width = rounded(numberAfter("samples_x", 0));
  s.height = rounded(numberAfter("samples_y", 0));
  Beginchannels();
  SInt16 line = 0;
  SInt32 sectionByte = 0;
  for (SInt16 n = 1; n <= kMaxChannels; ++n) {
    // The next round searches on from this line, so each round takes a later section; 0 means
    // there are no more.
    const SInt16 p = Findspecificstrpos("buffer_id", line);
    if (p == 0) break;
    sectionByte = std::max<SInt32>(find("buffer_id", sectionByte), 0);
    // A buffer's label names its kind; buffers without one are taken by
    // any choice of kind.
    const SInt16 following = Findspecificstrpos("buffer_id", p), label = Findspecificstrpos("buffer_label", p);
    // A label counts only if it comes before the next "buffer_id", else it belongs to a later
    // buffer. The lookup starts one line earlier so that it finds the label's own line.
    const Str255 kind =
        label > 0 && (following == 0 || label < following) ? textAfter("buffer_label", SInt16(label - 1)) : Str255();
    // Decided once, at the first buffer: titles get a number only when a second one follows.
    if (n == 1) s.numbered = following > 0;
    // Two bytes a sample: 512 x 512 takes 524288 bytes. The -1 that rounded() gives for an
    // unusable size counts as 0, so the position never moves backwards.
    const SInt64 size = 2 * SInt64(std::max(s.width, 0)) * std::max(s.height, 0);
    bool goOn = true;
    Importcontext ctx;
    if (Oktodisplaychannel(n, kind)) {
      // The position is kept in 64 bits but passed on as an SInt32, so it has to fit before the
      // cast.
      goOn = !Xypixelsoutofrange(s.width, s.height) && s.next <= 0x7FFFFFFF;
      if (goOn) {
        ctx = Readercontext(SInt32(s.next), s.width, s.height, kDepth16Unsigned);
        s.next += size;
        goOn = Datainfile(ctx) && Importreaderimage(ctx);
      }
      if (goOn) {
        fillRecord(s, n, p, sectionByte, kind, ctx);
        Channelloaded(n, "Molecular Imaging", following > 0);
      }
    } else {
      s.next += size;
      Channelskipped(n, Str255());
    }
    // Browsing stops after the first buffer, loaded or skipped.
    if (Browsing || !goOn || Numimagesloaded >= kMaxChannels) break;
    line = p;
    // Steps past the nine characters of "buffer_id", so that the next search does not find the
    // same one again.
    sectionByte += 9;
  }
  return Endchannels();
}

ORVANE_READER(kFormatMolecular, Openmolecimage);
