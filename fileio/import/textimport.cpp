#include "fileio/import/textimport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "base/fspecs.h"
#include "base/navservices.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/displayglobals.h"
#include "platform/dialogs/dialogs.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/import.h"
#include "fileio/import/scaling.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "state/settings.h"
#include "measure/readouts.h"
#include "text/logcontext.h"

namespace {

constexpr size_t kTextBuffer = 32700;
constexpr size_t kMaxLineValues = 16382;

constexpr size_t kMaxKeptLine = size_t(1) << 24;

bool fillBuffer(Textnumberreader& r) {
  if (r.keepLine && r.lineFrom < r.buf.size() && r.lineHead.size() < kMaxKeptLine) {
    const size_t n = std::min(r.buf.size() - r.lineFrom, kMaxKeptLine - r.lineHead.size());
    r.lineHead.append(reinterpret_cast<const char*>(r.buf.data()) + r.lineFrom, n);
  }
  r.lineFrom = 0;
  r.buf.clear();
  r.index = 0;
  if (!r.ref || r.pos >= r.size) return false;
  const SInt64 n = std::min<SInt64>(SInt64(kTextBuffer), r.size - r.pos);
  r.buf.resize(size_t(n));
  SInt32 count = SInt32(n);
  const OSErr e = FSRead(r.ref, &count, r.buf.data());
  if ((e != noErr && e != eofErr) || count <= 0) {
    r.buf.clear();
    return false;
  }
  r.buf.resize(size_t(count));
  r.pos += count;
  return true;
}

// The next byte, or -1 at the end of the text.
int nextByte(Textnumberreader& r) {
  if (!r.back.empty()) {
    const UInt8 c = r.back.back();
    r.back.pop_back();
    return c;
  }
  if (r.index >= r.buf.size() && !fillBuffer(r)) return -1;
  return r.buf[r.index++];
}

// The bytes of the line that has just ended, without its line ends (each
// byte once, however often it was given back and read again).
std::string_view keptLine(Textnumberreader& r) {
  std::string_view line(reinterpret_cast<const char*>(r.buf.data()) + r.lineFrom, r.index - r.lineFrom);
  if (!r.lineHead.empty()) {
    r.lineHead.append(line.substr(0, kMaxKeptLine - std::min(kMaxKeptLine, r.lineHead.size())));
    line = r.lineHead;
  }
  while (!line.empty() && (line.front() == '\r' || line.front() == '\n')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

// The next line begins.
void nextLine(Textnumberreader& r) {
  r.lineHead.clear();
  r.lineFrom = r.index;
}

bool numberChar(int c) { return c == '-' || c == '.' || (c >= '0' && c <= '9') || c == '+' || c == 'e' || c == 'E'; }
bool digit(int c) { return c >= '0' && c <= '9'; }
bool letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// What ends a field of a table's line.
bool separator(int c) { return c < 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';'; }

// A field that begins with c, read ahead up to its separator (at most 16
// bytes).
struct Field {
  std::string text;
  int end = -1;  // the separator read after it; -1: none (the text's end, or 16 bytes)
};
Field fieldFrom(Textnumberreader& r, int c) {
  Field f{std::string(1, char(c))};
  while (f.text.size() < 16) {
    const int n = nextByte(r);
    if (separator(n)) {
      f.end = n;
      break;
    }
    f.text += char(n);
  }
  return f;
}

// The table's separator, or 0.
int tableSeparator(const Textnumberreader& r) { return r.layout.separator; }

// A byte that separates nothing: a blank, and a tab once the file's layout
// is decided, unless the tab is its table's separator.
bool blank(const Textnumberreader& r, int c) {
  return c == ' ' || (c == '\t' && r.layout.decided && tableSeparator(r) != '\t');
}

// A number or a word has been read up to the byte c, which ended it: a
// table's separator ends its field too.
void ended(Textnumberreader& r, int c) {
  const bool field = tableSeparator(r) != 0 && c == tableSeparator(r);
  r.fieldEmpty = field;
  r.afterSeparator = r.afterSeparator || field;
}

// A field read as a number: its separator ends it as a number's end does
// (a tab after it is no empty field), and a line end is given back.
void took(Textnumberreader& r, const Field& f) {
  if (f.end == '\r' || f.end == '\n') r.back.push_back(UInt8(f.end));
  else ended(r, f.end);
}

// A field that is no number: its bytes after the first and its separator
// are given back, to be read again as the text they are.
void giveBack(Textnumberreader& r, const Field& f) {
  if (f.end >= 0) r.back.push_back(UInt8(f.end));
  for (size_t k = f.text.size(); k > 1; --k) r.back.push_back(UInt8(f.text[k - 1]));
  r.fieldEmpty = false;
  r.lineText = true;
}

// A table's field that holds nothing, ended by a separator or by the end
// of its line: a sample without a value, unless it stands before a
// separator that begins every line or after one that ends every line.
bool emptyField(Textnumberreader& r, bool atLineEnd, double& value) {
  if (tableSeparator(r) == 0 || !r.fieldEmpty) return false;
  const bool none = atLineEnd ? !r.afterSeparator || r.layout.trailing : !r.afterSeparator && r.layout.leading;
  if (none) return false;
  value = std::nan("");
  r.gotEmpty = true;
  return true;
}

// A field that stands for a number without a value, as tables of numbers
// write it: NaN, or an infinity (positive; a sign before it is the
// caller's), into v. The words of C and C++ libraries, numpy, R and MATLAB
// in any letter case (nan, NaN, inf, Inf, Infinity, nan(ind)), R's NA, and
// the error values spreadsheets write into their cells.
bool missingField(const std::string& f, double& v) {
  std::string lower = f;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "inf" || lower == "infinity") {
    v = HUGE_VAL;
    return true;
  }
  static const char* const kNoValue[] = {"NA", "N/A", "n/a", "#N/A", "#NUM!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NULL!"};
  bool none = lower == "nan" || lower == "nan(ind)" || lower == "nan(snan)" || lower == "nan(qnan)";
  for (const char* w : kNoValue) none = none || f == w;
  // A spreadsheet's "Err:502".
  none = none || (f.size() == 7 && f.starts_with("Err:") && digit(f[4]) && digit(f[5]) && digit(f[6]));
  if (none) v = std::nan("");
  return none;
}

// The forms of one C library after its "1.": #INF, #IND, #QNAN, #SNAN,
// each followed by the digits of the width asked for (1.#INF00).
bool missingAfterOne(std::string f, double& v) {
  while (!f.empty() && digit(f.back())) f.pop_back();
  for (char& c : f) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (f == "#inf") v = HUGE_VAL;
  else if (f == "#ind" || f == "#qnan" || f == "#snan" || f == "#nan") v = std::nan("");
  else return false;
  return true;
}

// What a run of characters without blanks or separators is, as headings
// and decimal commas are told by: quotes around it are nothing.
enum class Tokenkind { none, number, missing, word };

// A word or mark for a number without a value, or a sign or point without
// a digit (which the reader reads as such).
bool missingToken(std::string_view t) {
  std::string_view s = t;
  if (s.size() > 1 && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  double v;
  if (missingField(std::string(s), v)) return true;
  if (s.size() > 3 && s.starts_with("1.#") && missingAfterOne(std::string(s.substr(2)), v)) return true;
  return (t[0] == '-' || t[0] == '.') && std::all_of(t.begin(), t.end(), numberChar) && std::none_of(t.begin(), t.end(), digit);
}

std::string_view unquoted(std::string_view t) {
  while (!t.empty() && t.front() == '"') t.remove_prefix(1);
  while (!t.empty() && t.back() == '"') t.remove_suffix(1);
  return t;
}

// A number is what begins as one (a sign, a point, then a digit), as the
// reader reads it: 400nm is the number 400, c0 a word.
Tokenkind tokenKind(std::string_view t) {
  t = unquoted(t);
  if (t.empty()) return Tokenkind::none;
  size_t i = t[0] == '-' || t[0] == '+';
  if (i < t.size() && t[i] == '.') ++i;
  const bool number = i < t.size() && digit(t[i]);
  if (number && t.find('#') == t.npos) return Tokenkind::number;  // 1.#INF is none
  if (missingToken(t)) return Tokenkind::missing;
  return number ? Tokenkind::number : Tokenkind::word;
}

// One number of a decimal comma: 1,5, -1,5e-3.
bool decimalForm(std::string_view t) {
  t = unquoted(t);
  size_t i = !t.empty() && (t[0] == '-' || t[0] == '+');
  auto digits = [&] {
    const size_t from = i;
    while (i < t.size() && digit(t[i])) ++i;
    return i > from;
  };
  if (!digits() || i >= t.size() || t[i++] != ',' || !digits()) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    if (!digits()) return false;
  }
  return i == t.size();
}

// A number of a decimal comma between quotes ("1,5"), which a comma that
// parts the fields cuts in two.
bool quotedDecimal(std::string_view line) {
  for (size_t at = line.find('"'); at != line.npos;) {
    const size_t end = line.find('"', at + 1);
    if (end == line.npos) return false;
    std::string_view t = line.substr(at + 1, end - at - 1);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (decimalForm(t)) return true;
    at = line.find('"', end + 1);
  }
  return false;
}

// The separators c of one line: a line's number of fields.
struct Separatorline {
  char c = 0;
  SInt32 n = 0;  // separators
  bool seen = false, begins = false, last = false, open = false, gap = false;
  void byte(char b) {
    if (b == ' ' || (b == '\t' && c != '\t')) return;
    const bool is = b == c;
    if (is) {
      ++n;
      begins = begins || !seen;
      gap = gap || open || (!seen && c != '\t');  // a tab may indent a line
    }
    open = is;
    seen = true;
    last = is;
  }
  // Its fields as the table counts them (no field beside a separator that
  // begins or ends every line).
  SInt32 fields(const Textlayout& layout) const {
    return n + 1 - (layout.leading && begins) - (layout.trailing && last);
  }
};

Separatorline separatorsOf(std::string_view line, char c) {
  Separatorline l{c};
  for (const char b : line) l.byte(b);
  return l;
}

// The fields of one line, each told by its first 256 bytes: those that hold
// a word (text that is no number), a value (one number or word for a missing
// one), a number, several values apart, the numbers of one decimal comma; a
// field of values that holds another comma; a number that holds a point.
struct Fieldcounts {
  SInt32 words = 0, values = 0, numbers = 0, apart = 0, decimals = 0;
  bool badComma = false, point = false;
};

// The line split at the separator sep, or with sep 0 at every blank, tab,
// comma and semicolon; a field's numbers apart at the blanks, tabs, commas
// and semicolons that are no separator (nor, with decimalComma, a comma).
Fieldcounts fieldsOf(std::string_view line, char sep, bool decimalComma) {
  auto apart = [&](char c) { return c == ' ' || c == '\t' || c == ';' || (c == ',' && !decimalComma); };
  auto ends = [&](char c) { return sep != 0 ? c == sep : apart(c); };
  auto inner = [&](char c) { return c != sep && apart(c); };
  Fieldcounts f;
  for (size_t at = 0;; ++at) {
    const size_t from = at;
    while (at < line.size() && !ends(line[at])) ++at;
    const std::string_view field = line.substr(from, std::min<size_t>(at - from, 256));
    SInt32 n = 0, marks = 0;
    bool word = false, number = false, comma = false, dot = false;
    for (size_t i = 0; i < field.size();) {
      while (i < field.size() && inner(field[i])) ++i;
      const size_t start = i;
      while (i < field.size() && !inner(field[i])) ++i;
      const std::string_view t = field.substr(start, i - start);
      // A comma among digits that is no decimal mark (1,2,3; ,5).
      if (t.find(',') != t.npos) {
        if (decimalForm(t)) ++marks;
        else comma = comma || std::any_of(t.begin(), t.end(), digit);
      }
      const Tokenkind k = tokenKind(t);
      word = word || k == Tokenkind::word;
      if (k != Tokenkind::number && k != Tokenkind::missing) continue;
      ++n;
      number = k == Tokenkind::number;
      dot = dot || (number && t.find('.') != t.npos);
    }
    f.badComma = f.badComma || comma;
    if (word) {
      ++f.words;  // its points are text
    } else {
      f.values += n == 1;
      f.numbers += n == 1 && number;
      f.apart += n > 1;
      f.decimals += marks;
      f.point = f.point || dot;
    }
    if (at >= line.size()) return f;
  }
}

// The pixel of value v: 1 for the minimum, 254 for the maximum; in direct
// mode the value itself, clipped to 0 .. 255.
struct Valuescale {
  double lo = 0, hi = 0, factor = 0;
  bool autoScale = true, direct = false;
  UInt8 pixel(double v) const {
    if (direct) return Roundawaybyte(std::clamp(v, lo, hi));
    const double c = autoScale ? v : std::clamp(v, lo, hi);
    return Roundawaybyte((c - lo) * factor + 1);
  }
};

Valuescale scaleFor(const Importcontext& ctx, double lo, double hi) {
  Valuescale s;
  s.lo = lo;
  s.hi = hi;
  s.autoScale = ctx.ImportAutoScale;
  if (!ctx.ImportAutoScale && ctx.ImportMax > ctx.ImportMin) {
    s.lo = ctx.ImportMin;
    s.hi = ctx.ImportMax;
  }
  // Constant values have no span: every pixel is 1 and reads back as the value.
  s.factor = s.hi > s.lo ? 253.0 / (s.hi - s.lo) : 0.0;
  s.direct = !ctx.ImportAutoScale && s.lo == 0 && s.hi == 255;
  return s;
}

// A number without a value (nan, NA, a lone sign) or beyond the reals
// (inf, 1e400) is a sample without a value, shown as kMissingpixel and left
// out of the range, as the import of reals leaves it.
UInt8 pixelOf(const Valuescale& s, double v) { return std::isfinite(v) ? s.pixel(v) : UInt8(kMissingpixel); }

// The samples of a text that hold no finite value.
struct Missingcount {
  SInt64 all = 0, infinite = 0;
  // False for a finite v, which takes part in the range.
  bool note(double v) {
    if (std::isfinite(v)) return false;
    ++all;
    infinite += std::isinf(v);
    return true;
  }
};

// In the direct mode the pixel is the number itself, and pixel 255 is that
// of the samples without a value too: where both occur, the numbers are
// spread over the levels 1 to 254 of the fixed range instead, with the
// calibration back to them, and a caution says so.
void directOrScaled(Valuescale& s, const Missingcount& missing, double hi, const FSSpec& spec) {
  if (!s.direct || missing.all == 0 || hi < 254.5) return;
  s.direct = false;
  Putcaution(Str255("Some numbers of \"") + Natostr(spec.name) +
             Str255("\" are 255 or more, and pixel 255 marks the samples without a value: the numbers 0 to 255 are "
                    "spread over the grey levels 1 to 254, and the image is calibrated to them."));
}

// A file whose lines make no table, and where a field with nothing in it
// was passed over: the numbers after it may have moved left.
void cautionEmptyGaps(const Textnumberreader& r, const FSSpec& spec) {
  if (!r.layout.emptyGaps) return;
  Putcaution(Str255("The lines of \"") + Natostr(spec.name) +
             Str255("\" hold different numbers of fields, so a field with nothing in it is passed over, as between "
                    "aligned columns: where one stands for an empty cell, the numbers after it have moved left in "
                    "their row."));
}

// Commas that stand between digits, as decimal marks would, but that the
// file does not show to be such, or that a comma parting the fields cuts
// between quotes: they separate numbers.
void cautionCommas(const Textnumberreader& r, const FSSpec& spec) {
  if (r.layout.quotedCommas)
    Putcaution(Str255("Numbers of \"") + Natostr(spec.name) +
               Str255("\" with a decimal comma between quotes (\"1,5\") are read as two numbers, a comma parting "
                      "the fields: for decimal commas, separate the fields by semicolons or tabs."));
  else if (r.layout.commaUnclear)
    Putcaution(Str255("Commas between digits in \"") + Natostr(spec.name) +
               Str255("\" (as in 1,5) are read as separators, not decimal marks, since the file does not show "
                      "which they are: for decimal marks, write points, or separate the numbers by semicolons or tabs."));
}

void finishCalibration(PicInfo* p, Importcontext& ctx, const Valuescale& s, const Missingcount& missing,
                       const FSSpec& spec) {
  if (s.direct) {
    ctx.ImportCalibrate = false;
  } else {
    p->DensityFunction = 0;
    p->NCoefficients = 2;
    p->Coefficients[1] = (s.hi - s.lo) / 253.0;
    p->Coefficients[0] = s.lo - p->Coefficients[1];
    for (int i = 2; i < 6; ++i) p->Coefficients[i] = 0;
    Nknownvalues = 0;
    p->ZeroClip = false;
    Generatevalues();
  }
  p->Changes = true;
  p->PictureType = 4;
  p->ImportKind = kImportText;
  p->SourceFile = spec;  // the file the caution names
  p->Missingsamples = missing.all;
  p->Infinitesamples = missing.infinite;
  p->Missinglines = 0;
  Updatetitlebar();
  Updatepicwindow();
  ImageIsLoaded = true;
  if (missing.all > 0) Cautionmissingsamples({p});
}

void showFirstPass() {
  Messagestr = "First pass used to find \rwidth, height, min and max.\r\r";
  Messagestr += Cmdperiodtostop;
  Showmessage(Messagestr);
  Drawlabels(" Line:", "", "");
}

void showSize(SInt32 rows, SInt32 cols, double lo, double hi) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "rows = %3d\rcols = %3d\r min = %3d\r max = %3d", int(rows), int(cols),
                int(Roundaway(lo)), int(Roundaway(hi)));
  Showmessage(Str255(buf));
}

