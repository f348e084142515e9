#include "importers/headertext/headertext.h"

#include <algorithm>
#include <cstring>

#include "base/byteorder.h"
#include "base/filetypes.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "measure/corruption.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace {

constexpr UInt8 kCr = 13, kLf = 10, kTab = 9, kCtrlz = 26;

UInt8 mapped(UInt8 c) { return c == kTab ? ' ' : Headerchar(c); }

}  // namespace

UInt8 Headerchar(UInt8 c) {
  switch (c) {
    case 126: return 181;  // "~" is the micro sign in instrument headers
    case 186:
    case 176: return 161;  // degree signs
    case 197: return 129;  // capital A with ring
    default: return c;
  }
}

void Convertcharstostrs(SInt32 count, bool countIsHeaderEnd) {
  if (!Filespechassuffix(FileSpec, ".pas")) Checkforcorruption();
  // The scan stays below count and the look-ahead inside the buffer's zero tail.
  count = std::clamp<SInt32>(count, 0, kCharbufferText + 1);
  SInt32 p = Tagsonnewline ? 8 : 1;
  if (LoadingSPS) p = std::max<SInt32>(1, Spsstartchar);
  SInt32 k = 1;
  char line[256];
  int len = 0;
  UInt8 prev = ' ';
  // The first line longer than a line holds (by its key), and how many are.
  std::string longKey;
  SInt32 longLines = 0;
  bool cut = false;
  auto store = [&]() { Strbuffer[size_t(k)].assign(std::string_view(line, size_t(len))); };
  auto is = [&](const char* text) { return std::string_view(line, size_t(len)) == text; };
  SInt32 end = count;  // where the label scan starts
  while (p < count) {
    const UInt8 raw = Charbuffer[p];
    const UInt8 c = mapped(raw);
    // A reader that read a fixed block finds where its text stops by the
    // bytes that cannot be text; one that found its header's end passes
    // it, and then every byte before it is text in the instrument's
    // encoding (UTF-8, Latin-1, Windows-1252 all reach above 230).
    if (!countIsHeaderEnd &&
        (c == kCtrlz || (raw == 0 && Charbuffer[p + 1] == 0 && Charbuffer[p + 2] == 0 && Charbuffer[p + 3] == 0))) {
      end = p;
      break;
    }
    const bool lineBreak = (c == kCr && prev != kLf) || (c == kLf && prev != kCr) || (c == 0 && prev != 0) ||
                           (Tagsonnewline && c == '<');
    if (lineBreak) {
      if ((len >= 10 && std::memcmp(line, "last_entry", 10) == 0) || is("END")) {
        end = p;
        break;
      }
      store();
      if (k + 1 > kMaxStrbuffer) {
        if (!LoadingSPS) {
          Messagestr = "The number of text lines in the file \"";
          Messagestr += Natostr(Paramfspec.name);
          Messagestr += "\" is larger than 16384. Some parameters may not be read.";
          Putcaution(Messagestr);
        }
        end = count + 1;
        break;
      }
      ++k;
      len = 0;
      cut = false;
    } else if (c > 230 && !countIsHeaderEnd) {
      end = count + 1;
      break;
    } else if (c >= 32) {
      if (len < 255) {
        line[len++] = char(c);
      } else if (!cut && std::memcmp(line, "Flatten Offsets", 15) != 0) {
        cut = true;  // counted once; the characters past 255 are passed over
        if (longLines++ == 0) {
          const std::string_view l(line, size_t(len));
          longKey = std::string(l.substr(0, std::min<size_t>({l.find('='), l.find(':'), 40})));
        }
      }
    }
    prev = c;
    ++p;
    if (is("[Header end]")) {
      end = count;
      break;
    }
  }
  store();
  Numstrings = SInt16(k);
  if (longLines > 0) {
    Messagestr = "The number of characters in the parameter line \"";
    Messagestr += Str255(longKey);
    Messagestr += "\"";
    if (longLines > 1) {
      Messagestr += " (and ";
      Messagestr += Long2str(longLines - 1);
      Messagestr += longLines > 2 ? " more lines)" : " more line)";
    }
    Messagestr += " of file \"";
    Messagestr += Natostr(Paramfspec.name);
    Messagestr += "\" is larger than 255.";
    Messagestr += char(kCr);
    Messagestr += char(kCr);
    Messagestr += "Some parameters may not be read.";
    Putcaution(Messagestr);
  }

  for (Str31& l : Asylumlabels) l = "";
  SInt32 j = 0, q = end;
  do {
    q += 32;
    if (q < 0 || q + 32 > kCharbufferSize) break;
    const UInt8 first = Charbuffer[q];
    if (first < 33 || first > 122) break;
    if (++j >= 16) break;
    // A slot holds up to 31 characters: labels such as NapPotentialRetrace
    // are longer than 16.
    char label[31];
    int n = 0;
    for (SInt32 i = q; i < q + 31; ++i)
      if (Charbuffer[i] >= 33 && Charbuffer[i] <= 122) label[n++] = char(Charbuffer[i]);
    Asylumlabels[j].assign(std::string_view(label, size_t(n)));
  } while (q < count);
}

void Convunicodetochars(SInt32& count) {
  count = std::clamp<SInt32>(count, 0, kCharbufferText);
  if (Bend) {
    for (SInt32 i = 2; i <= count; i += 2) Charbuffer[i / 2] = Charbuffer[i];
  } else if (Lend) {
    for (SInt32 i = 1; i <= count; i += 2) Charbuffer[(i + 1) / 2] = Charbuffer[i];
  }
  count /= 2;
}

Str255 Getstrfromcharbuffer(SInt16 position) {
  Tempstr = "";
  if (position < 0 || SInt32(position) + 250 > 32767) return Tempstr;
  char text[251];
  int n = 0;
  for (SInt32 i = position; i <= position + 250 && Charbuffer[i] != 0; ++i) text[n++] = char(Charbuffer[i]);
  Tempstr.assign(std::string_view(text, size_t(n)));
  return Tempstr;
}

Str31 Getasylumlabel(SInt16 n) { return n >= 1 && n <= 16 ? Asylumlabels[n] : Str31(); }

SInt32 Readheaderbytes(const FSSpec& spec, SInt32 n, const Str255& context) {
  SInt16 ref = 0;
  if (Fspopenerr(spec, ref, context)) return -1;
  SInt32 length = 0;
  GetEOF(ref, &length);
  SInt32 count = std::clamp<SInt32>(std::min(n, length), 0, kCharbufferText);
  OSErr e = SetFPos(ref, fsFromStart, 0);
  if (e == noErr) e = FSRead(ref, &count, Charbuffer + 1);
  FSClose(ref);
  if (e != noErr && e != eofErr) return -1;
  count = std::clamp<SInt32>(count, 0, kCharbufferText);
  // What an earlier, longer header left behind must not be read as this one's.
  std::memset(Charbuffer + 1 + count, 0, size_t(kCharbufferSize - 1 - count));
  Charbuffer[0] = 0;
  return count;
}
