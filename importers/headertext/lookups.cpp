/*
 * Searches the header lines in Strbuffer for a key and cuts the value out of the line found, as
 * text or as a number. The Getstrafter family goes through findFolded and ignores the case of A to
 * Z; the other header lookups need the exact letters. Numeric lookups call a text lookup and
 * convert what it returns. The text lookups also leave text in the shared Tempstr, which the next
 * lookup overwrites, so a caller that needs it must use it before looking up anything else.
 */
#include "importers/headertext/lookups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"

namespace {

// Gives a view into Strbuffer, not a copy, and does not test i: callers keep it within 1 to
// lastLine().
std::string_view lineAt(SInt32 i) { return Strbuffer[size_t(i)].view(); }
// The clamp bounds the loops whatever Numstrings holds; with 0 or a negative count they do not run
// at all.
SInt32 lastLine() { return std::clamp<SInt32>(Numstrings, 0, kMaxStrbuffer); }

// Changes ASCII capitals only and keeps the length, so positions in the folded key equal those in
// the original.
std::string foldAZ(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

char lowerAZ(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Where the folded key k first stands in v with the letter case of A to Z
// ignored, as find on a folded copy of v gives it, without the copy (every
// lookup walks every line of a header).
size_t findFolded(std::string_view v, std::string_view k) {
  if (k.empty()) return 0;
  // Without this test the unsigned subtraction for last would wrap to a huge number.
  if (k.size() > v.size()) return std::string_view::npos;
  const char first = k[0];
  // The key is already folded, so its first character is never a capital; for a digit or sign both
  // forms are equal and the second search is skipped.
  const char upper = first >= 'a' && first <= 'z' ? char(first - 'a' + 'A') : first;
  const size_t last = v.size() - k.size();
  // Candidates are found by the library's search for the first character
  // (in either case): most lines hold none.
  auto next = [&](size_t from) {
    const size_t a = v.find(first, from);
    // npos is the largest size_t, so min gives the hit when just one of the two cases occurs.
    return first == upper ? a : std::min(a, v.find(upper, from));
  };
  // The bound p <= last keeps v[p + j] inside the line. For v "Z Scale" and k "scale", last is 7 -
  // 5 = 2, the capital S is found at 2 and the rest matches there.
  for (size_t p = next(0); p != std::string_view::npos && p <= last; p = next(p + 1)) {
    size_t j = 1;
    while (j < k.size() && lowerAZ(v[p + j]) == k[j]) ++j;
    if (j == k.size()) return p;
  }
  return std::string_view::npos;
}

// Takes off one LF at most; other trailing characters stay.
Str255 withoutFinalLf(std::string_view s) {
  if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  return Str255(s);
}

// The first line after `line` that holds key exactly; 0 when none.
SInt32 findExact(std::string_view key, SInt32 line) {
  // The search starts one line below the given one; a negative line counts as 0.
  for (SInt32 i = std::max<SInt32>(line, 0) + 1; i <= lastLine(); ++i)
    if (lineAt(i).find(key) != std::string_view::npos) return i;
  return 0;
}

// Text before and after the first blank; all of it and nothing without one.
void cutAtBlank(const Str255& t, Str255& before, Str255& after) {
  // v looks into t, so neither output may be the same object as t: writing before would change the
  // text that after is cut from. Callers use separate strings and copy back. A leading blank gives
  // an empty before, hence the stripping done ahead of most calls.
  const std::string_view v = t.view();
  const size_t q = v.find(' ');
  before = Str255(q == v.npos ? v : v.substr(0, q));
  after = Str255(q == v.npos ? std::string_view() : v.substr(q + 1));
}

// The "Not found" text is caught here, so a missing key gives 0 without being converted.
single realOf(const Str255& text) { return text.view() == kNotfound ? 0.0f : single(Stringtoreal(text)); }

}  // namespace

Str255 Stripped(const Str255& s) {
  Str255 t = s;
  Stripspaces(t);
  return t;
}

Str255 Getstrafter(const Str255& key, SInt16 line) { return Getstrafterwithin(key, line, SInt16(lastLine())); }

Str255 Getstrafterwithin(const Str255& key, SInt16 line, SInt16 last) {
  const std::string k = foldAZ(key.view());
  for (SInt32 i = std::max<SInt32>(line, 0) + 1; i <= std::min<SInt32>(last, lastLine()); ++i) {
    const std::string_view v = lineAt(i);
    const size_t p = findFolded(v, k);
    if (p == std::string::npos) continue;
    // For key "Scan size" and line "Scan size: 500 nm", p is 0 and from is 10: the colon is
    // skipped and the blank before 500 stays, which Stripped removes for callers that split the
    // value.
    const size_t from = p + k.size() + 1;  // one character after the key is skipped
    // A key at the very end of the line puts from one past the size, where substr would throw; the
    // test gives an empty value instead.
    Tempstr = withoutFinalLf(from < v.size() ? v.substr(from) : std::string_view());
    return Tempstr;
  }
  Tempstr = kNotfound;
  return Tempstr;
}

single Getrealafter(const Str255& key, SInt16 line) { return realOf(Getstrafter(key, line)); }

// "1.5 V (2.25)" gives first 1.5 and rest "V (2.25)"; from that come unit "V" and second 2.25.
// Tempstr ends as "2.25)", with the parenthesis still on it.
void Get2realsandunit(const Str255& key, SInt16 line, double& first, Str11& unit, double& second) {
  Str255 t = Stripped(Getstrafter(key, line)), before, rest;
  cutAtBlank(t, before, rest);
  first = Stringtoreal(before);
  const std::string_view r = rest.view();
  const size_t q = r.find(' ');
  // With no blank after the unit there is no room for a second number, so it is set to 0 and the
  // parentheses are not looked for.
  if (q == r.npos) {
    unit = Str11(r.substr(0, 11));
    second = 0.0;
    Tempstr = rest;
    return;
  }
  unit = Str11(r.substr(0, std::min<size_t>(q, 11)));
  std::string_view tail = r.substr(q + 1);
  const size_t open = tail.find('(');
  tail = open == tail.npos ? std::string_view() : tail.substr(open + 1);
  const size_t close = tail.find(')');
  second = Stringtoreal(Str255(close == tail.npos ? tail : tail.substr(0, close)));
  Tempstr = Str255(tail);
}

// "(0.5 V/LSB) 220 V" gives vperlsb 0.5, cut at the first blank inside the parentheses, then value
// 220 and unit "V" from the text behind the closing one.
void Getvperlsbandunit(const Str255& key, SInt16 line, double& vperlsb, double& value, Str11& unit) {
  const Str255 t = Getstrafter(key, line);
  const std::string_view v = t.view();
  const size_t open = v.find('(');
  if (open == v.npos) {
    vperlsb = 0.0;
    unit = "";
    return;
  }
  std::string_view rest = v.substr(open + 1);
  const size_t blank = rest.find(' ');
  vperlsb = Stringtoreal(Str255(blank == rest.npos ? rest : rest.substr(0, blank)));
  const size_t close = rest.find(')');
  rest = close == rest.npos ? std::string_view() : rest.substr(close + 1);
  Str255 before, after;
  // The text after ")" usually starts with a blank, which would make before empty if it were not
  // stripped first.
  cutAtBlank(Stripped(Str255(rest)), before, after);
  value = Stringtoreal(before);
  unit = Str11(after.view().substr(0, 11));
  Tempstr = Str255(rest);
}

single Getnthnumber(SInt16 line) {
  static const char* const kBad =
      "Error reading Z scale from file header. The parameter format of this Digital Instruments NanoScope III "
      "file is not as expected.";
  // Leading blanks are dropped one by one below, as the first cut would otherwise give an empty
  // word and shift the four numbers by one place.
  Str255 t = Getstraftercolon("Z scale", line);
  t += " ";
  while (t.length() > 0 && t[1] == ' ') t = Strfrom(t, 2);
  double n[4] = {0, 0, 0, 0};
  for (double& x : n) {
    Str255 before, after;
    cutAtBlank(t, before, after);
    x = Stringtoreal(before);
    t = after;
  }
  double selector = n[0];
  if (selector < 0 || selector > 3) {
    Putmessage(kBad);
    selector = 0;
  }
  // Selector 3 names a fifth number, which the line does not give.
  const int place = int(selector) + 1;
  // The numbers follow the selector, so place is one higher: "2 10 20 30" has selector 2, place 3
  // and result 30. A result that rounds to 0 brings up the message as well.
  const double v = place <= 3 ? n[place] : 0.0;
  const single result = single(Roundaway(v));
  if (result == 0) Putmessage(kBad);
  return result;
}

Str255 Getstrafterequals(const Str255& key, SInt16 line) {
  const SInt32 i = findExact(key.view(), line);
  if (i == 0) {
    Tempstr = kNotfound;
    return Tempstr;
  }
  // Tempstr receives the whole line here, not just the value that is returned.
  Tempstr = Strbuffer[size_t(i)];
  const std::string_view v = lineAt(i);
  const SInt32 len = SInt32(v.size());
  // The search for "=" begins at the key's length from the line's start, wherever the key itself
  // stands. With key "Rate" and line "Scan Rate=2.5", it begins at 4, meets "=" at 10 and the
  // value starts at 11.
  SInt32 start = key.length();  // 1-based, counted from the line's start
  for (SInt32 j = start; j <= len; ++j)
    if (j >= 1 && v[size_t(j - 1)] == '=') {
      start = j + 1;
      break;
    }
  SInt32 end = len;
  if (len > 0 && v[size_t(len - 1)] == '\n') --end;
  start = std::max<SInt32>(start, 1);
  return start <= end ? Str255(v.substr(size_t(start - 1), size_t(end - start + 1))) : Str255();
}

single Getrealafterequals(const Str255& key, SInt16 line) { return realOf(Getstrafterequals(key, line)); }

Str255 Getstraftercolon(const Str255& key, SInt16 line) {
  const SInt32 i = line + 1 > Numstrings ? 0 : findExact(key.view(), line);
  if (i == 0) {
    Tempstr = kNotfound;
    return Tempstr;
  }
  const std::string_view v = lineAt(i);
  const SInt32 len = SInt32(v.size());
  SInt32 start = key.length(), end = len;
  bool colon = false;
  // The loop runs to the end of the line because end must take the last ";" or LF, while start is
  // fixed by the first colon. So "Time: 12:30" keeps its second colon and gives "12:30".
  for (SInt32 j = std::max<SInt32>(key.length(), 1); j <= len; ++j) {
    const char c = v[size_t(j - 1)];
    if (c == ':' && !colon) {
      start = j + 2;
      colon = true;
    }
    if (c == ';' || c == '\n') end = j - 1;
  }
  start = std::max<SInt32>(start, 1);
  Tempstr = start <= end ? withoutFinalLf(v.substr(size_t(start - 1), size_t(end - start + 1))) : Str255();
  return Tempstr;
}

single Getrealaftercolon(const Str255& key, SInt16 line) { return realOf(Getstraftercolon(key, line)); }

// The number returned can serve as the line argument of another lookup, to search on from a
// section heading; 0 would make that lookup start at the first line.
SInt16 Getlinenumofstr(const Str255& s, SInt16 line) { return SInt16(findExact(s.view(), line)); }

Str255 Getnumstrfromfilename(const Str255& name) {
  const std::string_view v = name.view();
  // Everything before the last digit is kept, letters included: "scan012.spm" gives "scan012".
  const size_t last = v.find_last_of("0123456789");
  return last == v.npos ? Str255("0") : Str255(v.substr(0, last + 1));
}

Str255 Getnextstrafterthis(const Str255& key) {
  SInt32 found = 0;
  // No stop at the first hit: found ends as the last line that holds the key.
  for (SInt32 i = 1; i <= lastLine(); ++i)
    if (lineAt(i).find(key.view()) != std::string_view::npos) found = i;
  if (found == 0) Tempstr = kNotfound;
  // The last line of the text has no line after it: nothing to give.
  else Tempstr = found < lastLine() ? withoutFinalLf(lineAt(found + 1)) : Str255();
  return Tempstr;
}

Str255 Getnthstr(const Str255& key, SInt16 n) {
  Str255 t = Getnextstrafterthis(key), word;
  // Words count from 1, and stripping in each turn lets several blanks separate them. For "10 20
  // 30" and n 2, word ends as "20" and Tempstr as "30"; past the last word the result is empty.
  for (SInt16 k = 0; k < n; ++k) {
    Stripspaces(t);
    Str255 after;
    cutAtBlank(t, word, after);
    t = after;
  }
  Tempstr = t;
  return n >= 1 ? word : Str255();
}

SInt32 Getnthlong(const Str255& key, SInt16 n) {
  SInt32 v = 0;
  Gpcstrtonum(Getnthstr(key, n), v);
  return v;
}

double Getnthreal(const Str255& key, SInt16 n) { return Stringtoreal(Getnthstr(key, n)); }
