// Number <-> text conversions of the platform.
#pragma once
#include "platform/pstring.h"

// Decimal text: a minus sign when negative, no leading zeros.
void NumToString(SInt32 v, Str255& s);
// An optional sign, then the digits; other characters are skipped; the value
// wraps at 32 bits as the platform's did.
void StringToNum(const Str255& s, SInt32& v);
