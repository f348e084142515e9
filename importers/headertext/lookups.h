// Reading parameters from header lines (Strbuffer[1 .. Numstrings]). Each
// lookup has one matching rule, shared by every reader; a reader picks the
// one that fits its format. "line" is the line after which the search
// starts (0: from the first line). A missing key gives "Not found", and 0
// from the lookups of numbers.
#pragma once
#include "display/picinfo.h"
#include "platform/pstring.h"
#include "platform/types.h"

inline const char* const kNotfound = "Not found";

// The rest of the first line after line that holds key (letter case of A
// to Z ignored), from the second character after the key; a final LF removed.
Str255 Getstrafter(const Str255& key, SInt16 line);
// The same, found no later than line last (a section's own keys).
Str255 Getstrafterwithin(const Str255& key, SInt16 line, SInt16 last);
single Getrealafter(const Str255& key, SInt16 line);
// "value unit (second)": the first number, the word after it, the number in parentheses.
void Get2realsandunit(const Str255& key, SInt16 line, double& first, Str11& unit, double& second);
// "... (vperlsb unit/LSB) value unit": the number after "(", the value and
// unit after ")"; without "(" vperlsb 0, unit empty, value unchanged.
void Getvperlsbandunit(const Str255& key, SInt16 line, double& vperlsb, double& value, Str11& unit);
// The Z scale that the selector (the first of four numbers of the "Z scale"
// line after line) picks; says so when the line is not of that form.
single Getnthnumber(SInt16 line);
// Case-sensitive: the text after the first "=" at or after the key's length
// in the first line after line that holds key.
Str255 Getstrafterequals(const Str255& key, SInt16 line = 0);
single Getrealafterequals(const Str255& key, SInt16 line = 0);
// Case-sensitive: two characters after the first ":" at or after the key's
// length, up to the last ";" or LF.
Str255 Getstraftercolon(const Str255& key, SInt16 line);
single Getrealaftercolon(const Str255& key, SInt16 line);
// The first line after line that holds s (case-sensitive); 0 when none.
SInt16 Getlinenumofstr(const Str255& s, SInt16 line);
// The name up to and including its last digit; "0" without a digit.
Str255 Getnumstrfromfilename(const Str255& name);
// The line after the last line that holds key (case-sensitive), and word n of it.
Str255 Getnextstrafterthis(const Str255& key);
Str255 Getnthstr(const Str255& key, SInt16 n);
SInt32 Getnthlong(const Str255& key, SInt16 n);
double Getnthreal(const Str255& key, SInt16 n);

// The rest of a found value as the readers use it: Getstrafter's text with
// blanks removed at both ends.
Str255 Stripped(const Str255& s);