bool stopped(Textnumberreader& r) {
  if (!Commandperiod()) return false;
  Beep();
  Closetextinput(r);
  return true;
}

bool newWindow(const FSSpec& spec, SInt32 cols, SInt32 rows) {
  Str255 title(Natostr(spec.name));
  if (cols > MaxPicWidth || rows > MaxPicHeight) {
    Messagestr = cols > MaxPicWidth ? "Image width = " : "Image height = ";
    Messagestr += Long2str(cols > MaxPicWidth ? cols : rows);
    Messagestr += " (max = 16382)";
    Puterror(Messagestr);
    return false;
  }
  return Newpicwindow(Str255(title.view().substr(0, MaxTitle)), SInt16(cols), SInt16(rows));
}

}  // namespace

Textnumberreader::~Textnumberreader() { Closetextinput(*this); }

void Closetextinput(Textnumberreader& r) {
  if (r.ref) FSClose(r.ref);
  r.ref = 0;
}

bool Inittextinput(Textnumberreader& r, const FSSpec& spec) {
  Closetextinput(r);
  const bool words = r.missingWords, keep = r.keepLine;
  const Textlayout layout = r.layout;
  r = Textnumberreader();
  r.missingWords = words;
  r.layout = layout;
  r.keepLine = keep || layout.decided;
  if (FSpOpenDF(&spec, fsRdPerm, &r.ref) != noErr) {
    r.ref = 0;
    return false;
  }
  SInt32 len = 0;
  GetEOF(r.ref, &len);
  r.size = len;
  Showwatch();
  r.eof = false;
  r.eol = false;
  fillBuffer(r);
  return true;
}

