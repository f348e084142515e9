#include "base/pathnames.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/byteorder.h"
#include "base/messages.h"
#include "base/strings.h"

namespace {

Str255 walkPath(const FSSpec& spec, bool withname, char separator) {
  Str255 path = withname ? Str255(spec.name) : Str255();
  SInt32 dir = spec.parID;
  // A folder chain deeper than this is a loop in the catalogue, not a path.
  for (int level = 0; level < 4096; ++level) {
    CInfoPBRec pb;
    UInt8 name[256] = {};
    pb.dirInfo.ioNamePtr = name;
    pb.dirInfo.ioVRefNum = spec.vRefNum;
    pb.dirInfo.ioFDirIndex = -1;
    pb.dirInfo.ioDrDirID = dir;
    Err = PBGetCatInfoSync(&pb);
    if (Err != noErr) break;  // above the volume's root folder
    Tbstr = Str255::fromPascal(name);
    if (path.empty()) path = Tbstr;
    else path = Tbstr + Str255(std::string_view(&separator, 1)) + path;
    if (pb.dirInfo.ioDrParID == dir) break;
    dir = pb.dirInfo.ioDrParID;
  }
  return path;
}

// The characters of s after its first slash; false when it has none.
bool afterFirstSlash(std::string_view& s) {
  const size_t p = s.find('/');
  if (p == std::string_view::npos) return false;
  s.remove_prefix(p + 1);
  return true;
}

constexpr SInt32 kLongRun = 1111111111;

// The run of characters before the first digit; s is left at that digit.
std::string_view takeLeadingText(std::string_view& s) {
  size_t i = 0;
  while (i < s.size() && !(s[i] >= '0' && s[i] <= '9')) ++i;
  if (i == s.size()) {
    std::string_view t = s.substr(0, 98);
    s = {};
    return t;
  }
  std::string_view t = s.substr(0, i);
  s.remove_prefix(i);
  return t;
}

// The value of the leading digit run; runs of nine or more digits all count
// as kLongRun and give their text in x for a second comparison.
SInt32 takeLeadingNumber(std::string_view& s, std::string_view& x) {
  if (s.empty()) return 0;
  size_t q = 0;
  while (q < s.size() && s[q] >= '0' && s[q] <= '9') ++q;
  std::string_view run = s.substr(0, q);
  s.remove_prefix(q);
  if (run.size() >= 9) {
    x = run;
    return kLongRun;
  }
  Gpcstrtonum(Str255(run), Templong);
  return Templong;
}

// <0, 0 or >0 by character codes; a proper beginning is the smaller.
int compareCodes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const UInt8 ca = UInt8(a[i]), cb = UInt8(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

Str255 Colonpathname(const FSSpec& spec, bool withname) { return walkPath(spec, withname, ':'); }

namespace {

// The path the system gives the spec (its folder's when !withname), in Mac
// Roman and not yet cut to 255 characters; empty when the folder is not known.
std::string systemPath(const FSSpec& spec, bool withname) {
  const std::string path = withname ? FSSpecToPath(spec) : DirIDToPath(spec.vRefNum, spec.parID);
  Err = path.empty() ? dirNFErr : noErr;
  return path.empty() ? std::string() : Utf8ToMacRoman(path);
}

// The first name after the root stays, then "/.../" and as many of the last
// names as fit in n; a path of one or two names is never shortened.
std::string shortened(const std::string& full, SInt16 n) {
  if (full.size() <= size_t(std::max<SInt16>(n, 0))) return full;
  const size_t p = full.find('/', full.starts_with('/') ? 1 : 0);
  if (p == std::string::npos) return full;
  const std::string_view head = std::string_view(full).substr(0, p);
  std::string_view rest = std::string_view(full).substr(p + 1);
  if (!afterFirstSlash(rest)) return full;
  auto build = [&] { return std::string(head) + "/.../" + std::string(rest); };
  std::string result = build();
  while (result.size() > size_t(std::max<SInt16>(n, 0)) && afterFirstSlash(rest)) result = build();
  return result;
}

}  // namespace

Str255 Fullpathname(const FSSpec& spec, bool withname) {
  const std::string path = systemPath(spec, withname);
  if (path.empty()) return withname ? Str255(spec.name) : Str255();
  return Str255(path);
}

Str255 Abbrevpathname(const FSSpec& spec, bool withname, SInt16 n) {
  const std::string path = systemPath(spec, withname);
  if (path.empty()) return withname ? Str255(spec.name) : Str255();
  return Str255(shortened(path, n));
}

Str255 Slashedfolderpath(const FSSpec& spec) {
  const std::string folder = systemPath(spec, false);
  if (folder.empty()) return Str255();
  return Str255(folder == "/" ? folder : folder + "/");
}

bool Needtoswapnames(const Str63& a, const Str63& b) {
  std::string_view sa = a.view(), sb = b.view();
  for (int pass = 0; pass < 31; ++pass) {
    const int t = compareCodes(takeLeadingText(sa), takeLeadingText(sb));
    if (t != 0) return t > 0;
    std::string_view xa, xb;
    const SInt32 va = takeLeadingNumber(sa, xa), vb = takeLeadingNumber(sb, xb);
    if (va != vb) return va > vb;
    if (va == kLongRun) {
      const int x = compareCodes(xa, xb);
      if (x != 0) return x > 0;
    }
    if (sa.empty() && sb.empty()) return false;
  }
  return false;
}

bool Needtoswap(const FSSpec& a, const FSSpec& b) { return Needtoswapnames(a.name, b.name); }
