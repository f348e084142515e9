/*
 * Cuts, shortens, pads and searches strings whose characters count from 1. The routines that cut
 * pieces settle their own out-of-range counts and then go through sub, which clamps again. Some
 * calls leave state behind: Cleanabbrevstr and Getstrfromwindow put their text in Tempstr, and
 * Getstrfromwindow moves Endoflaststr on by one line a call. Resetgetstr therefore has to come
 * before reading a window's text from its top. Findspecificstrpos searches only the first
 * Numstrings entries of Strbuffer.
 */
#include "base/strings.h"

#include <algorithm>
#include <string>

#include "base/ports.h"
#include "base/textwindowindex.h"
#include "display/drawing.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/textutils.h"

namespace {

// The count is cut to what is left from the start position: sub("abc", 3, 5) gives "c". A start
// outside the string gives an empty result.
Str255 sub(const Str255& s, int from, int count) {
  Str255 r;
  if (from < 1 || count < 1 || from > s.length()) return r;
  count = std::min(count, s.length() - from + 1);
  r.assign(s.view().substr(size_t(from - 1), size_t(count)));
  return r;
}

}  // namespace

Str255 Leftstr(const Str255& s, SInt16 n) { return n < 1 ? Str255() : sub(s, 1, n); }

Str255 Rightstr(const Str255& s, SInt16 n) {
  if (n < 1) return Str255();
  // Without this case a large n would put the start below 1 and sub would answer with an empty
  // string.
  if (n >= s.length()) return s;
  return sub(s, s.length() - n + 1, n);
}

Str255 Truncstr(const Str255& s, SInt16 n) {
  // Here n counts the characters to drop, so zero or less keeps the whole string, where Leftstr
  // gives an empty one.
  if (n <= 0) return s;
  if (n >= s.length()) return Str255();
  return sub(s, 1, s.length() - n);
}

Str255 Strfrom(const Str255& s, SInt16 n) {
  if (n < 1 || n > s.length()) return Str255();
  return sub(s, n, s.length() - n + 1);
}

Str255 Extractstr(const Str255& s, SInt16 i, SInt16 j) {
  int jj = std::min<int>(j, s.length());
  if (i < 1 || i > s.length() || i > jj) return Str255();
  return sub(s, i, jj - i + 1);
}

Str255 Midstr(const Str255& s, SInt16 i, SInt16 j) { return Extractstr(s, i, j); }

Str255 Contractstr(const Str255& s, SInt16 n) {
  if (s.length() <= n) return s;
  // Each side gets k characters around the one-character ellipsis. With n = 9, k is 4: "abc
  // defghijkl mno" gives "abc " and " mno", each loses its blank at the cut, and 7 characters come
  // back. For n of 2 or less only the ellipsis is left.
  int k = (n - 1) / 2;  // truncates toward zero
  Str255 head = k > 0 ? Leftstr(s, SInt16(k)) : Str255();
  if (!head.empty() && head[head.length()] == ' ') head.setLength(head.length() - 1);
  Str255 tail = k > 0 ? Rightstr(s, SInt16(k)) : Str255();
  if (!tail.empty() && tail[1] == ' ') tail = Strfrom(tail, 2);
  Str255 r = head;
  r += char(0xC9);  // the ellipsis of Mac Roman
  r += tail;
  return r;
}

Str255 Cleanabbrevstr(const Str255& s, SInt16 n) {
  if (s.length() <= n) return s;
  Str255 t = n < 1 ? Str255() : Leftstr(s, n);
  // Goes back from the cut to the nearest blank or hyphen and drops it with all that follows.
  // Stopping at 2 keeps the result from becoming empty; with no break found the plain cut stands.
  for (int p = n; p >= 2; --p) {
    if (t[p] == ' ' || t[p] == '-') {
      t.setLength(p - 1);
      break;
    }
  }
  Tempstr = t;
  return t;
}

SInt16 Findspecificstrpos(const Str255& s, SInt16 start) {
  int last = std::min<int>(Numstrings, kMaxStrbuffer);
  // The search begins after start, so passing the last result finds the next match.
  for (int i = std::max(1, start + 1); i <= last; ++i)
    if (Strbuffer[size_t(i)].view().find(s.view()) != std::string_view::npos) return SInt16(i);
  return 0;
}