bool Getnumber(Textnumberreader& r, double& value) {
  std::string token;
  bool in = false;
  for (;;) {
    const int c = nextByte(r);
    if (c < 0) {
      r.eol = r.eof = true;
      Closetextinput(r);
      if (!in && emptyField(r, true, value)) return true;
      break;
    }
    // Lines end with CR, LF or CR LF.
    const bool cr = r.afterCR;
    r.afterCR = c == '\r';
    if (c == '\n' && cr) continue;
    if (c == '\r' || c == '\n') {
      r.eol = true;
      if (!in && emptyField(r, true, value)) return true;
      break;
    }
    if (!in) {
      if (tableSeparator(r) != 0 && c == tableSeparator(r)) {
        const bool none = emptyField(r, false, value);
        ended(r, c);
        if (none) return true;
        continue;
      }
      if (blank(r, c)) continue;
      if (c == '\t' && !r.layout.decided) {
        value = 0;
        return true;
      }
      r.fieldEmpty = false;
      if (c == '-' || c == '.' || digit(c)) {
        in = true;
        token += char(c);
        continue;
      }
      if (r.missingWords && (letter(c) || c == '#')) {
        const Field f = fieldFrom(r, c);
        if (missingField(f.text, value)) {
          took(r, f);
          return true;
        }
        giveBack(r, f);  // text: passed over
      }
      r.lineText = true;
      continue;
    }
    // A decimal comma between two digits of a number that holds no point.
    if (c == ',' && r.layout.decimalComma && digit(token.back()) && token.find_first_of(".eE") == token.npos) {
      const int n = nextByte(r);
      if (digit(n)) {
        token += '.';
        token += char(n);
        continue;
      }
      if (n >= 0) r.back.push_back(UInt8(n));
    }
    if (!numberChar(c)) {
      ended(r, c);
      // Text that ends the number (5nm, -x): the line may be a heading.
      if (!separator(c)) r.lineText = true;
      if (!r.missingWords) break;
      const bool digits = std::any_of(token.begin(), token.end(), digit);
      const bool negative = token.front() == '-';
      // -inf, -nan, -Infinity ...; 1.#INF, -1.#IND00 ...
      const bool word = !digits && letter(c), afterOne = c == '#' && (token == "1." || token == "-1.");
      if (word || afterOne) {
        const Field f = fieldFrom(r, c);
        if (word ? missingField(f.text, value) : missingAfterOne(f.text, value)) {
          if (negative) value = -value;
          took(r, f);
          return true;
        }
        giveBack(r, f);
      }
      break;
    }
    if (token.size() < 255) token += char(c);
  }
  if (!in) return false;
  // A sign or a point without a digit is a number without a value (a dash
  // or a point in a table's empty cell), not 808,080.
  if (r.missingWords && std::none_of(token.begin(), token.end(), digit)) {
    value = std::nan("");
    return true;
  }
  value = Stringtoreal(Str255(token));
  return true;
}

