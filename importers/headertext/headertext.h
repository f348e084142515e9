// The text headers of instrument files: the raw header bytes, their split
// into numbered lines (Strbuffer and Numstrings, base/strings.h), the 16-bit
// text of some formats and the channel labels that follow an Asylum
// Research note. The key lookups that read the lines are in lookups.h.
#pragma once

#include "fileio/fileioglobals.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// The header bytes of the file being read, the file's first byte at index 1
// (index 0 is not part of the text). Four spare bytes stay zero at the end
// so that the conversion's look-ahead never leaves the buffer.
constexpr SInt32 kCharbufferSize = 262176;
constexpr SInt32 kCharbufferText = kCharbufferSize - 5;  // the most text bytes a reader may place
inline UInt8 Charbuffer[kCharbufferSize] = {};

inline bool Tagsonnewline = false;  // every "<" starts a line (tagged text)
inline bool LoadingSPS = false;     // the conversion starts at Spsstartchar
// Spsstartchar, where the conversion starts then, is a setting (state/settings.h).
inline Str31 Asylumlabels[17];      // 1-based
// Paramfspec, the parameter file of the image being read (a text header's is
// the image file itself), is the identification's (fileio/fileioglobals.h).

// Splits the first count bytes of Charbuffer (indexes 1 to count - 1) into
// Strbuffer[1 .. Numstrings], after the corruption check, and collects the
// channel labels behind the text. A fixed block's text ends early at a
// Ctrl-Z, four zero bytes or a byte above 230; with countIsHeaderEnd the
// reader found its header's own end at count and every byte before it is
// text.
void Convertcharstostrs(SInt32 count, bool countIsHeaderEnd = false);
// A header byte as the lines of Strbuffer hold it (the micro and degree
// signs of instruments' headers); the conversion also makes a tab a blank.
UInt8 Headerchar(UInt8 raw);
// 16-bit text from index 1 to 8-bit text in place (the low byte of each
// unit, by Bend and Lend); count is halved.
void Convunicodetochars(SInt32& count);
// The zero-terminated text at that index of Charbuffer, at most 251 characters.
Str255 Getstrfromcharbuffer(SInt16 position);
Str31 Getasylumlabel(SInt16 n);

// Reads up to n bytes of the file from its start into Charbuffer from index
// 1 (n is cut to the buffer and to the file) and clears what follows; the
// count read, or -1 when the file can't be read (after Fspopenerr's message
// for the context word).
SInt32 Readheaderbytes(const FSSpec& spec, SInt32 n, const Str255& context);
