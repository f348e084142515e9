// The older Gatan format: a 24-byte header, a 16-bit image and, behind it,
// a list of named, typed parameters in groups.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "state/activity.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/gatan/gatan.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace oldgatan {

// The length stands at p and the text at p + 1 to p + n. A length outside 3 to 31 gives an empty
// name, which callers take as "no name here", but n is still handed back and groupHeader goes on
// computing with it.
Str255 List::name(SInt64 p, SInt32& n) const {
  n = at(p);
  if (n < 3 || n > 31) return Str255();
  std::string s;
  for (SInt32 i = 1; i <= n; ++i) s.push_back(char(at(p + i)));
  return Str255(s);
}

// Reads a header at offset and leaves offset at the group's first entry. With offset 36, the name
// "DigiScan" (n = 8) and a stored length of 100, the length is read at 49, nextGroup becomes 170
// and offset 83. The length is taken as signed, so nextGroup can lie before the header; callers
// compare it with the header's own offset before they follow it.
void Reader::groupHeader() {
  SInt32 n = 0;
  group = list.name(offset, n);
  const SInt32 length = SInt32(list.be32(offset + n + 5));
  nextGroup = offset + n + 26 + SInt64(length);
  offset = offset + n + 39;
}

// Reads one entry and moves offset behind it. Without a valid name it returns false and leaves
// offset alone, which is how a group's entries end and how the caller can carry on from the same
// place.
bool Reader::entry(Entry& e) {
  SInt32 n = 0;
  e = Entry();
  e.name = list.name(offset, n);
  if (e.name.empty()) return false;
  const SInt64 t = offset + n + 8;
  char code[5] = {};
  for (int i = 0; i < 4; ++i) code[i] = char(list.at(t + i));
  const std::string_view c(code, 4);
  // An unknown code: the entry is read as the kind of the one before it.
  Type type = last;
  if (c == "TEXT") type = Type::kText;
  else if (c == "long") type = Type::kLong;
  else if (c == "shor") type = Type::kShort;
  else if (c == "sing") type = Type::kSingle;
  else if (c == "bool") type = Type::kBool;
  e.type = last = type;
  switch (type) {
    case Type::kText: {
      const SInt32 len = list.at(t + 12);
      std::string s;
      for (SInt32 i = 1; i <= len; ++i) s.push_back(char(list.at(t + 12 + i)));
      e.text = Str255(s);
      // The value starts at t + 13 for every kind and 17 bytes follow it. Text of length 5
      // therefore moves on by 12 + 5 + 18 = 35, a long or single by 34, a short by 32 and a bool
      // by 31. A wrong step would make the next name start in the middle of other data.
      offset = t + 12 + len + 18;
      break;
    }
    case Type::kLong:
      e.whole = SInt32(list.be32(t + 13));
      offset = t + 34;
      break;
    case Type::kShort:
      e.shortValue = list.be16(t + 13);
      offset = t + 32;
      break;
    case Type::kSingle: {
      const UInt32 bits = list.be32(t + 13);
      // Copying the bits turns the big-endian word, already put in host order, into a float
      // without a conversion of its value.
      std::memcpy(&e.real, &bits, 4);
      offset = t + 34;
      break;
    }
    case Type::kBool:
      e.flag = list.at(t + 13) == 1;
      offset = t + 31;
      break;
  }
  return true;
}

// Fails only when the file can't be opened. A file shorter than 24 bytes gets format 0, which
// Readoldgatanimage refuses, and its unread bytes count as zero.
bool Readheader(Header& h) {
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "image")) return false;
  UInt8 b[24] = {};
  SInt32 n = 24;
  FSRead(ref, &n, b);
  SInt32 eof = 0;
  GetEOF(ref, &eof);
  FSClose(ref);
  auto be32 = [&](int p) { return (UInt32(b[p]) << 24) | (UInt32(b[p + 1]) << 16) | (UInt32(b[p + 2]) << 8) | b[p + 3]; };
  h.format = n == 24 ? be32(0) : 0;
  h.listStart = SInt64(be32(12)) + 16;
  h.width = (b[16] << 8) | b[17];
  h.height = (b[18] << 8) | b[19];
  h.fileLength = eof;
  return true;
}