void Getlinefromtext(Textnumberreader& r, std::vector<double>& values) {
  values.clear();
  r.heading = false;
  if (r.eof) return;
  double v;
  while (values.size() < kMaxLineValues) {
    const bool got = Getnumber(r, v);
    if (got) {
      values.push_back(v);
      r.lineNumber = r.lineNumber || !r.gotEmpty;
      r.gotEmpty = false;
    }
    if (r.eol) break;
  }
  if (!r.eol) return;
  r.eol = false;
  // A table's line without a number: a heading, or a row of empty fields.
  if (tableSeparator(r) != 0 && !r.lineNumber && (r.lineText || SInt32(values.size()) != r.layout.fields))
    values.clear();
  if (r.layout.decided) {
    // A line that holds no text is a line of data once the data have begun.
    if (!r.begun || r.lineText) {
      const std::string_view line = keptLine(r);
      const char sep = char(tableSeparator(r));
      const Fieldcounts tokens = fieldsOf(line, 0, false);
      const Fieldcounts fields = sep != 0 ? fieldsOf(line, sep, r.layout.decimalComma) : tokens;
      const bool value = sep != 0 ? fields.values + fields.apart > 0 : tokens.values > 0;
      // The data begin at the first line of numbers (where there is none, at
      // the first line that holds a number), or at a table's line of its
      // number of fields that holds a value: a line of data whose field of
      // text the caution counts.
      r.begun = r.begun || (tokens.words == 0 && tokens.values > 0) || (!r.layout.numbersLine && tokens.numbers > 0) ||
                (sep != 0 && value && separatorsOf(line, sep).fields(r.layout) == r.layout.fields);
      r.heading = tokens.words > 0 && (!r.begun || !value);
      if (r.heading) values.clear();
    }
    nextLine(r);
  }
  r.fieldEmpty = true;
  r.afterSeparator = r.lineText = r.lineNumber = false;
}

