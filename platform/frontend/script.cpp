/*
 * Turns script text into a flat list of ScriptAction values and keeps the table of registered
 * verbs. LoadScriptFile reads a file and hands it to ParseScript, which cuts it into lines;
 * parseLine splits each into words and expands it, often through the Append functions, so one line
 * may become many actions stamped with the same line number. A first word that is no built-in
 * command becomes a Verb action, left unchecked here. Key lines and typed text share one US key
 * table.
 */
#include "platform/frontend/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/pstring.h"

ScriptError::ScriptError(int line, const std::string& message, const std::string& source)
    : std::runtime_error(line > 0 ? (source.empty() ? std::string("script") : source) + " line " +
                                        std::to_string(line) + ": " + message
                                  : message),
      line_(line),
      problem_(message) {}

namespace {

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = char(std::tolower(UInt8(c)));
  return r;
}

// Accepts only a string that is wholly one number in lo..hi: '12x', '+5', an empty string and a
// value too large for long all fail. out may already have changed when the range check fails.
bool parseInt(std::string_view s, long lo, long hi, long& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

struct NamedKey {
  const char* name;
  UInt8 code;
  UInt8 ch;
};
constexpr NamedKey kNamedKeys[] = {
    {"return", kVK_Return, 0x0D},     {"enter", kVK_ANSI_KeypadEnter, 0x03},
    {"tab", kVK_Tab, 0x09},           {"space", kVK_Space, 0x20},
    {"delete", kVK_Delete, 0x08},     {"backspace", kVK_Delete, 0x08},
    {"forwarddelete", kVK_ForwardDelete, 0x7F},
    {"escape", kVK_Escape, 0x1B},     {"esc", kVK_Escape, 0x1B},
    {"left", kVK_LeftArrow, 0x1C},    {"right", kVK_RightArrow, 0x1D},
    {"up", kVK_UpArrow, 0x1E},        {"down", kVK_DownArrow, 0x1F},
    {"home", kVK_Home, 0x01},         {"end", kVK_End, 0x04},
    {"pageup", kVK_PageUp, 0x0B},     {"pagedown", kVK_PageDown, 0x0C},
    {"help", kVK_Help, 0x05},         {"section", kVK_ISO_Section, 0xA4},         {"clear", kVK_ANSI_KeypadClear, 0x1B},
    {"f1", kVK_F1, 0x10},   {"f2", kVK_F2, 0x10},   {"f3", kVK_F3, 0x10},   {"f4", kVK_F4, 0x10},
    {"f5", kVK_F5, 0x10},   {"f6", kVK_F6, 0x10},   {"f7", kVK_F7, 0x10},   {"f8", kVK_F8, 0x10},
    {"f9", kVK_F9, 0x10},   {"f10", kVK_F10, 0x10}, {"f11", kVK_F11, 0x10}, {"f12", kVK_F12, 0x10},
    {"f13", kVK_F13, 0x10}, {"f14", kVK_F14, 0x10}, {"f15", kVK_F15, 0x10},
};

// The US layout: for each printable ASCII character its key and whether shift gives it.
struct CharKey {
  // 0xFF marks a character without a key; 0 cannot, since it is the key code of 'a'.
  UInt8 code = 0xFF;
  bool shift = false;
};
// Fills the table on the first call and hands out the same one after that. The order of the steps
// matters: capitals and shifted symbols copy the code of their plain character, so those entries
// must be there first.
const CharKey* charKeys() {
  static CharKey table[128];
  static bool made = false;
  if (!made) {
    // A letter's place in the string is its key code. The \0 fills place 0x0A, which has no letter
    // here, so that 'b' lands on 0x0B.
    const char* letters = "asdfhgzxcv\0bqweryt";  // codes 0x00..0x11
    for (int i = 0; i <= 0x11; ++i)
      if (letters[i]) table[UInt8(letters[i])] = {UInt8(i), false};
    const std::pair<char, UInt8> more[] = {
        {'o', 0x1F}, {'u', 0x20}, {'i', 0x22}, {'p', 0x23}, {'l', 0x25}, {'j', 0x26}, {'k', 0x28}, {'n', 0x2D},
        {'m', 0x2E}, {'1', 0x12}, {'2', 0x13}, {'3', 0x14}, {'4', 0x15}, {'6', 0x16}, {'5', 0x17}, {'=', 0x18},
        {'9', 0x19}, {'7', 0x1A}, {'-', 0x1B}, {'8', 0x1C}, {'0', 0x1D}, {']', 0x1E}, {'[', 0x21}, {'\'', 0x27},
        {';', 0x29}, {'\\', 0x2A}, {',', 0x2B}, {'/', 0x2C}, {'.', 0x2F}, {'`', 0x32}, {' ', 0x31}};
    for (auto [c, code] : more) table[UInt8(c)] = {code, false};
    for (char c = 'a'; c <= 'z'; ++c) table[UInt8(c - 'a' + 'A')] = {table[UInt8(c)].code, true};
    const char* shifted = "!1@2#3$4%5^6&7*8(9)0_-+={[}]|\\:;\"'<,>.?/~`";
    for (const char* p = shifted; p[0] && p[1]; p += 2) table[UInt8(p[0])] = {table[UInt8(p[1])].code, true};
    table[UInt8('\r')] = {kVK_Return, false};
    table[UInt8('\t')] = {kVK_Tab, false};
    made = true;
  }
  return table;
}

// Built on first use, so registering a verb does not depend on the order in which files initialise
// their statics.
std::map<std::string, ScriptVerbHandler>& verbs() {
  static std::map<std::string, ScriptVerbHandler> table;
  return table;
}

ScriptAction input(ScriptAction::Kind kind, EventModifiers mods) {
  ScriptAction a;
  a.kind = kind;
  a.modifiers = mods;
  return a;
}

// Reads trailing modifier words from words[from..].
bool modifiersFrom(const std::vector<std::string>& w, size_t from, EventModifiers& mods, std::string& bad) {
  for (size_t i = from; i < w.size(); ++i) {
    if (!ParseModifierWord(w[i], mods)) {
      bad = w[i];
      return false;
    }
  }
  return true;
}

void parseLine(const std::string& text, int line, std::vector<ScriptAction>& out) {
  std::vector<std::string> w;
  if (!SplitScriptWords(text, w)) throw ScriptError(line, "a quote is not closed");
  if (w.empty()) return;
  const std::string verb = lower(w[0]);
  auto fail = [&](const std::string& msg) { throw ScriptError(line, msg); };
  auto coord = [&](size_t i) {
    long v = 0;
    // Parsing takes the full range of long so that a whole number outside SInt16, such as 40000,
    // gets the range message and not the one for text that is no number.
    if (i >= w.size() || !parseInt(w[i], LONG_MIN, LONG_MAX, v)) fail("'" + verb + "' needs whole-number coordinates");
    if (v < -32768 || v > 32767) fail("'" + verb + "': the coordinate " + w[i] + " is out of range (-32768 to 32767)");
    return SInt16(v);
  };
  auto mods = [&](size_t from) {
    EventModifiers m = 0;
    std::string bad;
    if (!modifiersFrom(w, from, m, bad)) fail("unknown modifier '" + bad + "'");
    return m;
  };
  size_t first = out.size();

  if (verb == "move") {
    if (w.size() != 3) fail("usage: move h v");
    ScriptAction a = input(ScriptAction::Move, 0);
    a.where = MakePoint(coord(2), coord(1));
    out.push_back(a);
  } else if (verb == "down" || verb == "up") {
    const EventModifiers m = mods(1);
    out.push_back(input(verb == "down" ? ScriptAction::Down : ScriptAction::Up, m));
    AppendRelease(out, m);
  } else if (verb == "click" || verb == "doubleclick") {
    if (w.size() < 3) fail("usage: " + verb + " h v [modifiers]");
    AppendClick(out, MakePoint(coord(2), coord(1)), mods(3), verb == "click" ? 1 : 2);
  } else if (verb == "drag") {
    if (w.size() < 5) fail("usage: drag h1 v1 h2 v2 [steps] [modifiers]");
    Point from = MakePoint(coord(2), coord(1)), to = MakePoint(coord(4), coord(3));
    long steps = 10;
    size_t next = 5;
    // A leading digit decides whether this word is the step count; anything else is read as a
    // modifier. So 'drag 0 0 9 9 shift' keeps 10 steps, and a count of 0 is refused.
    if (w.size() > 5 && std::isdigit(UInt8(w[5][0]))) {
      if (!parseInt(w[5], 1, 10000, steps)) fail("steps must be 1 to 10000");
      next = 6;
    }
    AppendDrag(out, from, to, int(steps), mods(next));
  } else if (verb == "key") {
    if (w.size() < 2) fail("usage: key NAME-or-character [modifiers]");
    UInt8 code, ch;
    EventModifiers needed;
    if (!LookUpKey(w[1], code, ch, needed)) fail("unknown key '" + w[1] + "'");
    // needed adds the Shift a character asks for, so 'key A' holds Shift without the script saying
    // so.
    AppendKey(out, code, ch, EventModifiers(needed | mods(2)));
  } else if (verb == "type") {
    if (w.size() != 2) fail("usage: type \"text\"");
    AppendTyping(out, Utf8ToMacRoman(w[1]));
  } else if (verb == "wait") {
    long t = 0;
    if (w.size() != 2 || !parseInt(w[1], 0, 0x7FFFFFFF, t)) fail("usage: wait ticks");
    ScriptAction a = input(ScriptAction::Wait, 0);
    a.ticks = UInt32(t);
    out.push_back(a);
  } else if (verb == "screenshot") {
    if (w.size() != 2) fail("usage: screenshot PATH");
    ScriptAction a;
    a.kind = ScriptAction::Screenshot;
    a.args = {w[1]};
    out.push_back(a);
  } else if (verb == "open") {
    if (w.size() < 2) fail("usage: open PATH...");
    ScriptAction a;
    a.kind = ScriptAction::Open;
    a.args.assign(w.begin() + 1, w.end());
    out.push_back(a);
  } else if (verb == "quit") {
    if (w.size() != 1) fail("usage: quit");
    ScriptAction a;
    a.kind = ScriptAction::Quit;
    out.push_back(a);
  } else {
    // Checked when the script starts playing: the managers register their verbs at start-up.
    ScriptAction a;
    a.kind = ScriptAction::Verb;
    a.verb = w[0];
    a.args.assign(w.begin() + 1, w.end());
    // rest keeps the text after the verb as written, quotes and inner spacing included, with only
    // the outer blanks cut. 'menu File > Open' gives rest 'File > Open' and the three args File, >
    // and Open.
    size_t start = text.find_first_not_of(" \t");
    size_t after = text.find_first_of(" \t", start);
    if (after != std::string::npos) {
      size_t rs = text.find_first_not_of(" \t", after);
      if (rs != std::string::npos) a.rest = text.substr(rs);
      while (!a.rest.empty() && (a.rest.back() == ' ' || a.rest.back() == '\t')) a.rest.pop_back();
    }
    out.push_back(a);
  }
  // The Append functions know nothing of lines, so the actions added since first are stamped here,
  // releases included.
  for (size_t i = first; i < out.size(); ++i) {
    out[i].line = line;
    out[i].source = text;
  }
}

}  // namespace

