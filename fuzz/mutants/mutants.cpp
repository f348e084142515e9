// The damaged-file campaign: every real sample beside the source tree,
// damaged in the ways files get damaged (cut short, bits flipped, header
// numbers set to 0, -1, huge or NaN), opened through File > Open as a user
// does (through File > Import for a kind File > Open sends there). Each open
// must end in a message or in the windows the intact file gives; what opens
// silently otherwise is listed for a person to judge.
//
//   build/test/mutants [--gtest_filter=...]     MUTANTS_ONLY=<part of a name>
//   MUTANTS_REPORT=<file>: one line per damaged file (tab-separated)
//   MUTANTS_SHARD=k/n: only every n-th sample from the k-th (0-based)
//
// A sanitizer report ends the program at once, and an open that takes over
// MUTANTS_SECONDS (60) is called a hang; both name the file being opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "display/testing/images.h"
#include "importers/testing/damages.h"
#include "importers/testing/lsmgen.h"
#include "importers/testing/readertest.h"
#include "importers/testing/transfer.h"
#include "plots/plotwindow.h"
#include "plots/stsservices.h"
#include "text/textwindows.h"

namespace {

struct Mutant {
  std::string what;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Readall(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Decimal numbers written as text in the first bytes (text headers), as
// [start, end) ranges of digits with an optional sign and fraction.
std::vector<std::pair<size_t, size_t>> Textnumbers(const std::vector<uint8_t>& b, size_t limit) {
  std::vector<std::pair<size_t, size_t>> out;
  const size_t n = std::min(b.size(), limit);
  auto isdig = [](uint8_t c) { return c >= '0' && c <= '9'; };
  auto isword = [](uint8_t c) { return std::isalnum(c) || c == '_'; };
  for (size_t i = 0; i < n; ++i) {
    if (!isdig(b[i]) || (i > 0 && (isword(b[i - 1]) || b[i - 1] == '.'))) continue;
    size_t s = i;
    if (s > 0 && b[s - 1] == '-') --s;
    size_t e = i;
    while (e < n && (isdig(b[e]) || b[e] == '.')) ++e;
    if (e < n && isword(b[e])) {  // part of a word ("x2y")
      i = e;
      continue;
    }
    out.push_back({s, e});
    i = e;
  }
  return out;
}

// The same number of bytes as [s, e), right-aligned with blanks, when it fits.
bool Replacetext(std::vector<uint8_t>& b, size_t s, size_t e, const std::string& with) {
  const size_t len = e - s;
  if (with.size() > len) return false;
  std::string t = std::string(len - with.size(), ' ') + with;
  std::memcpy(&b[s], t.data(), len);
  return true;
}

// A text header that states its own size (the NanoScope file list's
// "Data length:", VICAR's LBLSIZE, PDS record counts, WSxM's "Image header
// size:") grown by 1 to 10 bytes, as an edited value or comment grows it:
// leading zeros before a number of the header (its value unchanged) or
// blanks after a blank. Everything after the edit moves along.
bool Statesheadersize(const std::vector<uint8_t>& b) {
  const std::string head(b.begin(), b.begin() + long(std::min<size_t>(b.size(), 4096)));
  return head.rfind("\\*File list", 0) == 0 || head.rfind("LBLSIZE=", 0) == 0 ||
         (head.find("RECORD_BYTES") != std::string::npos && head.find("PDS_VERSION_ID") != std::string::npos) ||
         head.find("Image header size:") != std::string::npos;
}

void Grownheaders(const std::vector<uint8_t>& b, std::mt19937& rng, std::vector<Mutant>& out) {
  if (!Statesheadersize(b)) return;
  const size_t limit = std::min<size_t>(b.size(), 2048);
  std::vector<std::pair<size_t, size_t>> nums = Textnumbers(b, limit);
  std::vector<size_t> blanks;
  for (size_t i = 1; i < limit; ++i)
    if (b[i] == ' ' && b[i - 1] == ' ') blanks.push_back(i);
  auto grown = [&](size_t at, size_t k, uint8_t c, const std::string& what) {
    Mutant m{what, b};
    m.bytes.insert(m.bytes.begin() + long(at), k, c);
    out.push_back(std::move(m));
  };
  if (!nums.empty())
    for (size_t k : {1, 2, 10}) {
      const size_t at = nums[rng() % nums.size()].first;
      const size_t digit = b[at] == '-' ? at + 1 : at;
      grown(digit, k, '0', "header longer by " + std::to_string(k) + ": zeros before the number at " + std::to_string(at));
    }
  if (!blanks.empty())
    for (size_t k : {1, 5}) {
      const size_t at = blanks[rng() % blanks.size()];
      grown(at, k, ' ', "header longer by " + std::to_string(k) + ": blanks at " + std::to_string(at));
    }
}

std::vector<Mutant> Mutants(const std::vector<uint8_t>& b, uint32_t seed) {
  std::vector<Mutant> out;
  std::mt19937 rng(seed);
  const size_t n = b.size();
  if (n < 16) return out;
  for (double f : {0.1, 0.5, 0.9}) out.push_back({"cut at " + std::to_string(size_t(n * f)), {b.begin(), b.begin() + long(n * f)}});
  out.push_back({"cut at " + std::to_string(n - 1), {b.begin(), b.end() - 1}});
  auto flip = [&](size_t lo, size_t hi, int count) {
    if (hi <= lo) return;
    std::uniform_int_distribution<size_t> at(lo, hi - 1);
    for (int k = 0; k < count; ++k) {
      Mutant m{"", b};
      const size_t i = at(rng);
      const int bit = int(rng() % 8);
      m.bytes[i] ^= uint8_t(1u << bit);
      m.what = "bit " + std::to_string(bit) + " of byte " + std::to_string(i) + " flipped";
      out.push_back(std::move(m));
    }
  };
  flip(0, std::min<size_t>(n, 4096), 10);
  flip(std::min<size_t>(n, 4096), n, 4);
  // Text numbers of the header.
  std::vector<std::pair<size_t, size_t>> nums = Textnumbers(b, 65536);
  std::shuffle(nums.begin(), nums.end(), rng);
  int made = 0;
  for (const auto& [s, e] : nums) {
    if (made >= 8) break;
    const std::string orig(b.begin() + long(s), b.begin() + long(e));
    bool any = false;
    // Numbers made words or left blank: a key that no longer parses.
    for (const std::string& with : {std::string("0"), std::string("-1"), std::string(e - s, '9'), std::string("NaN"),
                                    std::string("abc").substr(0, e - s), std::string()}) {
      Mutant m{"", b};
      if (!Replacetext(m.bytes, s, e, with)) continue;
      m.what = "text number '" + orig + "' at " + std::to_string(s) + " set to '" + with + "'";
      out.push_back(std::move(m));
      any = true;
    }
    made += any;
  }
  // Binary words of the first kilobyte.
  std::uniform_int_distribution<size_t> word(0, std::min<size_t>(n, 1024) / 4 - 1);
  for (int k = 0; k < 6; ++k) {
    const size_t i = word(rng) * 4;
    for (uint32_t v : {0u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
      Mutant m{"", b};
      std::memcpy(&m.bytes[i], &v, 4);
      char t[80];
      std::snprintf(t, sizeof t, "word at %zu set to 0x%08X", i, v);
      m.what = t;
      out.push_back(std::move(m));
    }
  }
  Grownheaders(b, rng, out);
  // A text-mode transfer of the whole file: every line end made two bytes,
  // or one; the bytes of binary data change with the header's.
  for (bool toCrlf : {true, false}) {
    Mutant m{toCrlf ? "text-mode transfer: LF made CR LF" : "text-mode transfer: CR LF made LF",
             transfer::Texttransfer(b, toCrlf)};
    if (m.bytes != b) out.push_back(std::move(m));
  }
  return out;
}

// ---- Damages of one structure of a format ----
// Random flips seldom meet them: the start of a planetary image's label
// zeroed (PDS, VICAR), the first frame's length of an NT-MDT file set to
// what leads past the end or nowhere, blocks of a LIF file's XML
// description zeroed, and the BitsPerSample entry of a Zeiss LSM file with
// its count damaged or its 16 made 8 (the LSM files are generated as the
// instruments write them: the samples hold none).

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24 : 0;
}
void Putle32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4 && at + size_t(i) < b.size(); ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::vector<Mutant> Formatmutants(const std::string& name, const std::vector<uint8_t>& b) {
  std::vector<Mutant> out;
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  auto ends = [&](const std::string& s) { return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0; };
  auto begins = [&](const char* s) { return b.size() >= std::strlen(s) && std::memcmp(b.data(), s, std::strlen(s)) == 0; };
  if (ends(".img") && (begins("PDS_VERSION_ID") || begins("CCSD") || begins("LBLSIZE="))) {
    for (size_t n : {8, 14, 64}) {
      Mutant m{"label start of " + std::to_string(n) + " bytes zeroed", b};
      std::fill(m.bytes.begin(), m.bytes.begin() + long(std::min(n, b.size())), 0);
      out.push_back(std::move(m));
    }
  }
  if (ends(".mdt") && b.size() > 64) {
    // The first frame: the word at 4 before the end, past a leading word.
    size_t p = b.size() - Le32(b, 4);
    if (p < b.size() && Le32(b, p) <= 1023) p += Le32(b, p);
    for (uint32_t v : {0x7FFFFFFFu, 0u, 1u, uint32_t(b.size())}) {
      char t[96];
      std::snprintf(t, sizeof t, "first frame's length at %zu set to 0x%08X", p, v);
      Mutant m{t, b};
      Putle32(m.bytes, p, v);
      out.push_back(std::move(m));
    }
  }
  // A NanoScope channel whose data offset points into the first channel's
  // data (the number rewritten in its own room, right-aligned).
  if (begins("\\*File list") || begins("\\*Force file list")) {
    const std::string head(b.begin(), b.begin() + long(std::min<size_t>(b.size(), 65536)));
    std::vector<std::pair<size_t, size_t>> offsets;  // where each "\Data offset:" number stands
    std::vector<long> values;
    for (size_t at = head.find("\\Data offset:"); at != std::string::npos; at = head.find("\\Data offset:", at + 1)) {
      size_t s = at + 14;
      while (s < head.size() && head[s] == ' ') ++s;
      size_t e = s;
      while (e < head.size() && std::isdigit(static_cast<unsigned char>(head[e]))) ++e;
      if (e > s) offsets.push_back({s, e}), values.push_back(std::atol(head.substr(s, e - s).c_str()));
    }
    const size_t len = head.find("\\Data length:", offsets.empty() ? 0 : offsets[0].second);
    const long length = len == std::string::npos ? 0 : std::atol(head.c_str() + len + 14);
    for (size_t k = 1; k < offsets.size() && k < 3; ++k) {
      Mutant m{"data offset of channel " + std::to_string(k + 1) + " set inside channel 1's data", b};
      if (Replacetext(m.bytes, offsets[k].first, offsets[k].second, std::to_string(values[0] + std::max(length / 2, 2L))))
        out.push_back(std::move(m));
    }
  }
  // Bytes inserted into the data block of a MATRIX or LSM file, and of the
  // scanning-probe files whose headers place their images; for those a
  // block of the data repeated as well.
  const bool placed = ends(".ibw") || ends(".sxm") || ends(".nid") || ends(".mdt") || begins("\\*File list");
  if ((ends("_mtrx") || ends(".lsm") || placed) && b.size() > 2048) {
    for (size_t k : {1, 7}) {
      Mutant m{std::to_string(k) + " bytes inserted into the data at " + std::to_string(b.size() / 2), b};
      m.bytes.insert(m.bytes.begin() + long(b.size() / 2), k, 0x5A);
      out.push_back(std::move(m));
    }
  }
  if (placed && b.size() > 16384) {
    const size_t at = b.size() / 2;
    Mutant m{"4096 bytes of the data repeated at " + std::to_string(at), b};
    m.bytes.insert(m.bytes.begin() + long(at + 4096), b.begin() + long(at), b.begin() + long(at + 4096));
    out.push_back(std::move(m));
  }
  if (ends(".lif") && b.size() > 13) {
    // The description: its characters counted at 9, UTF-16 from 13.
    const size_t chars = Le32(b, 9);
    std::vector<size_t> starts;
    for (double f : {0.1, 0.3, 0.5, 0.7, 0.9}) starts.push_back(13 + 2 * size_t(double(chars) * f));
    // And where each element of the tree begins (its images among them).
    const std::u16string tag = u"<Element ";
    for (size_t i = 13; i + 2 * tag.size() <= std::min(b.size(), 13 + 2 * chars) && starts.size() < 20; i += 2) {
      bool same = true;
      for (size_t k = 0; k < tag.size() && same; ++k) same = b[i + 2 * k] == uint8_t(tag[k]) && b[i + 2 * k + 1] == 0;
      if (same) starts.push_back(i);
    }
    for (const size_t at : starts) {
      if (at + 256 > b.size()) continue;
      Mutant m{"256 bytes of the XML description zeroed at " + std::to_string(at), b};
      std::fill(m.bytes.begin() + long(at), m.bytes.begin() + long(at + 256), 0);
      out.push_back(std::move(m));
    }
  }
  if (ends(".lsm") && begins("II") && b.size() > 16) {
    // The first directory's BitsPerSample entry (little-endian files).
    const size_t ifd = Le32(b, 4);
    const size_t n = ifd + 2 <= b.size() ? size_t(b[ifd] | b[ifd + 1] << 8) : 0;
    for (size_t i = 0; i < n && ifd + 2 + 12 * (i + 1) <= b.size(); ++i) {
      const size_t e = ifd + 2 + 12 * i;
      if ((b[e] | b[e + 1] << 8) != 258) continue;
      for (uint32_t count : {0x7FFF0001u, 0x00100001u}) {
        char t[96];
        std::snprintf(t, sizeof t, "BitsPerSample count at %zu set to 0x%08X", e + 4, count);
        Mutant m{t, b};
        Putle32(m.bytes, e + 4, count);
        out.push_back(std::move(m));
      }
      if (b[e + 8] == 16) {
        Mutant m{"BitsPerSample 16 at " + std::to_string(e + 8) + " made 8", b};
        m.bytes[e + 8] = 8;
        if (Le32(b, e + 4) == 2) m.bytes[e + 10] = 8;
        out.push_back(std::move(m));
      }
    }
  }
  return out;
}

// Files of formats the samples lack, made as their instruments write them.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Generatedsamples() {
  lsmgen::File two;
  two.width = 64;
  two.height = 48;
  lsmgen::File wide = two;
  wide.bits = 16;
  wide.channels = 1;
  wide.sections = 1;
  return {{"generated_zeiss.lsm", lsmgen::Make(two)}, {"generated_zeiss16.lsm", lsmgen::Make(wide)}};
}

// What a window showed: its size, its 8-bit pixels (slice after slice for
// a stack: a file cut short may lose only its last slices), the scan's
// extent, its units and the span of values.
using Shown = damages::Seen;

// A unit without its prefix: the shown prefix follows the values' size (a
// changed sample may turn pm into nm), the unit itself does not. Ångström
// (0x81) is a length shown in metres' prefixes.
std::string Baseunit(const std::string& u) {
  if (u == "\x81") return "m";
  if (u.size() >= 2 && std::strchr("afpnu\xB5mkMG", u[0])) return u.substr(1);
  return u;
}

// What kind of number a value is: what a damaged one turns a sound one into.
int Kind(double v) { return !std::isfinite(v) ? 0 : v == 0 ? 1 : v < 0 ? 2 : 3; }

// A calibration the intact file does not give and no sound file could: a
// scale or span turned infinite, zero or negative, or other units.
std::string Wrongcalibration(const Shown& now, const Shown& base) {
  char t[200];
  const char* what = Kind(now.sizeX) != Kind(base.sizeX)   ? "width"
                     : Kind(now.sizeY) != Kind(base.sizeY) ? "height"
                     : Kind(now.span) != Kind(base.span)   ? "span of values"
                                                           : nullptr;
  if (what) {
    std::snprintf(t, sizeof t, "%s: scan %g x %g, values %g (intact %g x %g, %g)", what, now.sizeX, now.sizeY, now.span,
                  base.sizeX, base.sizeY, base.span);
    return t;
  }
  const std::string xy = Baseunit(now.xyunit), z = Baseunit(now.zunit), xyBase = Baseunit(base.xyunit),
                    zBase = Baseunit(base.zunit);
  if (xy != xyBase || z != zBase) return "units " + xy + " " + z + " (intact " + xyBase + " " + zBase + ")";
  return "";
}

// How much each pixel is like its right-hand neighbour: near 1 for an image
// of a surface, near 0 for noise (data read at the wrong place or width).
double Smoothness(const Shown& s) {
  if (s.w < 3 || s.h < 1 || s.px.size() < size_t(s.w) * size_t(s.h)) return 1;
  // A few wild values (a changed sample) squeeze the rest into one or two
  // grey levels: that is the file's data shown as it is, not noise.
  size_t counts[256] = {};
  for (uint8_t v : s.px) ++counts[v];
  std::sort(counts, counts + 256, [](size_t a, size_t b) { return a > b; });
  if (counts[0] + counts[1] + counts[2] >= s.px.size() * 98 / 100) return 1;
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  long n = 0;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x + 1 < s.w; ++x) {
      const double a = s.px[size_t(y) * size_t(s.w) + size_t(x)], b = s.px[size_t(y) * size_t(s.w) + size_t(x) + 1];
      sx += a, sy += b, sxx += a * a, syy += b * b, sxy += a * b, ++n;
    }
  const double va = sxx - sx * sx / double(n), vb = syy - sy * sy / double(n);
  if (va <= 0 || vb <= 0) return 1;  // flat: not noise
  return (sxy - sx * sy / double(n)) / std::sqrt(va * vb);
}

double Likeness(const Shown& a, const Shown& b) {
  if (a.w != b.w || a.h != b.h || a.px.size() != b.px.size() || a.px.empty()) return -2;
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  const double n = double(a.px.size());
  for (size_t i = 0; i < a.px.size(); ++i) {
    const double x = a.px[i], y = b.px[i];
    sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
  }
  const double va = sxx - sx * sx / n, vb = syy - sy * sy / n;
  if (va <= 0 || vb <= 0) return a.px == b.px ? 1 : 0;
  return (sxy - sx * sy / n) / std::sqrt(va * vb);
}

// The visible windows other than images (plots, curves, text) and the
// number of values in the plot window: what a file of curves opens.
std::string Otherwindows() {
  std::vector<std::string> t;
  for (WindowPtr w = GetWindowList(); w; w = GetNextWindow(w)) {
    if (!IsWindowVisible(w) || Getinfoforwin(w)) continue;
    Str255 s;
    GetWTitle(w, s);
    if (s.str().rfind("Session Log", 0) == 0) continue;  // the fixture makes it again
    t.push_back(s.str());
  }
  std::sort(t.begin(), t.end());
  std::string out;
  for (const std::string& s : t) out += s + "|";
  return out + " plot values " + std::to_string(Plotcount);
}

// The last line of text in a text window other than the session log: where
// a reader that lists a header says why it makes no image.
std::string Lasttextline() {
  std::string out;
  for (SInt16 i = 1; i <= Ntextwindows; ++i) {
    Textinforec* t = Textinfoof(Textwindow[i]);
    if (!t || t == SessionLogInfo) continue;
    for (const std::string& l : readertest::Readertest::textlines(t))
      if (l.find_first_not_of(' ') != std::string::npos) out = l;
  }
  return out;
}

char gNow[1024];
void Onalarm(int) {
  const char* t = "\nmutants: HANG opening ";
  (void)!write(2, t, std::strlen(t));
  (void)!write(2, gNow, std::strlen(gNow));
  (void)!write(2, "\n", 1);
  _exit(3);
}

// Every window an open leaves (images, text windows but the session log,
// the plots), so that the next open is judged by its own.
void closeAll() {
  Closeallimagesquietly();
  Closeallimagesquietly();
  for (SInt16 i = Ntextwindows; i >= 1; --i) {
    Textinforec* t = Textinfoof(Textwindow[i]);
    if (!t || t == SessionLogInfo) continue;
    t->Changed = false;
    Closetextwindow(Textwindow[i]);
  }
  if (Plotwindow) Closeplotwindow();
  if (Stsplotwindow) {
    DisposeWindow(Stsplotwindow);
    Stsplotwindow = nullptr;
  }
}

// The kinds of File > Import that File > Open names for a file, by their
// item in the dialog's pop-up.
constexpr std::pair<const char*, SInt16> kImportKinds[] = {{"DICOM Images", 4}};

class Mutantcampaign : public readertest::Readertest {
 protected:
  // File > Open, or File > Import as the given kind (an item of its pop-up).
  void open(const std::string& path, SInt16 importKind) {
    if (!importKind) return openPath(path, 12);
    readertest::gAlerts.clear();
    Notealerts(12);
    AnswerNextFileDialog(path, importKind);
    Fileitem(4);
    clearQueue();
  }
};

TEST_F(Mutantcampaign, EverySample) {
  const std::string dir = readertest::Samplesdir();
  if (dir.empty()) GTEST_SKIP() << "no samples beside the source tree";
  const char* only = std::getenv("MUTANTS_ONLY");
  const char* rep = std::getenv("MUTANTS_REPORT");
  const int seconds = std::getenv("MUTANTS_SECONDS") ? std::atoi(std::getenv("MUTANTS_SECONDS")) : 60;
  FILE* report = rep ? std::fopen(rep, "w") : stdout;
  ASSERT_NE(report, nullptr);
  std::signal(SIGALRM, Onalarm);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // Files a reader finds beside the one opened go along.
  for (const std::string& n : names) sample(n);
  const auto generated = Generatedsamples();
  for (const auto& [n, made] : generated) {
    names.push_back(n);
    std::ofstream(Path(n), std::ios::binary).write(reinterpret_cast<const char*>(made.data()), std::streamsize(made.size()));
  }
  int shard = 0, shards = 1;
  if (const char* sh = std::getenv("MUTANTS_SHARD")) std::sscanf(sh, "%d/%d", &shard, &shards);
  if (shards < 1) shards = 1;
  int silent = 0, total = 0, index = -1;
  for (const std::string& name : names) {
    if (name == "README.md" || name == "peer-readings.txt") continue;
    if (only && name.find(only) == std::string::npos) continue;
    if (++index % shards != shard) continue;
    const std::vector<uint8_t> bytes = Readall(Path(name));
    resetState();
    Plotcount = 0;
    openPath(Path(name), 12);
    // A kind File > Open sends to File > Import is damaged through there.
    SInt16 importKind = 0;
    for (const std::string& a : alerts())
      for (const auto& [kind, item] : kImportKinds)
        if (a.find("choose File > Import and the kind \"" + std::string(kind) + "\"") != std::string::npos) importKind = item;
    if (importKind) {
      closeAll();
      resetState();
      open(Path(name), importKind);
    }
    const std::vector<std::string> baseAlerts = alerts();
    const std::vector<Shown> base = damages::Windows();
    const std::string baseOther = Otherwindows();
    const std::string baseText = Lasttextline();
    std::string baseSaid;
    for (const std::string& a : baseAlerts) baseSaid += " [" + a + "]";
    std::fprintf(report, "%s\tintact\t%zu images\t%s%s\n", name.c_str(), base.size(), baseOther.c_str(), baseSaid.c_str());
    closeAll();
    uint32_t seed = 0;
    for (char c : name) seed = seed * 31 + uint8_t(c);
    std::vector<Mutant> mutants = Mutants(bytes, seed);
    for (Mutant& m : Formatmutants(name, bytes)) mutants.push_back(std::move(m));
    for (const Mutant& m : mutants) {
      ++total;
      std::ofstream(Path(name), std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(m.bytes.data()), std::streamsize(m.bytes.size()));
      std::snprintf(gNow, sizeof gNow, "%s, %s", name.c_str(), m.what.c_str());
      resetState();
      Plotcount = 0;
      alarm(unsigned(seconds));
      open(Path(name), importKind);
      alarm(0);
      const std::vector<Shown> now = damages::Windows();
      // A message the intact file does not give (some give a caution).
      std::string said;
      for (const std::string& a : alerts())
        if (std::find(baseAlerts.begin(), baseAlerts.end(), a) == baseAlerts.end()) said = a;
      if (said.empty() && alerts().size() > baseAlerts.size()) said = alerts().back();
      if (said.empty() && now.empty() && Lasttextline() != baseText) said = "in a text window: " + Lasttextline();
      std::string verdict = "same";
      std::string detail;
      if (!said.empty()) {
        verdict = "message";
        detail = said;
      } else if (now.empty() && (!base.empty() || (!baseAlerts.empty() && alerts().empty() && Otherwindows() == baseOther))) {
        // Nothing where the intact file opens images, or says why it opens none.
        verdict = "SILENT-NOTHING";
      } else {
        for (size_t k = 0; k < now.size(); ++k) {
          const double sm = Smoothness(now[k]);
          const double bs = k < base.size() ? Smoothness(base[k]) : 1;
          const double like = k < base.size() ? Likeness(now[k], base[k]) : -3;
          char t[200];
          if (sm < 0.3 && bs > 0.6) {
            verdict = "SILENT-NOISE";
            std::snprintf(t, sizeof t, "window %zu %dx%d smoothness %.2f (intact %.2f)", k + 1, now[k].w, now[k].h, sm, bs);
            detail = t;
            break;
          }
          if (like < 0.5 && verdict == "same") {
            verdict = "silent-other";
            std::snprintf(t, sizeof t, "window %zu %dx%d like intact %.2f smoothness %.2f", k + 1, now[k].w, now[k].h, like, sm);
            detail = t;
          }
        }
        if (verdict == "same" && now.size() != base.size()) {
          verdict = "silent-other";
          detail = std::to_string(now.size()) + " windows, intact " + std::to_string(base.size());
        }
        for (size_t k = 0; k < now.size() && k < base.size() && verdict == "same"; ++k)
          if (const std::string w = Wrongcalibration(now[k], base[k]); !w.empty()) {
            verdict = "silent-scale";
            detail = "window " + std::to_string(k + 1) + " " + w;
          }
        const std::string other = Otherwindows();
        if (verdict == "same" && other != baseOther) {
          verdict = "silent-curves";
          detail = other + " (intact " + baseOther + ")";
        }
      }
      if (verdict[0] == 'S') ++silent;
      for (char& c : detail)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
      std::fprintf(report, "%s\t%s\t%s\t%s\n", name.c_str(), m.what.c_str(), verdict.c_str(), detail.c_str());
      std::fflush(report);
      closeAll();
    }
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::fprintf(report, "# %d damaged files, %d opened silently as nothing or noise\n", total, silent);
  if (report != stdout) std::fclose(report);
  EXPECT_EQ(silent, 0) << "damaged files opened silently as nothing or noise: see the lines marked SILENT";
}

}  // namespace