namespace {

// What the look at a file's lines notes of one separator.
struct Separatorcount {
  SInt32 count = -1;  // on each line that holds a digit; -1 before the first
  bool same = true, leading = true, trailing = true, emptyGap = false;

  void add(const Separatorline& l) {
    same = same && (count < 0 || count == l.n);
    count = l.n;
    leading = leading && l.begins;
    trailing = trailing && l.last;
    emptyGap = emptyGap || l.gap;
  }
  SInt32 fields() const { return same && count > 0 ? count + 1 - leading - trailing : 0; }
};

// What it notes of the commas: the numbers of a decimal comma, and whether
// a comma or point is no such mark.
struct Decimalcount {
  SInt64 marks = 0;
  bool other = false;
  SInt32 most = 0;  // the most values of a line
  void add(const Fieldcounts& f) {
    marks += f.decimals;
    other = other || f.badComma || f.point;
    most = std::max(most, f.values + f.apart);
  }
  bool holds() const { return marks > 0 && !other; }
};

// The counts over the lines that hold a digit, from one line on.
struct Layoutcounts {
  Separatorcount commas, tabs, semicolons;
  Decimalcount decimals;
  bool quotedDecimals = false;  // some line holds one ("1,5")
  void add(const Separatorline (&l)[3]) {
    commas.add(l[0]);
    tabs.add(l[1]);
    semicolons.add(l[2]);
  }
};

}  // namespace

