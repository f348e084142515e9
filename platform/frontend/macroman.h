// Mac Roman (the program's text inside) to and from UTF-8 (the desktop's).
#pragma once
#include <string>
#include <string_view>

#include "platform/types.h"

// Characters Mac Roman lacks become '?'; malformed UTF-8 bytes too.
std::string MacRomanFromUTF8(std::string_view utf8);
std::string UTF8FromMacRoman(std::string_view macRoman);
// One code point; 0 with ok false when Mac Roman lacks it.
UInt8 MacRomanFromCodePoint(UInt32 cp, bool& ok);
UInt32 CodePointFromMacRoman(UInt8 c);
// Decodes one UTF-8 code point at s[i], advancing i; U+FFFD for a bad sequence.
UInt32 DecodeUTF8(std::string_view s, size_t& i);
