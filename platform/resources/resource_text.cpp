// The resource text compiler: turns the readable form described in
// resources/README.md into the binary layout of each resource type.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/pstring.h"
#include "platform/resources/resource_formats.h"

namespace {

// Turns resource source text into ResourceRecord values holding big-endian bytes. The text is
// first split into one token list that ends in an End token; CompileResourceText walks that list
// and starts a Parser at each resource word. compileOne reads the type, id, name and attributes,
// then picks a body compiler by type, which reads statements through the Parser and appends bytes
// to an Out. Body compilers stop at the closing brace without taking it, because compileOne does
// that. A syntax error is thrown as SyntaxError and caught in CompileResourceText, which notes it
// and goes on at the next resource word.
enum class Tok { Word, String, Quote, LBrace, RBrace, End, Bad };

struct Token {
  Tok kind = Tok::End;
  // For a Bad token this holds the error message instead, which Parser::next and checkBad pass on
  // unchanged.
  std::string text;  // words as written; strings and quotes in Mac Roman
  int line = 0;
};

// Thrown by the Parser and the body compilers to abandon the current resource. CompileResourceText
// catches it, so it doesn't reach that function's caller.
struct SyntaxError {
  int line;
  std::string message;
};

// Appends the Mac Roman form of a UTF-8 run.
void flushUtf8(std::string& utf8, std::string& out) {
  if (!utf8.empty()) out += Utf8ToMacRoman(utf8);
  utf8.clear();
}

// Answers -1 for a character that is not a hex digit; callers test for a negative value before
// using the result.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits resource text into tokens. A bad string or character becomes a Bad
// token, so that the parser reports it where it stands.
class Lexer {
 public:
  // Keeps only a view, so the text must outlive run(). Tokens own copies of their text and don't
  // depend on it afterwards.
  explicit Lexer(std::string_view s) : s_(s) {}

  std::vector<Token> run() {
    // Room for the tokens at once (resource text has about one in every six
    // characters or fewer): growing by doubling would copy and touch them again.
    out_.reserve(s_.size() / 3 + 2);
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\n') {
        ++line_;
        // Commas and semicolons count as blanks, so "10, 20" and "10 20" give the same tokens.
        ++i_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';') {
        ++i_;
      } else if (c == '#' || (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/')) {
        skipLine();
      } else if (c == '{' || c == '}') {
        out_.push_back({c == '{' ? Tok::LBrace : Tok::RBrace, std::string(1, c), line_});
        ++i_;
      } else if (c == '"' || c == '\'') {
        quoted(c);
      } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        bad("unexpected control character");
        ++i_;
      } else {
        word();
      }
    }
    // The parser and the recovery loop look at tokens without a bounds check and rely on this End
    // token to stop them.
    out_.push_back({Tok::End, "", line_});
    // The list is moved out, so a Lexer is good for one run.
    return std::move(out_);
  }

 private:
  void bad(std::string msg) { out_.push_back({Tok::Bad, std::move(msg), line_}); }
  // Stops at the newline without taking it, so that run() still counts the line.
  void skipLine() {
    while (i_ < s_.size() && s_[i_] != '\n') ++i_;
  }

  // A slash doesn't end a word, so // opens a comment only where a token could begin: "a//b" is
  // one word, while "a#b" is the word a and a comment.
  static bool endsWord(char d) {
    return d == ' ' || d == '\t' || d == '\r' || d == '\n' || d == ',' || d == ';' || d == '{' || d == '}' ||
           d == '"' || d == '\'' || d == '#' || static_cast<unsigned char>(d) < 0x20;
  }
  void word() {
    // run() comes here only with a character that endsWord would refuse, so a word has at least
    // one character. menuName relies on that when it looks at the first one.
    const size_t b = i_;
    while (i_ < s_.size() && !endsWord(s_[i_])) ++i_;
    out_.push_back({Tok::Word, std::string(s_.substr(b, i_ - b)), line_});
  }

  // The escape after a backslash (i_ at the character after it): its text
  // goes to utf8, or for \xNN a Mac Roman byte to text. False when bad.
  bool escape(std::string& utf8, std::string& text) {
    const char e = s_[i_++];
    switch (e) {
      case 'n': utf8 += '\n'; return true;
      case 'r': utf8 += '\r'; return true;
      case 't': utf8 += '\t'; return true;
      case '0': utf8 += '\0'; return true;
      case '"': case '\'': case '\\': utf8 += e; return true;
      case 'x': {
        // Both digits are checked against the end of the text before they are read; a missing
        // digit gives -1 and makes the escape bad.
        const int h1 = i_ < s_.size() ? hexValue(s_[i_]) : -1;
        const int h2 = i_ + 1 < s_.size() ? hexValue(s_[i_ + 1]) : -1;
        if (h1 < 0 || h2 < 0) return false;
        // The pending UTF-8 must be converted before the raw byte is appended, or the two would
        // change places. The raw byte goes straight to text because it is already Mac Roman: \x41
        // appends the single byte 0x41.
        flushUtf8(utf8, text);
        text += char(h1 * 16 + h2);
        i_ += 2;
        return true;
      }
      default: return false;
    }
  }

  // A string in double quotes or a four-character code in single quotes, on one line.
  void quoted(char q) {
    // Two buffers: utf8 collects characters still to be converted, text holds finished Mac Roman.
    // A run is cut only at an \x escape or at the end, so the bytes of one multibyte character
    // stay together for the conversion.
    std::string utf8, text;
    ++i_;
    bool closed = false;
    while (i_ < s_.size() && s_[i_] != '\n') {
      const char d = s_[i_];
      if (d == q) {
        closed = true;
        ++i_;
        break;
      }
      if (d != '\\') {
        utf8 += d;
        ++i_;
        continue;
      }
      // A backslash as the very last character has nothing after it for escape() to read; leaving
      // the loop here reports an unterminated string.
      if (i_ + 1 >= s_.size()) break;
      ++i_;
      if (!escape(utf8, text)) {
        bad("bad escape in string (use \\n \\r \\t \\0 \\\" \\' \\\\ or \\xNN)");
        skipLine();
        return;
      }
    }
    if (!closed) {
      bad("unterminated string");
      // The rest of the line is dropped so that the remains of the broken string are not read as
      // words and braces.
      skipLine();
      return;
    }
    flushUtf8(utf8, text);
    out_.push_back({q == '"' ? Tok::String : Tok::Quote, std::move(text), line_});
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
  std::vector<Token> out_;
};