bool Findtextlayout(const FSSpec& spec, Textlayout& layout) {
  layout = Textlayout();
  Textnumberreader r;
  r.keepLine = true;
  if (!Inittextinput(r, spec)) return false;
  // The lines before the first line of numbers, or where there is none the
  // first line that holds a number, are headings: their separators and
  // commas do not count. Each line is looked at once, at its end, and its
  // words and commas only as long as they can still decide.
  Layoutcounts fromNumber, fromNumbers;
  bool digits = false, afterCR = false, aNumber = false, aLineOfNumbers = false;
  SInt64 lines = 0;
  for (int c = nextByte(r);; c = nextByte(r)) {
    const bool cr = afterCR;
    afterCR = c == '\r';
    if (c == '\n' && cr) continue;
    if (c < 0 || c == '\r' || c == '\n') {
      const std::string_view line = keptLine(r);
      if (!aNumber || !aLineOfNumbers) {
        const Fieldcounts tokens = fieldsOf(line, 0, false);
        aNumber = aNumber || tokens.numbers > 0;
        aLineOfNumbers = aLineOfNumbers || (tokens.words == 0 && tokens.values > 0);
      }
      if (digits && aNumber) {
        Separatorline l[3] = {{','}, {'\t'}, {';'}};
        for (const char b : line)
          for (Separatorline& k : l) k.byte(b);
        fromNumber.add(l);
        if (aLineOfNumbers) fromNumbers.add(l);
        if (line.find('"') != line.npos && quotedDecimal(line)) {
          fromNumber.quotedDecimals = true;
          fromNumbers.quotedDecimals = fromNumbers.quotedDecimals || aLineOfNumbers;
        }
        // Once a comma or point is no decimal mark, the commas have decided.
        const bool both = !fromNumber.decimals.other, numbers = aLineOfNumbers && !fromNumbers.decimals.other;
        if (both || numbers) {
          const Fieldcounts d = fieldsOf(line, 0, true);
          if (both) fromNumber.decimals.add(d);
          if (numbers) fromNumbers.decimals.add(d);
        }
      }
      nextLine(r);
      digits = false;
      if (c < 0) break;
      if (++lines % 4096 == 0 && stopped(r)) return false;
      continue;
    }
    digits = digits || digit(c);
  }
  Closetextinput(r);
  layout.decided = true;
  layout.numbersLine = aLineOfNumbers;
  const Layoutcounts& k = aLineOfNumbers ? fromNumbers : fromNumber;
  auto take = [&](char c, const Separatorcount& s) {
    layout.separator = c;
    layout.leading = s.leading;
    layout.trailing = s.trailing;
    layout.fields = s.fields();
  };
  // Decimal commas among semicolons or tabs that every line holds alike
  // (a single column with one at its end too), else among blanks where
  // some line holds two numbers.
  const bool decimal = k.decimals.holds();
  const bool tabs = decimal && k.tabs.fields() >= 1, semicolons = decimal && k.semicolons.fields() >= 1;
  if (tabs || semicolons) {
    layout.decimalComma = true;
    if (tabs && (!semicolons || k.tabs.fields() >= k.semicolons.fields())) take('\t', k.tabs);
    else take(';', k.semicolons);
    return true;
  }
  if (decimal && k.decimals.most >= 2) {
    layout.decimalComma = true;
    layout.emptyGaps = k.tabs.emptyGap || k.semicolons.emptyGap;
    return true;
  }
  layout.commaUnclear = decimal;
  layout.quotedCommas = k.quotedDecimals;
  const std::pair<char, const Separatorcount*> counts[] = {{',', &k.commas}, {'\t', &k.tabs}, {';', &k.semicolons}};
  const Separatorcount* best = nullptr;
  for (const auto& [c, s] : counts) {
    if (s->fields() >= 2 && (!best || s->fields() > best->fields())) {
      best = s;
      take(c, *s);
    }
    layout.emptyGaps = layout.emptyGaps || s->emptyGap;
  }
  if (best) layout.emptyGaps = false;
  return true;
}