// False means that the file can't be opened. A file with no list, or a list that can't be read,
// gives true with empty bytes, so an image without parameters can still be loaded. At most
// kListBytes are held, however long the file is.
bool Readlist(const Header& h, List& l) {
  l.bytes.clear();
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "image")) return false;
  if (h.listStart < h.fileLength) {
    SInt32 n = SInt32(std::min<SInt64>(kListBytes, h.fileLength - h.listStart));
    l.bytes.resize(size_t(n));
    if (SetFPos(ref, fsFromStart, SInt32(h.listStart)) != noErr || FSRead(ref, &n, l.bytes.data()) != noErr) n = 0;
    l.bytes.resize(size_t(std::max<SInt32>(n, 0)));
  }
  FSClose(ref);
  return true;
}

}  // namespace oldgatan

namespace {

using namespace oldgatan;

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

template <int N>
PStr<N> cut(const Str255& s) {
  return PStr<N>(s.view().substr(0, N));
}

SInt32 rounded(double v) {
  // Written as a negated "less than" so that NaN, which fails every such comparison, gives 0 along
  // with values too large for 32 bits.
  if (!(std::fabs(v) < 2147483647.0)) return 0;
  return Roundaway(v);
}

// The getters: the next entry's value when it has the expected name and kind.
struct Getter {
  Reader& r;
  // The entry is used up even when its name or kind is not the expected one, and the getter then
  // returns its empty or zero default. The getters therefore have to be called in the order of the
  // entries in the file, including calls whose result is dropped just to step over an entry.
  bool next(const char* name, Type type, Entry& e) {
    if (!r.entry(e)) return false;
    return e.name.view() == name && e.type == type;
  }
  Str255 text(const char* name) {
    Entry e;
    return next(name, Type::kText, e) ? e.text : Str255();
  }
  SInt32 whole(const char* name) {
    Entry e;
    return next(name, Type::kLong, e) ? e.whole : 0;
  }
  UInt16 shortValue(const char* name) {
    Entry e;
    return next(name, Type::kShort, e) ? e.shortValue : 0;
  }
  single real(const char* name) {
    Entry e;
    return next(name, Type::kSingle, e) ? e.real : 0.0f;
  }
  bool flag(const char* name) {
    Entry e;
    return next(name, Type::kBool, e) && e.flag;
  }
};

// These defaults stand when the list, a group or an entry is missing.
struct Kept {
  SInt32 magnification = 0;
  SInt32 kilovolts = 0;
  bool confirmed = false;
  Str255 microscope, oper, date, exposure;
  bool digiScan = false, ccd = false;
};

void readTags(const Header& h, Kept& k) {
  Reader r;
  if (!Readlist(h, r.list)) return;
  Getter g{r};
  r.offset = 36;
  for (;;) {
    const SInt64 here = r.offset;
    r.groupHeader();
    const std::string_view name = r.group.view();
    if (name == "DataBarApplied") {
      r.offset = here;
      g.flag("DataBarApplied");
      r.groupHeader();
    } else if (name == "Acquisition Mode") {
      r.offset = here;
      g.text("Acquisition Mode");
      k.ccd = !g.text("CCD Size").empty();
      r.groupHeader();
    }
    // The view is taken again because groupHeader may have replaced the text that the first one
    // points to.
    const std::string_view group = r.group.view();
    if (group == "DataBar") {
      const Str255 date = g.text("Acquisition Date");
      std::string time(g.text("Acquisition Time").view());
      // "10:15:30 AM" first loses its suffix and then its last three characters, leaving "10:15".
      // A text shorter than three characters becomes empty.
      if (time.size() >= 3 && (time.ends_with(" AM") || time.ends_with(" PM"))) time.resize(time.size() - 3);
      time.resize(time.size() >= 3 ? time.size() - 3 : 0);
      k.date = cut<31>(date + Str255("  ") + Str255(time));
      k.exposure = cut<31>(Long2str(g.whole("Exposure Number")));
    } else if (group == "DigiScan") {
      k.digiScan = true;
      g.shortValue("Bitshift");
      g.shortValue("Channel");
    } else if (group == "Microscope Info") {
      k.confirmed = g.flag("AskedForMagnificationYet");
      g.whole("AskForMagnificationMethod");
      k.magnification = rounded(g.real("Indicated Magnification"));
      if (!Browsing && !Batch && !Stacking && k.confirmed && k.magnification == 0) {
        Putmessage(Str255("SEM magnification not specified in file ") + quotedName() + ".\r\rImage scale cannot be determined.");
      }
      k.microscope = g.text("Name");
      // digiScan is known here only if the DigiScan group came earlier in the list.
      k.oper = k.digiScan ? g.text("Operator") : Str255("< none >");
      k.kilovolts = rounded(g.real("Voltage") / 1000.0);
    }
    // A group that does not lead on ends the list, as a damaged length would
    // otherwise read it again and again.
    if (r.group.empty() || r.nextGroup <= here) break;
    // The jump goes by the header's length, so a branch need not read all the entries of its
    // group.
    r.offset = r.nextGroup;
    if (r.offset > kListBytes) break;
  }
}

}  // namespace