Str255 Appendbeforesuffix(const Str255& name, const Str255& text) {
  int L = name.length(), k = text.length();
  if (L < 5 || L + k > 30) return name;
  // Looks for the dot only where 1 to 5 characters follow it; otherwise the text goes at the end.
  for (int p = L - 1; p >= L - 5 && p >= 1; --p) {
    if (name[p] == '.') {
      Str255 r = Leftstr(name, SInt16(p - 1));
      r += text;
      r += Strfrom(name, SInt16(p));
      return r;
    }
  }
  Str255 r = name;
  r += text;
  return r;
}

SInt16 Findlastchar(char c, const Str255& s) {
  SInt16 pos = 0;
  for (int i = 1; i <= s.length(); ++i)
    if (s[i] == UInt8(c)) pos = SInt16(i);
  return pos;
}

void Stripspaces(Str255& s) {
  std::string_view v = s.view();
  size_t a = v.find_first_not_of(' ');
  if (a == std::string_view::npos) {
    s = "";
    return;
  }
  size_t b = v.find_last_not_of(' ');
  // Copied out first, since v looks into s itself.
  s = std::string(v.substr(a, b - a + 1));
}

Str255 Padwithspaces(const Str255& s, SInt16 n) {
  if (n < 1) return Str255();
  int m = std::min<int>(n, 64);
  std::string t(s.view().substr(0, size_t(std::min(m, s.length()))));
  t.resize(size_t(m), ' ');
  return Str255(t);
}

Str255 Padwithzeros(SInt16 v, SInt16 w) {
  if (w < 1) return Str255();
  if (w > 9) return Str255("* * * * *");
  // Widened before negating, as 32768 does not fit in 16 bits. The sign is dropped.
  SInt32 mag = v < 0 ? -SInt32(v) : SInt32(v);
  std::string digits = std::to_string(mag);
  if (int(digits.size()) < w) digits.insert(0, size_t(w) - digits.size(), '0');
  // Keeps the last w digits: 12345 in width 3 gives "345".
  return Str255(digits.substr(digits.size() - size_t(w)));
}

void Makelowercase(Str255& s) {
  for (int i = 1; i <= s.length(); ++i)
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = UInt8(s[i] + 32);
}

Str255 Lowercase(const Str255& s) {
  Str255 r = s;
  Makelowercase(r);
  return r;
}

void Truncatestring(Str255& s, SInt16 n) {
  if (n <= 0) s.setLength(0);
  else if (n < s.length()) s.setLength(n);
}

void Removepath(Str255& s) {
  SInt16 p = Findlastchar(':', s);
  if (p > 0) s = Strfrom(s, SInt16(p + 1));
}

void Swapstr(Str31& a, Str31& b) { std::swap(a, b); }

char Rgbchar(SInt16 k) {
  switch (k) {
    case 1: return 'R';
    case 2: return 'G';
    case 3: return 'B';
    default: return '?';
  }
}

Str63 Natostr(const Str63& name) { return name; }
Str63 Strtona(const Str255& s) { return Str63(s); }

Str255 Numtogpcstr(SInt32 v) {
  Str255 s;
  NumToString(v, s);
  return s;
}

void Gpcstrtonum(const Str255& s, SInt32& v) { StringToNum(s, v); }

void Drawgpcstr(const Str255& s) { DrawString(s.pascal()); }

SInt16 Gpcstrwidth(const Str255& s) { return StringWidth(s.pascal()); }

void Resetgetstr() { Endoflaststr = 0; }

Str255 Getstrfromwindow() {
  Str255 result = "<< Not a text window >>";
  WindowPtr front = Activewindow();
  if (!front || GetWindowKind(front) != kTextWindowKind) {
    Beep();
    return result;
  }
  result = "<< End of text >>";
  const char* text = nullptr;
  SInt32 length = 0;
  if (TextInfo && TextInfo->hTE && *TextInfo->hTE) {
    const TERec& te = **TextInfo->hTE;
    if (te.hText && *te.hText) {
      text = *te.hText;
      // Never read past the text block, whatever the record claims.
      length = std::min<SInt32>(te.teLength, GetHandleSize(te.hText));
    }
  }
  // Reading on after the last line rewinds, so the call after this one starts at the top again.
  if (Endoflaststr < 0 || Endoflaststr >= length) {
    Beep();
    Endoflaststr = 0;
    return result;
  }
  std::string line;
  SInt32 i = Endoflaststr;
  while (i < length && text[i] != cr && text[i] != lf && line.size() < 255) line += text[i++];
  // The 1 steps over the line end: "ab" and a CR read from 0 leave 3. The cap keeps the position
  // within 16 bits.
  Endoflaststr = SInt16(std::min<SInt32>(Endoflaststr + SInt32(line.size()) + 1, 32767));
  Tempstr = line;
  return Tempstr;
}
