// The string routines every part of the program builds its texts with.
// They never fail: out-of-range counts and positions give defined results.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/memory/zeroed.h"

inline Str255 Tempstr;
inline SInt16 Endoflaststr = 0;
inline const char cr = 13;
inline const char lf = 10;

// The shared line buffer of header parsing: entries 1 to Numstrings.
constexpr int kMaxStrbuffer = 16384;
inline Zeroedvector<Str255> Strbuffer(kMaxStrbuffer + 1);
inline SInt16 Numstrings = 0;

Str255 Leftstr(const Str255& s, SInt16 n);
Str255 Rightstr(const Str255& s, SInt16 n);
Str255 Truncstr(const Str255& s, SInt16 n);
Str255 Strfrom(const Str255& s, SInt16 n);
Str255 Extractstr(const Str255& s, SInt16 i, SInt16 j);
Str255 Midstr(const Str255& s, SInt16 i, SInt16 j);
Str255 Contractstr(const Str255& s, SInt16 n);
Str255 Cleanabbrevstr(const Str255& s, SInt16 n);
SInt16 Findspecificstrpos(const Str255& s, SInt16 start);
Str255 Appendbeforesuffix(const Str255& name, const Str255& text);
SInt16 Findlastchar(char c, const Str255& s);
void Stripspaces(Str255& s);
Str255 Padwithspaces(const Str255& s, SInt16 n);
Str255 Padwithzeros(SInt16 v, SInt16 w);
void Makelowercase(Str255& s);
Str255 Lowercase(const Str255& s);
void Truncatestring(Str255& s, SInt16 n);
void Removepath(Str255& s);
void Swapstr(Str31& a, Str31& b);
char Rgbchar(SInt16 k);
Str63 Natostr(const Str63& name);
Str63 Strtona(const Str255& s);
Str255 Numtogpcstr(SInt32 v);
void Gpcstrtonum(const Str255& s, SInt32& v);
void Drawgpcstr(const Str255& s);
SInt16 Gpcstrwidth(const Str255& s);
void Resetgetstr();
// The next line of the current text window's text, from Endoflaststr on;
// "<< Not a text window >>" or "<< End of text >>" (which rewinds) with a beep.
Str255 Getstrfromwindow();