// Checks the header before any pixels are read, imports the image, and only then reads the
// parameters. Problems in the parameter list leave defaults in place and don't make the load fail.
bool Readoldgatanimage() {
  Beginreader(true);
  Header h;
  if (!Readheader(h)) return false;
  if (h.format != 0x003D0000 && h.format != 3) {
    Putmessage(Str255("The header of the image file ") + quotedName() + " is corrupt. The image will not be loaded.");
    return false;
  }
  // This has to come before the bit depth, which divides by width times height.
  if (h.width <= 0 || h.height <= 0) {
    Xypixelsoutofrange(h.width, h.height);
    return false;
  }
  // The depth follows from the bytes between the header and the list. For 512 by 512 pixels and a
  // list at 524312, 524288 * 8 / 262144 gives 16.
  const SInt32 bits = rounded(double(h.listStart - 24) * 8.0 / (double(h.width) * h.height));
  if (bits != 16) {
    Putmessage(Str255("The Gatan image ") + quotedName() + " contains " + Long2str(bits) +
               "-bit data. Orvane does not yet support this image file format.");
    return false;
  }
  if (Xypixelsoutofrange(h.width, h.height)) return false;
  Importcontext ctx = Readercontext(24, h.width, h.height, kDepth16Unsigned);
  if (!Datainfile(ctx)) return false;
  if (!Importreaderimage(ctx)) return false;

  Kept k;
  readTags(h, k);
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 1;
  p->isSPM = false;
  p->DigiScan = k.digiScan;
  p->CCD = k.ccd;
  // Dogatanparamdump picks the older format's listing by this number.
  in.VersionNumber = 0;
  in.VersionText = "";
  p->ScanPoints = SInt16(h.width);
  p->ScanLines = SInt16(h.height);
  in.Date = cut<31>(k.date);
  in.ScanNumber = k.exposure;
  in.Rotation = 0;
  in.Bias = in.Current = 0;
  in.ScanRate = 0;
  in.TimePerPoint = 0;
  in.Note = Natostr(FileSpec.name);
  p->XYUnit = "\xB5m";
  p->ZUnit = "";
  const double m = k.magnification;
  if (m > 0) {
    // The image's width stands for 123 mm on the microscope's display.
    p->ScanSizeX = single(123000.0 / m);
    p->ScanSizeY = single(p->ScanSizeX * double(h.height) / h.width);
    p->ScanStepX = single(p->ScanSizeX / h.width);
    p->ScanStepY = single(p->ScanSizeY / h.height);
  } else {
    p->ScanSizeX = p->ScanSizeY = p->ScanStepX = p->ScanStepY = 0;
  }
  Doxycalib();
  Finishoneimage();

  Sessionlog(Str255("+Exp # ") + k.exposure);
  Sessionlog(Str255("+SEM = ") + k.microscope);
  Sessionlog(Str255("+ Op = ") + k.oper);
  if (k.magnification > 0) Sessionlog(Str255("+Mag = x") + Long2str(k.magnification));
  Sessionlog(Str255("+  V = ") + Long2str(k.kilovolts) + " kV");
  Str255 summary = Str255("Exp # ") + k.exposure + "\rSEM = " + k.microscope + "\r Op = " + k.oper + "\r";
  if (k.magnification > 0) summary += Str255("Mag = x") + Long2str(k.magnification) + "\r";
  summary += Str255("  V = ") + Long2str(k.kilovolts) + " kV";
  // The flag is also false when the list has no Microscope Info group.
  if (!k.confirmed) summary += "\r\r** SEM mag flagged as invalid **";
  Showmessage(summary);
  return true;
}