std::vector<Token> tokenize(std::string_view s) { return Lexer(s).run(); }

// Big-endian output.
struct Out {
  std::vector<UInt8> b;
  void u8(unsigned v) { b.push_back(UInt8(v)); }
  void u16(unsigned v) {
    u8(v >> 8);
    u8(v);
  }
  void u32(UInt32 v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void rect(const Rect& r) {
    u16(UInt16(r.top));
    u16(UInt16(r.left));
    u16(UInt16(r.bottom));
    u16(UInt16(r.right));
  }
  void pstr(const std::string& s) {
    // The length has to fit one byte. The strings passed here come through Parser::string with its
    // limit of 255, or are the one-character separator.
    u8(unsigned(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  }
  // Pads to an even length counted from the start of this buffer, so a part built in its own Out
  // stays aligned only if it is later placed at an even offset.
  void align() {
    if (b.size() & 1) u8(0);
  }
};

// Reads one resource from the shared token list. The list is held by reference and must neither
// change nor go away while a Parser, or a Token reference taken from one, is in use. The position
// doesn't move past the End token, so peek() is valid at all times.
class Parser {
 public:
  Parser(const std::vector<Token>& t, size_t pos) : t_(t), p_(pos) {}
  size_t pos() const { return p_; }

  const Token& peek() const { return t_[p_]; }
  const Token& next() {
    const Token& tk = t_[p_];
    if (tk.kind == Tok::Bad) fail(tk.text);
    // End is returned without stepping over it, which keeps the position inside the list.
    if (tk.kind != Tok::End) ++p_;
    return tk;
  }
  // Reports the line of the token now under the position. Once a token has been consumed, use
  // failAt with that token, or the error may land on a later line.
  [[noreturn]] void fail(const std::string& msg) const {
    throw SyntaxError{t_[p_].line, msg};
  }
  [[noreturn]] void failAt(const Token& tk, const std::string& msg) const { throw SyntaxError{tk.line, msg}; }

  bool isWord(const char* w) const { return peek().kind == Tok::Word && peek().text == w; }
  bool acceptWord(const char* w) {
    if (!isWord(w)) return false;
    ++p_;
    return true;
  }
  bool atClose() const { return peek().kind == Tok::RBrace; }

  std::string word(const char* what) {
    checkBad();
    if (peek().kind != Tok::Word) fail(std::string("expected ") + what);
    return next().text;
  }

  // Checks the range before stepping over the token. The value is compared as written, so with the
  // limits -32768 to 32767 the spelling 0x8000 is 32768 and is refused, not wrapped to -32768.
  long number(const char* what, long lo, long hi) {
    checkBad();
    const Token& tk = peek();
    if (tk.kind != Tok::Word) fail(std::string("expected ") + what);
    long v = 0;
    if (!parseNumber(tk.text, &v)) fail(std::string("expected ") + what + ", found '" + tk.text + "'");
    if (v < lo || v > hi)
      fail(std::string(what) + " " + tk.text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    ++p_;
    return v;
  }

  std::string string(const char* what, size_t maxLen = 255) {
    checkBad();
    if (peek().kind != Tok::String) fail(std::string("expected ") + what + " in double quotes");
    const Token& tk = next();
    // The length is that of the converted text, so the limit counts Mac Roman bytes and not the
    // UTF-8 bytes of the source.
    if (tk.text.size() > maxLen) failAt(tk, std::string(what) + " is longer than " + std::to_string(maxLen) + " bytes");
    return tk.text;
  }

  // A single Mac Roman character given as "c" or as a number.
  UInt8 character(const char* what) {
    // Quoting matters for digits: "1" gives the character code 0x31, while a bare 1 gives the byte
    // 1.
    checkBad();
    if (peek().kind == Tok::String) {
      const Token& tk = next();
      if (tk.text.size() != 1) failAt(tk, std::string(what) + " must be one character");
      return UInt8(tk.text[0]);
    }
    return UInt8(number(what, 0, 255));
  }

  Rect rect() {
    // The sides are read into variables one after another because the evaluation order of function
    // arguments is not fixed, and the source order top, left, bottom, right must hold.
    long t = number("top", -32768, 32767), l = number("left", -32768, 32767);
    long b = number("bottom", -32768, 32767), r = number("right", -32768, 32767);
    return MakeRect(int(t), int(l), int(b), int(r));
  }

  void expect(Tok k, const char* what) {
    checkBad();
    if (peek().kind != k) fail(std::string("expected ") + what);
    ++p_;
  }

  // Hex digits up to the closing brace (the opening one already read).
  std::vector<UInt8> hexBlock() {
    // Digits are gathered across words before they are paired, so the grouping is free: "123 4"
    // gives the bytes 0x12 and 0x34. An odd total is reported at the line where the block's
    // contents began.
    std::string digits;
    int line = peek().line;
    while (!atClose()) {
      checkBad();
      if (peek().kind != Tok::Word) fail("expected hex digits");
      const Token& tk = next();
      for (char c : tk.text) {
        if (hexValue(c) < 0) failAt(tk, "'" + tk.text + "' is not hex");
        digits += c;
      }
    }
    ++p_;
    if (digits.size() % 2) throw SyntaxError{line, "odd number of hex digits"};
    std::vector<UInt8> out;
    for (size_t i = 0; i < digits.size(); i += 2) out.push_back(UInt8(hexValue(digits[i]) * 16 + hexValue(digits[i + 1])));
    return out;
  }

  // Accepts decimal, 0x and $ forms, each with an optional minus sign in front of the prefix:
  // "-$10" is -16. A prefix without digits, a plus sign or any trailing character makes it fail.
  static bool parseNumber(const std::string& s, long* v) {
    if (s.empty() || s.size() > 24) return false;
    const char* p = s.c_str();
    bool neg = false;
    if (*p == '-') {
      neg = true;
      ++p;
    }
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
      base = 16;
      p += 2;
    } else if (p[0] == '$') {
      base = 16;
      ++p;
    }
    if (!*p) return false;
    long long r = 0;
    for (; *p; ++p) {
      int d = base == 16 ? hexValue(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
      if (d < 0) return false;
      r = r * base + d;
      // Tested after each digit, so r is at most 0xFFFFFFFF before the next multiplication and
      // long long can't overflow.
      if (r > 0xFFFFFFFFLL) return false;
    }
    *v = long(neg ? -r : r);
    return true;
  }

 private:
  // Run before a token is judged, so that a lexer error, a missing brace or the end of the file
  // gets its own message. The bare word resource is therefore reserved inside a body. The
  // statement loops also rely on this to stop: atClose() stays false at End, and the next read
  // throws here.
  void checkBad() const {
    if (peek().kind == Tok::Bad) fail(peek().text);
    if (peek().kind == Tok::Word && peek().text == "resource") fail("missing '}' before the next resource");
    if (peek().kind == Tok::End) fail("missing '}' at the end of the file");
  }
  const std::vector<Token>& t_;
  size_t p_;
};

// ---------------------------------------------------------------- bodies

struct NamedValue {
  const char* name;
  long value;
};

// A word found in the table wins; anything else is read as a number within lo to hi. The table
// must end with a null name, which stops the search.
long namedOrNumber(Parser& p, const char* what, const NamedValue* table, long lo, long hi) {
  if (p.peek().kind == Tok::Word) {
    for (const NamedValue* e = table; e->name; ++e)
      if (p.peek().text == e->name) {
        p.next();
        return e->value;
      }
  }
  return p.number(what, lo, hi);
}

const NamedValue kPositions[] = {{"none", 0x0000},
                                 {"centerMainScreen", 0x280A},
                                 {"alertPositionMainScreen", 0x300A},
                                 {"staggerMainScreen", 0x380A},
                                 {"centerParentWindow", 0xA80A},
                                 {"alertPositionParentWindow", 0xB00A},
                                 {"staggerParentWindow", 0xB80A},
                                 {"centerParentWindowScreen", 0x680A},
                                 {"alertPositionParentWindowScreen", 0x700A},
                                 {"staggerParentWindowScreen", 0x780A},
                                 {nullptr, 0}};

// The values are single bits that compileMenu combines, so "bold italic" is 1 | 2 = 3. The name
// plain adds no bit.
const NamedValue kStyles[] = {{"plain", 0},    {"bold", 1},    {"italic", 2},    {"underline", 4},
                              {"outline", 8},  {"shadow", 16}, {"condense", 32}, {"extend", 64},
                              {nullptr, 0}};

// The names the build gives menus and items (the command table's enum): a
// letter, then letters and digits.
void menuName(Parser& p, const char* what) {
  // Keeps the token for the error message, since word() moves past it. The name is only checked;
  // nothing is written to the resource.
  const Token& tk = p.peek();
  const std::string n = p.word(what);
  bool ok = std::isalpha(static_cast<unsigned char>(n[0])) != 0;
  for (char c : n) ok = ok && std::isalnum(static_cast<unsigned char>(c)) != 0;
  if (!ok) p.failAt(tk, std::string("a ") + what + " is a letter followed by letters and digits, not '" + n + "'");
}

void compileMenu(Parser& p, SInt16 resId, Out& o) {
  struct Item {
    std::string text;
    UInt8 icon = 0, key = 0, mark = 0, style = 0;
    bool enabled = true;
  };
  // The menu id defaults to the resource id; an id statement overrides it.
  long menuId = resId, proc = 0;
  std::string title;
  bool menuEnabled = true, haveTitle = false;
  std::vector<Item> items;
  while (!p.atClose()) {
    // The statement's first token is kept so that errors found after its operands were read still
    // point at the line where it began.
    const Token& tk = p.peek();
    std::string w = p.word("a menu statement (title, id, proc, item, separator)");
    if (w == "title") {
      title = p.string("menu title");
      haveTitle = true;
      if (p.acceptWord("disabled")) menuEnabled = false;
    } else if (w == "id") {
      menuId = p.number("menu id", -32768, 32767);
    } else if (w == "proc") {
      proc = p.number("menu definition id", -32768, 32767);
    } else if (w == "name") {
      menuName(p, "menu name");  // the build's name for the menu; not stored
    } else if (w == "separator") {
      // A separator is an item with the text "-" that is disabled from the start.
      items.push_back({"-", 0, 0, 0, 0, false});
    } else if (w == "item") {
      Item it;
      it.text = p.string("item text");
      if (it.text.empty()) p.failAt(tk, "a menu item needs text (\"-\" for a separator)");
      bool sub = false, keyOrMark = false;
      for (;;) {
        if (p.acceptWord("key")) {
          it.key = p.character("key equivalent");
          keyOrMark = true;
        } else if (p.acceptWord("mark")) {
          it.mark = p.character("mark character");
          keyOrMark = true;
        } else if (p.acceptWord("icon")) {
          it.icon = UInt8(p.number("icon number", 0, 255));
        } else if (p.acceptWord("submenu")) {
          // A submenu is stored in the item's own bytes: the key byte holds 0x1B and the mark byte
          // holds the submenu's id. That is why the id must fit 1 to 255 and why the item can't
          // carry a key or mark of its own.
          it.mark = UInt8(p.number("submenu id", 1, 255));
          it.key = 0x1B;
          sub = true;
        } else if (p.acceptWord("style")) {
          bool any = false;
          for (;;) {
            // found is kept apart from the value because plain is 0 and still counts as a style.
            bool found = false;
            if (p.peek().kind == Tok::Word)
              for (const NamedValue* e = kStyles; e->name; ++e)
                if (p.peek().text == e->name) {
                  it.style |= UInt8(e->value);
                  found = true;
                }
            if (!found) break;
            p.next();
            any = true;
          }
          if (!any) p.fail("expected a style (plain bold italic underline outline shadow condense extend)");
        } else if (p.acceptWord("disabled")) {
          it.enabled = false;
        } else if (p.acceptWord("name")) {
          menuName(p, "item name");  // the build's name for the item; not stored
        } else {
          break;
        }
      }
      if (sub && keyOrMark) p.failAt(tk, "a submenu item has no key equivalent or mark");
      // Written as an ordinary key, 0x1B would make the stored item look like a submenu whose id
      // is its mark.
      if (it.key == 0x1B && !sub) p.failAt(tk, "key 0x1B is reserved for submenus");
      items.push_back(it);
    } else {
      p.failAt(tk, "unknown menu statement '" + w + "'");
    }
  }
  // The loop ended at the closing brace, so this and the checks below report that brace's line.
  if (!haveTitle) p.fail("a menu needs a title");
  // Bit 0 enables the menu and bit i + 1 enables item i. An enabled menu of three items with the
  // middle one disabled gives 1 | 2 | 8 = 0x0B. The 32 bits have room for 31 items; a later one
  // has no bit, so disabling it is an error, except for separators, which are let through.
  UInt32 flags = menuEnabled ? 1 : 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i < 31) {
      if (items[i].enabled) flags |= UInt32(1) << (i + 1);
    } else if (!items[i].enabled && items[i].text != "-") {
      p.fail("only the first 31 items of a menu can be disabled");
    }
  }
  o.u16(UInt16(menuId));
  o.u16(0);  // width and height: measured when the menu is made
  o.u16(0);
  o.u16(UInt16(proc));
  o.u16(0);
  o.u32(flags);
  o.pstr(title);
  for (const Item& it : items) {
    o.pstr(it.text);
    o.u8(it.icon);
    o.u8(it.key);
    o.u8(it.mark);
    o.u8(it.style);
  }
  // A zero byte stands where the next item's text length would be and ends the list. An item with
  // empty text would look the same, which is why the item statement refuses it.
  o.u8(0);
}

void compileDialog(Parser& p, SInt16 resId, Out& o) {
  Rect bounds;
  // The item list id defaults to the dialog's own resource id, so a dialog and its DITL can share
  // a number without an items statement.
  long proc = 1, refCon = 0, items = resId, position = 0;
  bool visible = true, goAway = false, haveBounds = false;
  std::string title;
  while (!p.atClose()) {
    const Token& tk = p.peek();
    std::string w = p.word("a dialog statement");
    if (w == "bounds") {
      bounds = p.rect();
      haveBounds = true;
    } else if (w == "proc") {
      proc = p.number("window definition id", -32768, 32767);
    } else if (w == "visible") {
      visible = true;
    } else if (w == "invisible") {
      visible = false;
    } else if (w == "closebox") {
      goAway = true;
    } else if (w == "noclosebox") {
      goAway = false;
    } else if (w == "refcon") {
      // The range covers both signed and unsigned 32-bit spellings: -1 and 0xFFFFFFFF store the
      // same four bytes.
      refCon = p.number("refcon", -2147483648L, 0xFFFFFFFFL);
    } else if (w == "items") {
      items = p.number("item list id", -32768, 32767);
    } else if (w == "title") {
      title = p.string("title");
    } else if (w == "position") {
      position = namedOrNumber(p, "position", kPositions, 0, 0xFFFF);
    } else {
      p.failAt(tk, "unknown dialog statement '" + w + "'");
    }
  }
  if (!haveBounds) p.fail("a dialog needs bounds");
  o.rect(bounds);
  o.u16(UInt16(proc));
  o.u8(visible ? 1 : 0);
  o.u8(0);
  o.u8(goAway ? 1 : 0);
  o.u8(0);
  o.u32(UInt32(refCon));
  o.u16(UInt16(items));
  o.pstr(title);
  // The position word must start at an even offset. The fixed part is 20 bytes; the title "Hi"
  // adds 3, so one pad byte is written and the position lands at offset 24.
  o.align();
  o.u16(UInt16(position));
}

void compileAlert(Parser& p, SInt16 resId, Out& o) {
  Rect bounds;
  // As with dialogs, the item list id defaults to the resource id. The stages value is used when
  // no stages statement is given.
  long items = resId, stages = 0x5555, position = 0;
  bool haveBounds = false;
  while (!p.atClose()) {
    const Token& tk = p.peek();
    std::string w = p.word("an alert statement");
    if (w == "bounds") {
      bounds = p.rect();
      haveBounds = true;
    } else if (w == "items") {
      items = p.number("item list id", -32768, 32767);
    } else if (w == "stages") {
      stages = p.number("stages", 0, 0xFFFF);
    } else if (w == "position") {
      position = namedOrNumber(p, "position", kPositions, 0, 0xFFFF);
    } else {
      p.failAt(tk, "unknown alert statement '" + w + "'");
    }
  }
  if (!haveBounds) p.fail("an alert needs bounds");
  o.rect(bounds);
  o.u16(UInt16(items));
  o.u16(UInt16(stages));
  o.u16(UInt16(position));
}

void compileItemList(Parser& p, Out& o) {
  struct Kind {
    const char* name;
    UInt8 code;
    // Decides both which operand is read after the rectangle and how it is stored below.
    char data;  // 't' text, 'i' resource id, 'n' nothing
  };
  static const Kind kKinds[] = {{"button", 4, 't'}, {"checkbox", 5, 't'}, {"radio", 6, 't'},
                                {"control", 7, 'i'}, {"static", 8, 't'},  {"edit", 16, 't'},
                                {"icon", 32, 'i'},   {"picture", 64, 'i'}, {"user", 0, 'n'}};
  // Items go to a buffer of their own because the count comes first and is known only at the end.
  // The count takes two bytes, so padding that is even within this buffer is also even within the
  // resource.
  Out items;
  int count = 0;
  while (!p.atClose()) {
    const Token& tk = p.peek();
    std::string w = p.word("an item kind (button checkbox radio static edit icon picture user control)");
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
      if (w == k.name) kind = &k;
    if (!kind) p.failAt(tk, "unknown item kind '" + w + "'");
    Rect r = p.rect();
    std::string text;
    long id = 0;
    if (kind->data == 't') text = p.string("item text");
    if (kind->data == 'i') id = p.number("resource id", -32768, 32767);
    bool enabled = true;
    for (;;) {
      if (p.acceptWord("disabled")) enabled = false;
      else if (p.acceptWord("enabled")) enabled = true;
      else break;
    }
    if (++count > 0x7FFF) p.fail("too many items");
    items.u32(0);
    items.rect(r);
    // The top bit marks a disabled item: static text is 8, and disabled static text is 0x88.
    items.u8(kind->code | (enabled ? 0 : 0x80));
    if (kind->data == 't') {
      items.pstr(text);
    } else if (kind->data == 'i') {
      // A resource id is stored like a string of length 2, so the length byte describes the data
      // for every kind of item.
      items.u8(2);
      items.u16(UInt16(id));
    } else {
      items.u8(0);
    }
    // Each item starts at an even offset. A button "Yes" takes 4 + 8 + 1 + 4 = 17 bytes and gets
    // one pad byte; "OK" takes 16 and gets none.
    items.align();
  }
  // Stored as the count less one, so an empty list becomes 0xFFFF.
  o.u16(UInt16(count - 1));
  o.b.insert(o.b.end(), items.b.begin(), items.b.end());
}

void compileControl(Parser& p, Out& o) {
  Rect bounds;
  long value = 0, mn = 0, mx = 0, proc = 0, refCon = 0;
  bool visible = true, haveBounds = false;
  std::string title;
  while (!p.atClose()) {
    const Token& tk = p.peek();
    std::string w = p.word("a control statement");
    if (w == "bounds") {
      bounds = p.rect();
      haveBounds = true;
    } else if (w == "value") {
      value = p.number("value", -32768, 32767);
    } else if (w == "min") {
      mn = p.number("minimum", -32768, 32767);
    } else if (w == "max") {
      mx = p.number("maximum", -32768, 32767);
    } else if (w == "proc") {
      proc = p.number("control definition id", -32768, 32767);
    } else if (w == "visible") {
      visible = true;
    } else if (w == "invisible") {
      visible = false;
    } else if (w == "refcon") {
      refCon = p.number("refcon", -2147483648L, 0xFFFFFFFFL);
    } else if (w == "title") {
      title = p.string("title");
    } else {
      p.failAt(tk, "unknown control statement '" + w + "'");
    }
  }
  if (!haveBounds) p.fail("a control needs bounds");
  o.rect(bounds);
  o.u16(UInt16(value));
  o.u8(visible ? 1 : 0);
  o.u8(0);
  // The maximum is stored before the minimum; swapping these two lines would still compile and
  // give a wrong layout.
  o.u16(UInt16(mx));
  o.u16(UInt16(mn));
  o.u16(UInt16(proc));
  o.u32(UInt32(refCon));
  o.pstr(title);
}

void compileStringList(Parser& p, Out& o) {
  std::vector<std::string> list;
  while (!p.atClose()) {
    if (list.size() >= 0x7FFF) p.fail("too many strings");
    list.push_back(p.string("string"));
  }
  // Unlike the item list, this is the plain count, so an empty list is just two zero bytes.
  o.u16(UInt16(list.size()));
  for (const std::string& s : list) o.pstr(s);
}

void compileString(Parser& p, Out& o) {
  o.pstr(p.string("string"));
  if (!p.atClose()) p.fail("a 'STR ' resource holds one string");
}

void compileCursor(Parser& p, Out& o) {
  UInt16 image[16] = {}, mask[16] = {};
  long v = 0, h = 0;
  bool haveImage = false, haveMask = false;
  // Reads one braced block of exactly 16 rows, the first row into element 0. The image and the
  // mask share it.
  auto rows = [&](UInt16* dst) {
    p.expect(Tok::LBrace, "'{' and 16 rows of 4 hex digits");
    for (int i = 0; i < 16; ++i) {
      if (p.atClose()) p.fail("a cursor needs 16 rows, found " + std::to_string(i));
      std::string w = p.word("a row of 4 hex digits");
      long val = 0;
      // A row is hex without a prefix, so 0x is put in front to keep "0010" from being read as
      // decimal ten. The length test together with the digit check also refuses forms such as
      // "-123" and "$123".
      if (w.size() != 4 || !Parser::parseNumber("0x" + w, &val)) p.fail("a row is 4 hex digits, not '" + w + "'");
      dst[i] = UInt16(val);
    }
    p.expect(Tok::RBrace, "'}' after 16 rows");
  };
  while (!p.atClose()) {
    const Token& tk = p.peek();
    std::string w = p.word("a cursor statement (image, mask, hotspot)");
    if (w == "image") {
      rows(image);
      haveImage = true;
    } else if (w == "mask") {
      rows(mask);
      haveMask = true;
    } else if (w == "hotspot") {
      v = p.number("hot spot v", 0, 15);
      h = p.number("hot spot h", 0, 15);
    } else {
      p.failAt(tk, "unknown cursor statement '" + w + "'");
    }
  }
  if (!haveImage || !haveMask) p.fail("a cursor needs an image and a mask");
  // Image, mask and hot spot make 32 + 32 + 4 = 68 bytes, with the vertical coordinate before the
  // horizontal one.
  for (UInt16 r : image) o.u16(r);
  for (UInt16 r : mask) o.u16(r);
  o.u16(UInt16(v));
  o.u16(UInt16(h));
}

void compileColorTable(Parser& p, Out& o) {
  long flags = 0, seed = 0;
  struct Entry {
    long value, r, g, b;
  };
  std::vector<Entry> entries;
  while (!p.atClose()) {
    const Token& tk = p.peek();
    std::string w = p.word("a colour table statement (flags, seed, entry)");
    if (w == "flags") {
      flags = p.number("flags", 0, 0xFFFF);
    } else if (w == "seed") {
      seed = p.number("seed", -2147483648L, 0xFFFFFFFFL);
    } else if (w == "entry") {
      Entry e;
      e.value = p.number("entry value", -32768, 32767);
      // Components are 16-bit, so full intensity is 65535, and 255 is almost black.
      e.r = p.number("red", 0, 65535);
      e.g = p.number("green", 0, 65535);
      e.b = p.number("blue", 0, 65535);
      if (entries.size() >= 256) p.failAt(tk, "a colour table has at most 256 entries");
      entries.push_back(e);
    } else {
      p.failAt(tk, "unknown colour table statement '" + w + "'");
    }
  }
  // The size is stored as the count less one, which for an empty table would wrap to 0xFFFF.
  if (entries.empty()) p.fail("a colour table needs at least one entry");
  o.u32(UInt32(seed));
  o.u16(UInt16(flags));
  o.u16(UInt16(entries.size() - 1));
  for (const Entry& e : entries) {
    o.u16(UInt16(e.value));
    o.u16(UInt16(e.r));
    o.u16(UInt16(e.g));
    o.u16(UInt16(e.b));
  }
}

constexpr long kSoundRate = 22050;
constexpr long kMaxSoundMs = 20000;

void compileSound(Parser& p, Out& o) {
  std::vector<UInt8> samples;
  long totalMs = 0;
  const double kPi = 3.14159265358979323846;
  while (!p.atClose()) {
    const Token& tk = p.peek();
    std::string w = p.word("a sound statement (tone, rest)");
    long freq = 0, ms = 0, volume = 0;
    if (w == "tone") {
      // The upper limit is half the sample rate, 11025 Hz, the highest frequency these samples can
      // represent.
      freq = p.number("frequency in Hz", 20, kSoundRate / 2);
      ms = p.number("duration in ms", 1, kMaxSoundMs);
      volume = 100;
      // The volume is optional: any word other than tone or rest is taken as the volume. A new
      // sound statement must be added to this test, or its name after a tone would be read as a
      // bad number.
      if (p.peek().kind == Tok::Word && p.peek().text != "tone" && p.peek().text != "rest")
        volume = p.number("volume (0 to 100)", 0, 100);
    } else if (w == "rest") {
      ms = p.number("duration in ms", 1, kMaxSoundMs);
    } else {
      p.failAt(tk, "unknown sound statement '" + w + "'");
    }
    totalMs += ms;
    // Checked before the samples are made, so one resource holds at most 441000 of them.
    if (totalMs > kMaxSoundMs) p.failAt(tk, "a sound lasts at most 20 seconds");
    // Rounds to the nearest sample: 1 ms is (22050 + 500) / 1000 = 22 samples.
    long n = (ms * kSoundRate + 500) / 1000;
    // A short linear fade at both ends keeps the tone from clicking.
    long ramp = std::min<long>(n / 4, kSoundRate * 5 / 1000);
    // A rest passes through the same loop with frequency and volume 0, so its samples all come out
    // as 128, the silent middle value.
    for (long i = 0; i < n; ++i) {
      double env = 1.0;
      if (ramp > 0 && i < ramp) env = double(i) / ramp;
      if (ramp > 0 && n - 1 - i < ramp) env = std::min(env, double(n - 1 - i) / ramp);
      double s = std::sin(2 * kPi * double(freq) * double(i) / kSoundRate) * env * double(volume) / 100.0;
      // Samples are unsigned around 128; with s between -1 and 1 the result stays within 1 to 255
      // and fits the byte.
      samples.push_back(UInt8(std::lround(128.0 + 127.0 * s)));
    }
  }
  if (samples.empty()) p.fail("a sound needs at least one tone or rest");
  o.u16(1);           // format 1
  o.u16(1);           // one data format
  o.u16(5);           // sampled sound
  o.u32(0x80);        // mono
  o.u16(1);           // one command
  o.u16(0x8051);      // bufferCmd with its data offset in param2
  o.u16(0);
  // Counts the bytes from the start of the resource to the sound header: 2 + 2 + 2 + 4 + 2 + 2 + 2
  // + 4 = 20. Any change to the fields above or to this one must keep it in step.
  o.u32(20);          // the sound header follows the command
  o.u32(0);           // samples follow the header
  o.u32(UInt32(samples.size()));
  // The rate is a 16.16 fixed-point number: 22050 is 0x5622, stored as 0x56220000.
  o.u32(UInt32(kSoundRate) << 16);
  o.u32(0);           // loop start and end
  o.u32(0);
  o.u8(0);            // standard header
  o.u8(60);           // base note: middle C
  o.b.insert(o.b.end(), samples.begin(), samples.end());
}

const NamedValue kAttrs[] = {{"sysheap", 64},   {"purgeable", 32}, {"locked", 16},
                             {"protected", 8}, {"preload", 4},    {nullptr, 0}};

ResourceRecord compileOne(Parser& p) {
  ResourceRecord r;
  // Taken with next() and not word(), because checkBad would treat the word resource as a sign of
  // a missing brace.
  const Token& start = p.next();  // 'resource'
  r.line = start.line;
  if (p.peek().kind != Tok::Quote) p.fail("expected the resource type in single quotes, as 'MENU'");
  const Token& type = p.next();
  if (type.text.size() != 4) p.failAt(type, "a resource type has four characters");
  // Packs the characters with the first one highest, so 'MENU' is 0x4D454E55. The cast keeps bytes
  // above 0x7F from being sign-extended over the earlier characters.
  for (int i = 0; i < 4; ++i) r.type = (r.type << 8) | UInt8(type.text[i]);
  r.id = SInt16(p.number("resource id", -32768, 32767));
  if (p.peek().kind == Tok::String) r.name = p.string("resource name");
  for (;;) {
    bool found = false;
    if (p.peek().kind == Tok::Word)
      for (const NamedValue* e = kAttrs; e->name; ++e)
        if (p.peek().text == e->name) {
          // Attributes are bits and may be combined in any order: "purgeable preload" is 32 | 4 =
          // 36.
          r.attrs |= UInt8(e->value);
          found = true;
        }
    if (!found) break;
    p.next();
  }
  p.expect(Tok::LBrace, "'{' to open the resource body");
  Out o;
  // A data block replaces the typed body for any resource type, and the bytes are stored as given.
  // hexBlock takes the inner closing brace, leaving the outer one for the common check at the end.
  if (p.isWord("data")) {
    p.next();
    p.expect(Tok::LBrace, "'{' after data");
    o.b = p.hexBlock();
  } else {
    switch (r.type) {
      case FOUR_CHAR("MENU"): compileMenu(p, r.id, o); break;
      case FOUR_CHAR("DLOG"): compileDialog(p, r.id, o); break;
      case FOUR_CHAR("ALRT"): compileAlert(p, r.id, o); break;
      case FOUR_CHAR("DITL"): compileItemList(p, o); break;
      case FOUR_CHAR("CNTL"): compileControl(p, o); break;
      case FOUR_CHAR("STR#"): compileStringList(p, o); break;
      case FOUR_CHAR("STR "): compileString(p, o); break;
      case FOUR_CHAR("CURS"): compileCursor(p, o); break;
      case FOUR_CHAR("clut"): compileColorTable(p, o); break;
      case FOUR_CHAR("snd "): compileSound(p, o); break;
      default: p.failAt(type, "resources of type '" + type.text + "' are given as data { hex }");
    }
  }
  p.expect(Tok::RBrace, "'}' to close the resource");
  r.data = std::move(o.b);
  return r;
}

}  // namespace

std::vector<ResourceRecord> CompileResourceText(std::string_view path, std::string_view text,
                                                std::vector<ResourceTextError>* errors) {
  std::vector<ResourceRecord> out;
  std::vector<Token> toks = tokenize(text);
  // Holds the type and id of each resource that compiled. One that failed is not entered, so a
  // later correct definition with the same id is still accepted; of two good ones the first is
  // kept.
  std::set<std::pair<ResType, SInt16>> seen;
  size_t i = 0;
  auto report = [&](int line, std::string msg) {
    // Errors are dropped when the caller passes a null pointer, and compilation goes on just the
    // same.
    if (errors) errors->push_back({std::string(path), line, std::move(msg)});
  };
  while (toks[i].kind != Tok::End) {
    const Token& tk = toks[i];
    if (tk.kind != Tok::Word || tk.text != "resource") {
      report(tk.line, tk.kind == Tok::Bad ? tk.text : "expected 'resource', found '" + tk.text + "'");
      ++i;
    } else {
      Parser p(toks, i);
      try {
        ResourceRecord r = compileOne(p);
        if (!seen.insert({r.type, r.id}).second)
          report(r.line, "resource of this type and id " + std::to_string(r.id) + " defined twice");
        else
          out.push_back(std::move(r));
        i = p.pos();
        // Skips the recovery loop, so that stray text right after a resource is reported and not
        // passed over in silence.
        continue;
      } catch (const SyntaxError& e) {
        report(e.line, e.message);
        // Steps past the failed resource's own first word; otherwise the recovery loop would stop
        // at it again and never advance. If a closing brace was missing, recovery stops at the
        // following resource, which is then compiled normally.
        ++i;
      }
    }
    // Recover at the next resource.
    while (toks[i].kind != Tok::End && !(toks[i].kind == Tok::Word && toks[i].text == "resource")) ++i;
  }
  return out;
}

void ReportResourceTextErrors(const std::vector<ResourceTextError>& errors) {
  // Messages may quote source text, so they are passed as arguments and not as the format; a
  // percent sign prints as itself.
  for (const ResourceTextError& e : errors)
    std::fprintf(stderr, "%s:%d: %s\n", e.path.c_str(), e.line, e.message.c_str());
}
