#include "macro/files.h"

#include <algorithm>

#include <cmath>
#include <cstring>
#include <string>

#include "base/filespecs.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/clipboard.h"
#include "display/drawing.h"
#include "macro/identifiers.h"
#include "macro/loader.h"
#include "macro/tokenizer.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "platform/textedit/textedit.h"
#include "state/init.h"
#include "text/help.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kMacroTemplatesList = 1500;

// A percentage of whole, rounded, at least 2 characters wide.
Str255 percent(SInt32 part, SInt32 whole) {
  const double p = whole > 0 ? 100.0 * part / whole : 0;
  return Realtostring(std::round(p), 2, 0);
}

Str255 statLine(const char* label, SInt32 n, SInt32 whole) {
  Str255 s(label);
  s += Realtostring(n, 5, 0);
  s += " (";
  s += percent(n, whole);
  s += "%)";
  return s;
}

// The end of the loaded program's token stream: a text refused by the
// pre-scan leaves the program as it was, its end included.
SInt32 loadedEnd = -1;

void freeText() {
  if (Macrotext) DisposePtr(Macrotext);
  Macrotext = nullptr;
}

}  // namespace

Str255 Macrostatistics(SInt32 sourceSize) {
  const SInt32 room = MaxSymbols - Npredefined;
  Str255 s = statLine("File size: ", sourceSize, MaxMacroFileSize);
  s += '\r';
  s += statLine("Tokenized: ", Endmacros, MaxMacroSize);
  s += '\r';
  s += statLine("  Symbols: ", Nsymbols - Npredefined, room);
  s += '\r';
  s += statLine("   Macros: ", Nmacros, MaxMacros);
  return s;
}

void Loadmacrotext() {
  if (!Macrosp || !Macrotext) return;
  SetCursor(&Watch);
  const SInt32 size = Endmacros + 1;
  if (!Prescanmacros()) {
    Endmacros = loadedEnd;
    freeText();
    InitCursor();
    return;
  }
  Initmacroidentifiers();
  Npredefined = Nsymbols;
  Tokenizemacrotext();
  loadedEnd = Endmacros;
  freeText();
  Loadlinestart = 0;
  Currentx = Currenty = 20;
  Saveforeground = -1;
  InitCursor();
  Lastloadstatistics = Macrostatistics(size);
  Showmessage(Lastloadstatistics);
}

namespace {

// Characters of a UTF-8 file that have no Mac Roman form, which the macro
// text reads as "?": how many, and the line of the first.
struct Lostcharacters {
  SInt32 count = 0, firstLine = 0;
};
Lostcharacters lostcharacters(std::string_view bytes) {
  Lostcharacters lost;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (!IsValidUtf8(bytes)) return lost;  // read byte for byte as Mac Roman
  SInt32 line = 1;
  for (size_t at = 0; at <= bytes.size();) {
    const size_t end = std::min(bytes.find('\n', at), bytes.size());
    const std::string_view text = bytes.substr(at, end - at);
    const std::string held = Utf8ToMacRoman(text);
    const SInt32 n = SInt32(std::count(held.begin(), held.end(), '?') - std::count(text.begin(), text.end(), '?'));
    if (n > 0 && lost.count == 0) lost.firstLine = line;
    lost.count += std::max<SInt32>(n, 0);
    at = end + 1;
    ++line;
  }
  return lost;
}

}  // namespace

void Loadmacrosfromfile(const FSSpec& spec) {
  SInt16 ref = 0;
  if (Checkio(FSpOpenDF(&spec, fsRdPerm, &ref)) != noErr) return;
  SInt32 size = 0;
  if (Checkio(GetEOF(ref, &size)) != noErr) {
    FSClose(ref);
    return;
  }
  if (size > MaxMacroFileSize) {
    FSClose(ref);
    Puterror("Macro file is too large.");
    return;
  }
  std::string bytes(size_t(size), '\0');
  SInt32 count = size;
  const OSErr e = size > 0 ? FSRead(ref, &count, bytes.data()) : noErr;
  FSClose(ref);
  if (e != noErr || count != size) {
    Checkio(e != noErr ? e : eofErr);
    return;
  }
  // Files on disk are UTF-8 with LF line ends; the language reads Mac Roman
  // with CR line ends. The converted text is never longer.
  const std::string text = TextFromDisk(bytes);
  freeText();
  Macrotext = NewPtr(Size(std::max<size_t>(text.size(), 1)));
  if (!Macrotext) {
    Puterror("Not enough memory to load macro file.");
    return;
  }
  if (!text.empty()) std::memcpy(Macrotext, text.data(), text.size());
  Endmacros = SInt32(text.size()) - 1;
  Loadmacrotext();
  // Said, not left to a name that finds nothing: such characters read as "?".
  const Lostcharacters lost = lostcharacters(bytes);
  if (lost.count > 0) {
    Messagestr = Long2str(lost.count) + (lost.count == 1 ? " character" : " characters") +
                 " of the macro file (the first on line " + Long2str(lost.firstLine) +
                 ") cannot be held by macro text and read as \"?\": a file name or text with them will not match.";
    Putmessage(Messagestr);
  }
}

void Loadmacrosfromwindow() {
  if (!TextInfo || !TextInfo->hTE) return;
  const SInt32 length = (**TextInfo->hTE).teLength;
  if (length <= 0) {
    Puterror("Text window is empty.");
    return;
  }
  Handle h = TEGetText(TextInfo->hTE);
  if (!h) return;
  const SInt32 n = std::min(length, MaxMacroFileSize);
  freeText();
  Macrotext = NewPtr(n);
  if (!Macrotext) {
    Puterror("Not enough memory to load macros.");
    return;
  }
  std::memcpy(Macrotext, *h, size_t(n));
  Endmacros = n - 1;
  Loadmacrotext();
}

void Loadmacros() {
  if (Currentwindow() == kTextWindowKind) {
    Loadmacrosfromwindow();
    return;
  }
  FSSpec spec;
  if (!Navservopentextfile(spec)) return;
  Macrosfspec = spec;
  Loadmacrosfromfile(spec);
}

void Loadstartupmacros() {
  const FSSpec spec = Makefspecinfolder("Image Macros", LaunchFSpec);
  if (Validfspec(spec) && Fileexists(spec)) Loadmacrosfromfile(spec);
}

void Copymacrotemplates() {
  Str255 t;
  GetIndString(t, kMacroTemplatesList, Macropage);
  Showmessage(t);
  Copytexttoclipboard(reinterpret_cast<const char*>(t.pascal() + 1), t.length());
}