bool Importtextfile(const FSSpec& spec, Importcontext& ctx) {
  const std::string_view name = spec.name.view();
  if ((name.find(".xyz") != name.npos || name.find(".XYZ") != name.npos) && Importxyzfile(spec, ctx)) return true;
  // The user chose to read the file as text: its name or kind does not
  // decide (instruments write numbers as text under names of their own).
  Textnumberreader r;
  r.missingWords = true;
  if (!Inittextinput(r, spec)) {
    Putfileerrmessage("text import", spec);
    return false;
  }
  SInt32 rows = 0, cols = 0;
  double hi = -1e-9, lo = 1e11;
  SInt64 finite = 0;
  Missingcount missing;
  SInt32 uneven = 0;
  showFirstPass();
  // The reader reads by the layout from its start.
  if (!Findtextlayout(spec, r.layout) || !Inittextinput(r, spec)) return false;
  std::vector<double> line;
  while (!r.eof) {
    Getlinefromtext(r, line);
    if (line.empty()) continue;  // blank and heading lines make no row
    ++rows;
    cols = std::max<SInt32>(cols, SInt32(line.size()));
    // A table's field of text, or of numbers apart, moved the rest of its row.
    uneven += r.layout.separator != 0 && SInt32(line.size()) != r.layout.fields;
    for (double v : line) {
      if (missing.note(v)) continue;
      ++finite;
      hi = std::max(hi, v);
      lo = std::min(lo, v);
    }
    if (rows % 10 == 0) {
      Show1value(rows, -808080);
      Showanimatedwatch();
      if (stopped(r)) return false;
    }
  }
  if (finite == 0) lo = hi = 0;  // no value to take the range from
  showSize(rows, cols, lo, hi);
  if (rows == 0) {
    Puterror(Str255("No numbers were found in file \"") + Natostr(spec.name) + Str255("\"; nothing was imported."));
    return false;
  }
  if (!newWindow(spec, cols, rows)) return false;
  PicInfo* p = Info;
  Valuescale s = scaleFor(ctx, lo, hi);
  directOrScaled(s, missing, hi, spec);
  if (!Inittextinput(r, spec)) return false;
  const UInt8 b0 = s.pixel(std::clamp(0.0, std::min(s.lo, s.hi), std::max(s.lo, s.hi)));
  std::vector<UInt8> aline(static_cast<size_t>(cols));
  Drawlabels(" Line:", "Total:", "");
  SInt32 row = 0;
  while (!r.eof && row < rows) {
    Getlinefromtext(r, line);
    if (line.empty()) continue;
    std::fill(aline.begin(), aline.end(), b0);
    for (size_t k = 0; k < line.size() && k < aline.size(); ++k) aline[k] = pixelOf(s, line[k]);
    Putline(0, row, cols, aline.data());
    ++row;
    if (row % 10 == 0) {
      Show2values(row, rows);
      Showanimatedwatch();
      if (stopped(r)) return false;
    }
  }
  finishCalibration(p, ctx, s, missing, spec);
  cautionEmptyGaps(r, spec);
  cautionCommas(r, spec);
  if (uneven > 0)
    Putcaution(Str255("In ") + Long2str(uneven) + Str255(uneven == 1 ? " line of \"" : " lines of \"") +
               Natostr(spec.name) +
               Str255("\" a field holds text or more than one number: the numbers after it have moved in their row."));
  return true;
}

