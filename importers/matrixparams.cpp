#include "importers/matrixparams.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "base/filespecs.h"

namespace {

// A reader of the parameter bytes that stops, and stays stopped, at the
// first field that would run past its end.
struct Paramcursor {
  const UInt8* b;
  size_t end, at;
  bool ok = true;
  bool need(size_t n) {
    ok = ok && at + n <= end;
    return ok;
  }
  UInt32 u32() {
    if (!need(4)) return 0;
    const UInt32 v = UInt32(b[at]) | UInt32(b[at + 1]) << 8 | UInt32(b[at + 2]) << 16 | UInt32(b[at + 3]) << 24;
    at += 4;
    return v;
  }
  double f64() {
    if (!need(8)) return 0;
    double v;
    std::memcpy(&v, b + at, 8);
    at += 8;
    return std::isfinite(v) ? v : 0.0;
  }
  std::string tag() {
    if (!need(4)) return "";
    const std::string t(reinterpret_cast<const char*>(b + at), 4);
    at += 4;
    return t;
  }
  // A count of 16-bit characters and the characters (their low bytes).
  std::string text() {
    const UInt32 n = u32();
    if (!ok || n > (end - at) / 2) {
      ok = false;
      return "";
    }
    std::string s;
    s.reserve(n);
    for (UInt32 i = 0; i < n; ++i) s.push_back(char(b[at + 2 * i]));
    at += 2 * size_t(n);
    return s;
  }
  // A typed value: its number (a text gives 0).
  double value() {
    const std::string t = tag();
    if (t == "LOOB" || t == "GNOL") return double(SInt32(u32()));
    if (t == "BUOD") return f64();
    if (t == "GRTS") {
      text();
      return 0;
    }
    ok = false;
    return 0;
  }
};

struct Transfer {
  std::string kind, unit;
  std::map<std::string, double> params;
};

struct State {
  double width = 0, height = 0;
  double points = 0, lines = 0;
  bool xRetrace = true, yRetrace = false;
  std::map<SInt32, Transfer> transfers;
};

// A count of the raster, 0 when it is none a frame could have.
SInt32 count(double v) { return v >= 1 && v <= 65536 && v == std::floor(v) ? SInt32(v) : 0; }

void setScanner(State& s, const std::string& group, const std::string& name, double v) {
  if (group != "XYScanner") return;
  if (name == "Width") s.width = v;
  if (name == "Height") s.height = v;
  if (name == "Points") s.points = v;
  if (name == "Lines") s.lines = v;
  if (name == "X_Retrace") s.xRetrace = v != 0;
  if (name == "Y_Retrace") s.yRetrace = v != 0;
}

// The experiment's parameters: groups of named, typed values.
void readParameters(Paramcursor c, State& s) {
  c.u32();
  const UInt32 groups = c.u32();
  for (UInt32 g = 0; g < groups && c.ok; ++g) {
    const std::string group = c.text();
    const UInt32 n = c.u32();
    for (UInt32 i = 0; i < n && c.ok; ++i) {
      const std::string name = c.text();
      c.text();  // unit
      c.u32();
      const double v = c.value();
      if (c.ok) setScanner(s, group, name, v);
    }
  }
}

// One parameter changed during the session.
void readChange(Paramcursor c, State& s) {
  c.u32();
  const std::string group = c.text();
  const std::string name = c.text();
  c.text();  // unit
  c.u32();
  const double v = c.value();
  if (c.ok) setScanner(s, group, name, v);
}

// The channel configuration: its transfer functions ("REFX"), one for
// each channel number.
void readChannels(const UInt8* b, size_t size, State& s) {
  const UInt8* x = static_cast<const UInt8*>(memmem(b, size, "REFX", 4));
  if (!x) return;
  Paramcursor c{b, size, size_t(x - b) + 4};
  const UInt32 length = c.u32();
  if (!c.ok || length > size - c.at) return;
  c.end = c.at + length;
  s.transfers.clear();
  while (c.ok && c.at + 8 <= c.end) {
    c.u32();  // the entry's mark
    const SInt32 id = SInt32(c.u32());
    Transfer t;
    t.kind = c.text();
    t.unit = c.text();
    const UInt32 n = c.u32();
    for (UInt32 i = 0; i < n && c.ok; ++i) {
      const std::string name = c.text();
      const double v = c.value();
      t.params[name] = v;
    }
    if (c.ok) s.transfers[id] = t;
  }
}

}  // namespace

bool Readmatrixscale(const std::vector<UInt8>& params, const Str255& dataName, SInt32 channel, Matrixscale& out) {
  if (params.size() < 12 || std::memcmp(params.data(), "ONTMATRX0101", 12) != 0) return false;
  State s;
  const std::string want(dataName.view());
  size_t at = 12;
  while (at + 16 <= params.size()) {
    const std::string tag(reinterpret_cast<const char*>(params.data() + at), 4);
    Paramcursor head{params.data(), params.size(), at + 4};
    const UInt32 length = head.u32();
    const size_t from = at + 16;
    if (length > params.size() - from) break;
    const Paramcursor c{params.data(), from + length, from};
    if (tag == "APEE") readParameters(c, s);
    else if (tag == "DOMP") readChange(c, s);
    else if (tag == "YSCC") readChannels(params.data() + from, length, s);
    else if (tag == "FERB") {
      Paramcursor r = c;
      r.u32();
      if (r.text() == want && r.ok) {
        out = Matrixscale{};
        out.width = s.width;
        out.height = s.height;
        out.points = count(s.points);
        out.lines = count(s.lines);
        out.xRetrace = s.xRetrace;
        out.yRetrace = s.yRetrace;
        const auto t = s.transfers.find(channel);
        if (t != s.transfers.end() && t->second.kind == "TFF_Linear1D") {
          const double f = t->second.params.count("Factor") ? t->second.params.at("Factor") : 0.0;
          if (f != 0) {
            out.linear = true;
            out.factor = f;
            out.offset = t->second.params.count("Offset") ? t->second.params.at("Offset") : 0.0;
            out.unit = Str15(t->second.unit.substr(0, 15));
          }
        }
        return true;
      }
    }
    at = from + length;
  }
  return false;
}

bool Findmatrixparamfile(const FSSpec& data, FSSpec& out) {
  const std::string name(data.name.view());
  const size_t dash = name.find("--");
  if (dash == std::string::npos || dash == 0) return false;
  for (int n = 1; n <= 99; ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%04d.mtrx", n);
    const FSSpec f = Replacename(data, Str255(name.substr(0, dash) + suffix));
    if (Fileexists(f)) {
      out = f;
      return true;
    }
  }
  return false;
}
