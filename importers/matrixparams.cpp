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
  // A data file's number is that of its channel data ("DC" records), each
  // naming the channel ("C " records) whose transfer function it has.
  std::map<SInt32, SInt32> channelOfData;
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

// The channel table ("TCID"): axes, the channels on them, and the channel
// data that data files are numbered by. Each record starts with its kind
// in two 16-bit characters and its number.
void readChannelTable(const UInt8* b, size_t size, State& s) {
  s.channelOfData.clear();
  const UInt8* x = static_cast<const UInt8*>(memmem(b, size, "TCID", 4));
  if (!x) return;
  Paramcursor c{b, size, size_t(x - b) + 4};
  const UInt32 length = c.u32();
  if (!c.ok || length > size - c.at) return;
  c.end = c.at + length;
  c.at += 8;  // the time
  std::map<SInt32, SInt32> found;
  const UInt32 axes = c.u32();
  for (UInt32 i = 0; i < axes && c.ok; ++i) {
    c.u32(), c.u32(), c.u32(), c.u32();
    c.text(), c.text();
  }
  const UInt32 channels = c.u32();
  for (UInt32 i = 0; i < channels && c.ok; ++i) {
    c.u32(), c.u32(), c.u32(), c.u32();
    c.text(), c.text();
  }
  const UInt32 data = c.u32();
  for (UInt32 i = 0; i < data && c.ok; ++i) {
    c.u32();
    const SInt32 id = SInt32(c.u32());
    c.u32();
    const SInt32 channel = SInt32(c.u32());
    c.text();
    if (c.ok) found[id] = channel;
  }
  if (c.ok) s.channelOfData = found;
}

// The channel configuration: its transfer functions ("REFX"), one for
// each channel number.
void readChannels(const UInt8* b, size_t size, State& s) {
  readChannelTable(b, size, s);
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

double param(const Transfer& t, const char* name, double otherwise) {
  const auto v = t.params.find(name);
  return v == t.params.end() ? otherwise : v->second;
}

// value = (raw - offset) / factor for the transfer functions MATRIX writes:
// "TFF_Linear1D" (Factor, Offset) and "TFF_MultiLinear1D", a linear one
// whose factor is made of a pre-amplifier's (NeutralFactor, PreFactor,
// PreOffset and the gain setting Raw_1). False for any other, or one whose
// factor is 0.
bool linearForm(const Transfer& t, double& factor, double& offset) {
  offset = param(t, "Offset", 0);
  if (t.kind == "TFF_Linear1D") {
    factor = param(t, "Factor", 0);
  } else if (t.kind == "TFF_MultiLinear1D") {
    const double gain = param(t, "Raw_1", 0) - param(t, "PreOffset", 0);
    factor = gain != 0 ? param(t, "NeutralFactor", 0) * param(t, "PreFactor", 0) / gain : 0.0;
  } else {
    return false;
  }
  return std::isfinite(factor) && factor != 0;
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
        // Parameters without a channel table number the data by channel.
        SInt32 id = channel;
        if (!s.channelOfData.empty()) {
          const auto d = s.channelOfData.find(channel);
          id = d == s.channelOfData.end() ? -1 : d->second;
        }
        const auto t = s.transfers.find(id);
        if (t != s.transfers.end()) {
          out.function = Str63(t->second.kind.substr(0, 63));
          out.linear = linearForm(t->second, out.factor, out.offset);
          if (out.linear) out.unit = Str15(t->second.unit.substr(0, 15));
        }
        return true;
      }
    }
    at = from + length;
  }
  return false;
}

Str255 Firstmatrixdatafile(const std::vector<UInt8>& params) {
  if (params.size() < 12 || std::memcmp(params.data(), "ONTMATRX0101", 12) != 0) return Str255();
  size_t at = 12;
  while (at + 16 <= params.size()) {
    const std::string tag(reinterpret_cast<const char*>(params.data() + at), 4);
    Paramcursor head{params.data(), params.size(), at + 4};
    const UInt32 length = head.u32();
    const size_t from = at + 16;
    if (length > params.size() - from) break;
    if (tag == "FERB") {
      Paramcursor r{params.data(), from + length, from};
      r.u32();
      const std::string name = r.text();
      if (r.ok && !name.empty()) return Str255(name.substr(0, 255));
    }
    at = from + length;
  }
  return Str255();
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