bool Importxyzfile(const FSSpec& spec, Importcontext& ctx) {
  Textnumberreader r;
  r.missingWords = true;
  if (!Inittextinput(r, spec)) return false;
  double lastx = -1e9, lasty = -1e9, dx = 1, dy = 1;
  double hi = -1e-9, lo = 1e11;
  SInt64 finite = 0;
  Missingcount missing;
  SInt32 rows = 0, cols = 0;
  showFirstPass();
  // The reader reads by the layout from its start.
  if (!Findtextlayout(spec, r.layout) || !Inittextinput(r, spec)) return false;
  std::vector<double> line;
  while (!r.eof) {
    Getlinefromtext(r, line);
    if (line.size() != 3) continue;
    if (line[0] > lastx) {
      dx = line[0] - lastx;
      lastx = line[0];
    }
    if (line[1] > lasty) {
      dy = line[1] - lasty;
      lasty = line[1];
      ++rows;
      if (rows % 10 == 0) {
        Show1value(rows, -808080);
        Showanimatedwatch();
        if (stopped(r)) return false;
      }
    }
    if (rows == 1) ++cols;
    if (missing.note(line[2])) continue;
    ++finite;
    hi = std::max(hi, line[2]);
    lo = std::min(lo, line[2]);
  }
  if (finite == 0) lo = hi = 0;  // no value to take the range from
  showSize(rows, cols, lo, hi);
  if (cols > MaxPicWidth) {
    Puterror(Str255("More than ") + Long2str(16382) + Str255(" pixels per line."));
    return false;
  }
  if (rows < 2 || cols < 2) return false;
  if (!newWindow(spec, cols, rows)) return false;
  PicInfo* p = Info;
  Valuescale s = scaleFor(ctx, lo, hi);
  directOrScaled(s, missing, hi, spec);
  if (!Inittextinput(r, spec)) return false;
  const UInt8 b0 = s.pixel(std::clamp(0.0, std::min(s.lo, s.hi), std::max(s.lo, s.hi)));
  std::vector<UInt8> aline(static_cast<size_t>(cols));
  Drawlabels(" Line:", "Total:", "");
  for (SInt32 row = 0; row < rows; ++row) {
    std::fill(aline.begin(), aline.end(), b0);
    for (SInt32 c = 0; c < cols && !r.eof;) {
      Getlinefromtext(r, line);
      if (line.size() != 3) continue;  // lines that are not points take no cell
      aline[size_t(c++)] = pixelOf(s, line[2]);
    }
    Putline(0, row, cols, aline.data());
    if (row % 10 == 0) {
      Show2values(row, rows);
      Showanimatedwatch();
      if (stopped(r)) return false;
    }
  }
  finishCalibration(p, ctx, s, missing, spec);
  p->XScale = dx != 0 ? 1.0 / dx : 1.0;
  p->YScale = dy != 0 ? 1.0 / dy : 1.0;
  p->PixelAspectRatio = p->YScale != 0 ? p->XScale / p->YScale : 1.0;
  p->SpatiallyCalibrated = p->XScale != 1.0;
  p->XYUnit = " ";
  p->ZUnit = " ";
  Updatetitlebar();
  cautionEmptyGaps(r, spec);
  cautionCommas(r, spec);
  return true;
}

void Plotxyz() {
  if (!Info || Info == NoInfo) {
    Putmessage("There is no image to plot the points into.");
    return;
  }
  FSSpec spec;
  if (!Navservopentextfile(spec)) return;
  FileSpec = spec;
  // The reader closes the file on every return, the early ones too.
  Textnumberreader r;
  r.missingWords = true;
  if (!Inittextinput(r, spec)) {
    Putmessage(Str255("The file \"") + Str255(Natostr(spec.name)) + Str255("\" could not be opened."));
    return;
  }
  if (!Findtextlayout(spec, r.layout) || !Inittextinput(r, spec)) return;
  std::vector<double> v;
  // A heading is no point and does not end the points.
  auto next = [&] {
    do Getlinefromtext(r, v);
    while (v.empty() && r.heading);
  };
  next();
  if (v.size() != 2 && v.size() != 3) {
    Puterror("File must have two or three columns.");
    return;
  }
  const bool three = v.size() == 3;
  SInt32 value = ForegroundIndex;
  const SInt32 h = Info->ImageHeight;
  while (!v.empty()) {
    // A point whose x, y or value has none (nan, NA) is not drawn; it keeps
    // its place among the numbers of its line.
    const bool whole = std::all_of(v.begin(), v.begin() + std::min<size_t>(v.size(), three ? 3 : 2),
                                   [](double n) { return std::isfinite(n); });
    if (whole && three && v.size() >= 3) value = std::clamp(Roundaway(v[2]), 0, 255);
    // A line of a single number has no y: nothing is drawn for it.
    if (whole && v.size() >= 2) Putpixel(Roundaway(v[0]), h - Roundaway(v[1] + 1), value);
    next();
  }
  Closetextinput(r);
  InitCursor();
  Updatepicwindow();
  cautionEmptyGaps(r, spec);
}