// Quotes count only at the start of a word, and a closing quote ends the word even with no blank
// after it: "a b"c gives 'a b' and 'c', while a"b stays one word. Two quotes with nothing between
// give an empty word. On false, words holds what came before the open quote.
bool SplitScriptWords(std::string_view line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= n) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash escapes only inside quotes: n and t become newline and tab, and any other
        // character stands for itself, which is how a quote or a backslash is written.
        if (c == '\\' && i < n) {
          char e = line[i++];
          word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          word += c;
        }
      }
      if (!closed) return false;
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

std::vector<ScriptAction> ParseScript(std::string_view text) {
  std::vector<ScriptAction> out;
  int line = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    ++line;
    size_t first = raw.find_first_not_of(" \t\r");
    // # starts a comment only as the first visible character; later in a line it is ordinary text.
    // Skipped lines still count, so reported numbers match the file.
    if (first != std::string_view::npos && raw[first] != '#') {
      std::string l(raw);
      while (!l.empty() && (l.back() == '\r')) l.pop_back();
      parseLine(l, line, out);
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return out;
}

std::vector<ScriptAction> LoadScriptFile(const std::string& path) {
  std::error_code ec;
  // Checked first because on some systems a folder opens as a stream and fails only on reading.
  // The ec form does not throw, so a missing path falls through to the open below.
  if (std::filesystem::is_directory(path, ec)) throw ScriptError(0, "the script " + path + " is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(0, "cannot read the script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw ScriptError(0, "cannot read the script " + path);
  std::vector<ScriptAction> actions;
  try {
    actions = ParseScript(text.str());
  } catch (const ScriptError& e) {
    throw ScriptError(e.line(), e.problem(), path);
  }
  // Problems that show only in play, such as a failing verb, can then name the file too.
  for (ScriptAction& a : actions) a.file = path;
  return actions;
}

bool ParseModifierWord(std::string_view word, EventModifiers& modifiers) {
  std::string w = lower(word);
  if (w == "cmd" || w == "command") modifiers |= cmdKey;
  else if (w == "shift") modifiers |= shiftKey;
  else if (w == "option" || w == "alt") modifiers |= optionKey;
  else if (w == "control" || w == "ctrl") modifiers |= controlKey;
  else if (w == "capslock") modifiers |= alphaLock;
  else return false;
  return true;
}

// A single Mac Roman character is tried before the key names. A '?' counts only if the input was
// itself '?', since it may stand for a character Mac Roman lacks. Accented letters succeed with
// code 0xFF, having no key; control characters fail. On false the key and character may be unset.
bool LookUpKey(std::string_view nameOrChar, UInt8& keyCode, UInt8& charCode, EventModifiers& needed) {
  needed = 0;
  std::string macRoman = Utf8ToMacRoman(nameOrChar);
  if (macRoman.size() == 1 && (nameOrChar == "?" || macRoman != "?")) {
    UInt8 c = UInt8(macRoman[0]);
    charCode = c;
    keyCode = 0xFF;  // a character with no key of its own
    if (c < 128 && charKeys()[c].code != 0xFF) {
      keyCode = charKeys()[c].code;
      if (charKeys()[c].shift) needed = shiftKey;
    }
    return c >= 0x20;
  }
  std::string name = lower(nameOrChar);
  for (const NamedKey& k : kNamedKeys) {
    if (name == k.name) {
      keyCode = k.code;
      charCode = k.ch;
      return true;
    }
  }
  return false;
}

// Finds what the same key gives without Shift: 'A' gives 'a', '?' gives '/'. Return, which has no
// printable character, and code 0xFF keep charCode.
UInt8 UnshiftedChar(UInt8 keyCode, UInt8 charCode) {
  const CharKey* t = charKeys();
  for (int c = 0x20; c < 0x7F; ++c)
    if (t[c].code == keyCode && !t[c].shift) return UInt8(c);
  return charCode;
}

// The release is an action of its own, placed after the line's button or key actions, so the
// modifiers are still held while those play. With no modifiers nothing is added.
void AppendRelease(std::vector<ScriptAction>& out, EventModifiers mods) {
  if (mods) out.push_back(input(ScriptAction::Release, 0));
}

void AppendClick(std::vector<ScriptAction>& out, Point where, EventModifiers mods, int clicks) {
  ScriptAction m = input(ScriptAction::Move, mods);
  m.where = where;
  out.push_back(m);
  for (int i = 0; i < clicks; ++i) {
    out.push_back(input(ScriptAction::Down, mods));
    out.push_back(input(ScriptAction::Up, mods));
  }
  AppendRelease(out, mods);
}

void AppendDrag(std::vector<ScriptAction>& out, Point from, Point to, int steps, EventModifiers mods) {
  steps = std::max(steps, 1);
  ScriptAction m = input(ScriptAction::Move, mods);
  m.where = from;
  out.push_back(m);
  out.push_back(input(ScriptAction::Down, mods));
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on to; h 10 to 30 in 4 steps
    // gives 15, 20, 25, 30. Uneven distances are cut toward zero. The clamp above keeps steps from
    // being 0 as a divisor.
    m.where.h = SInt16(from.h + (long(to.h) - from.h) * i / steps);
    m.where.v = SInt16(from.v + (long(to.v) - from.v) * i / steps);
    out.push_back(m);
  }
  out.push_back(input(ScriptAction::Up, mods));
  AppendRelease(out, mods);
}

void AppendKey(std::vector<ScriptAction>& out, UInt8 keyCode, UInt8 charCode, EventModifiers mods) {
  // Command and Control chords give the key's plain character.
  if (mods & (cmdKey | controlKey)) charCode = UnshiftedChar(keyCode, charCode);
  ScriptAction a = input(ScriptAction::KeyDown, mods);
  a.keyCode = keyCode;
  a.charCode = charCode;
  out.push_back(a);
  a.kind = ScriptAction::KeyUp;
  out.push_back(a);
  AppendRelease(out, mods);
}

// Each character is a full key press with its own release, so "Ab" lets go of Shift before 'b'. A
// newline is sent as Return, and a character with no key goes out with code 0xFF.
void AppendTyping(std::vector<ScriptAction>& out, std::string_view macRoman) {
  for (char ch : macRoman) {
    UInt8 c = UInt8(ch == '\n' ? '\r' : ch);
    const CharKey& k = c < 128 ? charKeys()[c] : CharKey{};
    AppendKey(out, k.code, c, k.shift ? shiftKey : 0);
  }
}

void RegisterScriptVerb(const std::string& name, ScriptVerbHandler handler) { verbs()[lower(name)] = std::move(handler); }
void UnregisterScriptVerb(const std::string& name) { verbs().erase(lower(name)); }
// The pointer leads into the map itself: it stays good while other verbs come and go, but not once
// this verb is unregistered, and registering the name again replaces the handler behind it.
const ScriptVerbHandler* FindScriptVerb(const std::string& name) {
  auto it = verbs().find(lower(name));
  return it == verbs().end() ? nullptr : &it->second;
}
