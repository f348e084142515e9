#include "importers/leicalif.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

#include "display/closing.h"
#include "base/filetypes.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/displaysense.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "measure/units.h"
#include "platform/files/files.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr UInt32 kBlockMark = 0x70;
constexpr UInt8 kFieldMark = 0x2A;
// A description longer than this is no LIF header this reader trusts.
constexpr SInt64 kMaxXmlChars = 64 * 1024 * 1024;
constexpr size_t kMaxNodes = 4'000'000;
constexpr SInt64 kGigabyte = 1'073'741'824;

// ---- the XML tree ----------------------------------------------------------

struct Node {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::vector<size_t> kids;
  SInt64 parent = -1;
  std::string_view attr(std::string_view name) const {
    for (const auto& [k, v] : attrs)
      if (k == name) return v;
    return {};
  }
};

bool nameChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '/' && c != '>' && c != '='; }

// A lenient reader of the tag structure: text between tags is ignored, and
// a stray closing tag closes nothing that is not open.
bool parseTree(const std::string& x, std::vector<Node>& nodes) {
  std::vector<size_t> open;
  size_t i = 0;
  const size_t n = x.size();
  while (i < n) {
    const size_t lt = x.find('<', i);
    if (lt == std::string::npos) break;
    i = lt + 1;
    if (i >= n) break;
    if (x[i] == '?' || x[i] == '!') {
      const size_t gt = x.find('>', i);
      if (gt == std::string::npos) break;
      i = gt + 1;
      continue;
    }
    if (x[i] == '/') {
      size_t e = ++i;
      while (e < n && nameChar(x[e])) ++e;
      const std::string_view tag(x.data() + i, e - i);
      for (size_t k = open.size(); k-- > 0;)
        if (nodes[open[k]].tag == tag) {
          open.resize(k);
          break;
        }
      const size_t gt = x.find('>', e);
      if (gt == std::string::npos) break;
      i = gt + 1;
      continue;
    }
    if (nodes.size() >= kMaxNodes) return false;
    Node node;
    size_t e = i;
    while (e < n && nameChar(x[e])) ++e;
    node.tag.assign(x, i, e - i);
    i = e;
    bool closed = false;
    while (i < n) {
      while (i < n && (x[i] == ' ' || x[i] == '\t' || x[i] == '\r' || x[i] == '\n')) ++i;
      if (i >= n) break;
      if (x[i] == '>') {
        ++i;
        break;
      }
      if (x[i] == '/') {
        closed = true;
        ++i;
        continue;
      }
      size_t ke = i;
      while (ke < n && nameChar(x[ke])) ++ke;
      if (ke == i) {  // a stray character
        ++i;
        continue;
      }
      std::string key(x, i, ke - i);
      i = ke;
      std::string value;
      if (i < n && x[i] == '=') {
        ++i;
        if (i < n && (x[i] == '"' || x[i] == '\'')) {
          const char q = x[i];
          const size_t end = x.find(q, i + 1);
          if (end == std::string::npos) return false;
          value.assign(x, i + 1, end - i - 1);
          i = end + 1;
        }
      }
      node.attrs.emplace_back(std::move(key), std::move(value));
    }
    node.parent = open.empty() ? -1 : SInt64(open.back());
    const size_t at = nodes.size();
    if (node.parent >= 0) nodes[size_t(node.parent)].kids.push_back(at);
    nodes.push_back(std::move(node));
    if (!closed) open.push_back(at);
  }
  return !nodes.empty();
}

const Node* child(const std::vector<Node>& nodes, const Node& n, std::string_view tag) {
  for (size_t k : n.kids)
    if (nodes[k].tag == tag) return &nodes[k];
  return nullptr;
}

SInt64 wholeNumber(std::string_view s) {
  SInt64 v = 0;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return -1;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (v > (SInt64(1) << 50)) return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

double realNumber(std::string_view s) {
  const std::string t(s);
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return end != t.c_str() && std::isfinite(v) ? v : 0.0;
}

// An element of the tree of images (not one of the descriptions that
// hardware settings embed in their attachments).
bool inImageTree(const std::vector<Node>& nodes, const Node& element) {
  SInt64 p = element.parent;
  while (p >= 0) {
    const Node& up = nodes[size_t(p)];
    if (up.tag == "LMSDataContainerHeader") return up.parent < 0;
    if (up.tag != "Children") return false;
    const SInt64 owner = up.parent;
    if (owner < 0 || nodes[size_t(owner)].tag != "Element") return false;
    p = nodes[size_t(owner)].parent;
  }
  return false;
}

// ---- the file ----------------------------------------------------------------

struct Reader {
  SInt16 ref = 0;
  SInt32 length = 0;
  ~Reader() {
    if (ref) FSClose(ref);
  }
  bool read(SInt64 at, void* into, SInt64 count) {
    if (at < 0 || count < 0 || at + count > length) return false;
    if (SetFPos(ref, fsFromStart, SInt32(at)) != noErr) return false;
    SInt32 c = SInt32(count);
    return FSRead(ref, &c, into) == noErr && c == count;
  }
  bool u32(SInt64 at, UInt32& v) {
    UInt8 b[4];
    if (!read(at, b, 4)) return false;
    v = UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24;
    return true;
  }
  bool u8(SInt64 at, UInt8& v) { return read(at, &v, 1); }
};

// UTF-16 little-endian text to 8-bit text: characters beyond Latin-1 become
// a question mark, the few Latin-1 ones that matter (the micro sign) keep
// their Mac Roman form.
std::string narrow(const std::vector<UInt8>& b) {
  std::string s;
  s.reserve(b.size() / 2);
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    const UInt32 c = UInt32(b[i]) | UInt32(b[i + 1]) << 8;
    if (c == 0xB5) s += '\xB5';
    else if (c < 0x80) s += char(c);
    else s += '?';
  }
  return s;
}

struct Memblock {
  SInt64 offset = 0;
  SInt64 size = 0;
};

// The memory blocks after the description: mark, length, a field mark, the
// block's size (4 bytes in version 1, 8 in version 2), a field mark, the
// name's length in characters and the name, then the samples.
bool readBlocks(Reader& f, SInt64 at, SInt32 version, std::map<std::string, Memblock>& blocks) {
  for (int guard = 0; at < f.length && guard < 1'000'000; ++guard) {
    UInt32 mark = 0, sizeLow = 0, sizeHigh = 0, nameChars = 0;
    UInt8 field = 0;
    if (!f.u32(at, mark) || mark != kBlockMark) return false;
    if (!f.u8(at + 8, field) || field != kFieldMark) return false;
    SInt64 p = at + 9;
    if (!f.u32(p, sizeLow)) return false;
    p += 4;
    if (version >= 2) {
      if (!f.u32(p, sizeHigh)) return false;
      p += 4;
    }
    if (!f.u8(p, field) || field != kFieldMark) return false;
    if (!f.u32(p + 1, nameChars) || nameChars > 4096) return false;
    p += 5;
    std::vector<UInt8> name(size_t(nameChars) * 2);
    if (!f.read(p, name.data(), SInt64(name.size()))) return false;
    p += SInt64(name.size());
    const SInt64 size = SInt64(sizeHigh) << 32 | sizeLow;
    if (sizeHigh > 0x7FFF || p + size > f.length) return false;
    blocks[narrow(name)] = {p, size};
    at = p + size;
  }
  return true;
}

Str255 plainMessage(const std::string& s) { return Str255(std::string_view(s).substr(0, 255)); }

// ---- the images ----------------------------------------------------------------

struct Layout {
  SInt32 width = 0, height = 0, bytes = 1;
  SInt64 plane = 0;     // bytes of one channel of one section
  SInt64 sections = 1;  // product of the dimensions beyond the first two
  SInt64 described = 0;  // bytes of all channels and sections
  const Lifdimension* third = nullptr;
};

// The layouts read: the first dimension steps one sample, the second one
// row, each channel one plane, and the further dimensions whole sections
// of all channels, one after another.
bool planar(const Lifimage& im, Layout& l) {
  if (im.dims.size() < 2 || im.channels.empty()) return false;
  const SInt32 res = im.channels[0].resolution;
  l.bytes = res <= 8 ? 1 : 2;
  for (const Lifchannel& c : im.channels)
    if ((c.resolution <= 8 ? 1 : 2) != l.bytes || c.resolution <= 0 || c.resolution > 16) return false;
  const Lifdimension &x = im.dims[0], &y = im.dims[1];
  if (x.count < 1 || y.count < 1 || x.count > 1'000'000 || y.count > 1'000'000) return false;
  l.width = SInt32(x.count);
  l.height = SInt32(y.count);
  l.plane = SInt64(l.width) * l.height * l.bytes;
  if (x.bytesInc != l.bytes || y.bytesInc != SInt64(l.width) * l.bytes) return false;
  for (size_t c = 0; c < im.channels.size(); ++c)
    if (im.channels[c].bytesInc != SInt64(c) * l.plane) return false;
  SInt64 step = l.plane * SInt64(im.channels.size());
  for (size_t d = 2; d < im.dims.size(); ++d) {
    const Lifdimension& z = im.dims[d];
    if (z.count < 1 || z.count > 1'000'000 || z.bytesInc != step) return false;
    l.sections *= z.count;
    if (l.sections > 100'000'000) return false;
    step *= z.count;
  }
  if (im.dims.size() > 2) l.third = &im.dims[2];
  l.described = step;
  return step <= im.memorySize;
}

// Lengths in metres are shown in micrometres.
void lengthIn(const Lifdimension& d, double& value, Str11& unit) {
  if (d.unit == "m") {
    value = d.length * 1e6;
    unit = "\xB5m";
  } else {
    value = d.length;
    unit = Str11(std::string_view(d.unit).substr(0, 11));
  }
}

void calibrate(const Lifimage& im, const Layout& l, SInt32 version, SInt64 sections) {
  PicInfo* pi = Info;
  pi->ImageClass = 7;
  pi->isSPM = false;
  Instrumentinfo& in = pi->Instrument;
  in.VersionNumber = SInt16(version);
  in.VersionText = Long2str(version);
  in.Note = Str255();
  in.TimePerPoint = in.ScanRate = in.Setpoint = in.Current = in.Bias = in.Rotation = 0;
  in.ImageData = Str31(std::string_view(im.name).substr(0, 31));
  pi->HeightLabel = Str31();
  pi->ScanPoints = SInt16(l.width);
  pi->ScanLines = SInt16(l.height);
  double sx = 0, sy = 0;
  Str11 ux, uy;
  lengthIn(im.dims[0], sx, ux);
  lengthIn(im.dims[1], sy, uy);
  if (sx <= 0) sx = l.width, ux = Str11();
  if (sy <= 0 || uy != ux) sy = sx / l.width * l.height;
  pi->ScanSizeX = single(sx);
  pi->ScanSizeY = single(sy);
  pi->ScanStepX = single(sx / l.width);
  pi->ScanStepY = single(sy / l.height);
  pi->XYUnit = ux;
  if (pi->StackInfo && l.third && sections > 1 && l.third->count > 1) {
    double z = 0;
    Str11 uz;
    lengthIn(*l.third, z, uz);
    const double step = z / double(l.third->count - 1);
    // The section step in units of x pixels; a time axis gives the frame interval.
    if (uz == ux && pi->ScanStepX > 0) pi->StackInfo->SliceSpacing = single(step / pi->ScanStepX);
    else if (l.third->unit == "s") pi->StackInfo->FrameInterval = single(step);
  }
  Doxycalib();
}

// A channel is named by the colour its look-up table shows ("Green" for
// the first channel of many two-colour scans), else by its place.
Str255 channelTitle(const Str255& base, const Lifimage& im, size_t images, size_t c) {
  static constexpr char kLetters[] = "RGB";
  std::string t(base.view());
  if (images > 1) t += "_" + im.name;
  t += "-";
  const std::string lut = c < im.channels.size() ? im.channels[c].lut : "";
  if (lut == "Red" || lut == "Green" || lut == "Blue") t += lut[0];
  else if (c < 3) t += kLetters[c];
  else t += std::to_string(c + 1);
  return Str255(std::string_view(t).substr(0, 31));
}

// One channel of one image as a stack of its sections (or one image).
bool loadChannel(Reader& f, const Lifimage& im, const Layout& l, const Memblock& b, size_t c, SInt64 sections,
                 SInt32 version, const Str255& title) {
  const SInt64 first = b.offset + SInt64(c) * l.plane;
  const SInt64 step = l.plane * SInt64(im.channels.size());
  const bool wide = l.bytes == 2;
  // Sixteen-bit sections are read as one stack by the import, passing over
  // the other channels' planes between two of this channel's.
  const bool importStack = wide && sections > 1;
  Importcontext ctx = Readercontext(SInt32(first), l.width, l.height, wide ? kDepth16Unsigned : kDepth8);
  if (importStack) {
    ctx.Importcustomslices = SInt32(sections);
    ctx.Sliceheader = SInt32(std::min<SInt64>(step - l.plane, 0x7FFFFFFF));
  }
  if (first > 0x7FFFFFFF || !Datainfile(ctx)) return false;
  const bool ok = Importreaderimage(ctx);
  if (!ok) return false;
  PicInfo* p = Info;
  p->Title = Str31(title);
  if (!wide && sections > 1) {
    if (!Makestackfromwindow()) {
      Putmessage("Error creating the channel stack.");
      Getridofwindow(p);
      return false;
    }
    std::vector<UInt8> plane(size_t(l.plane));
    const bool log = SuppressLog;
    SuppressLog = true;
    MakingStack = true;
    for (SInt64 s = 1; s < sections; ++s) {
      if (!f.read(first + s * step, plane.data(), l.plane) || !Addslice(false)) {
        MakingStack = false;
        SuppressLog = log;
        p->Changes = false;
        Getridofwindow(p);
        return Damagedfile();
      }
      for (SInt32 y = 0; y < l.height; ++y)
        std::memcpy(p->PixelBase + SInt64(y) * p->RowBytes, plane.data() + SInt64(y) * l.width, size_t(l.width));
    }
    MakingStack = false;
    SuppressLog = log;
    for (SInt32 i = 1; i <= std::min<SInt32>(p->StackInfo->nSlices, MaxSliceRecs); ++i) {
      p->StackInfo->SliceRecs[i].Title = p->Title;
      p->StackInfo->SliceRecs[i].Valid = true;
    }
    Resettosliceblind(1);
    p->Changes = false;
  }
  // Counts of light: the more, the brighter, as the microscope shows them.
  Setdisplaysense(p, wide ? kDepth16Unsigned : kDepth8);
  // The title marks no compensation: none was applied to these counts.
  Suppresscompensation();
  calibrate(im, l, version, sections);
  Restorecompensation();
  if (p->StackInfo)
    for (SInt32 i = 1; i <= std::min<SInt32>(p->StackInfo->nSlices, MaxSliceRecs); ++i) Setslicerec(p, p, i);
  return true;
}

// Section counts beyond a stack's slices or a gigabyte per channel are cut,
// with the message that says so; the load goes on.
SInt64 limitSections(const Layout& l) {
  SInt64 n = l.sections;
  if (n > MaxSlices) {
    Putmessage(Str255("Number of images in file (") + Long2str(SInt32(std::min<SInt64>(n, 0x7FFFFFFF))) +
               Str255(") exceeds maximum slices in stack (") + Long2str(MaxSlices) + Str255(").\r\rNumber of images reset to ") +
               Long2str(MaxSlices) + Str255("."));
    n = MaxSlices;
  }
  if (l.plane * n > kGigabyte) {
    const SInt64 m = std::max<SInt64>(1, kGigabyte / l.plane);
    Putmessage(Str255("Number of images in file (") + Long2str(SInt32(n)) + Str255(") exceeds Gb limit.\r\rNumber of images reset to ") +
               Long2str(SInt32(m)) + Str255("."));
    n = m;
  }
  return n;
}

}  // namespace

bool Parselifxml(const std::string& xml, std::vector<Lifimage>& images, SInt32& version) {
  images.clear();
  version = 0;
  std::vector<Node> nodes;
  if (!parseTree(xml, nodes)) return false;
  const Node& root = nodes[0];
  if (root.tag != "LMSDataContainerHeader") return false;
  version = SInt32(std::clamp<SInt64>(wholeNumber(root.attr("Version")), 0, 99));
  for (const Node& e : nodes) {
    if (e.tag != "Element" || !inImageTree(nodes, e)) continue;
    const Node* data = child(nodes, e, "Data");
    const Node* image = data ? child(nodes, *data, "Image") : nullptr;
    const Node* desc = image ? child(nodes, *image, "ImageDescription") : nullptr;
    const Node* memory = child(nodes, e, "Memory");
    if (!desc || !memory) continue;
    Lifimage im;
    im.name = std::string(e.attr("Name")).substr(0, 63);
    im.memoryId = memory->attr("MemoryBlockID");
    im.memorySize = wholeNumber(memory->attr("Size"));
    if (im.memorySize <= 0) continue;
    if (const Node* chans = child(nodes, *desc, "Channels"))
      for (size_t k : chans->kids) {
        const Node& c = nodes[k];
        if (c.tag != "ChannelDescription") continue;
        Lifchannel ch;
        ch.resolution = SInt32(std::clamp<SInt64>(wholeNumber(c.attr("Resolution")), -1, 64));
        ch.bytesInc = wholeNumber(c.attr("BytesInc"));
        ch.lut = c.attr("LUTName");
        im.channels.push_back(ch);
      }
    if (const Node* dims = child(nodes, *desc, "Dimensions"))
      for (size_t k : dims->kids) {
        const Node& d = nodes[k];
        if (d.tag != "DimensionDescription") continue;
        Lifdimension dim;
        dim.id = SInt32(std::clamp<SInt64>(wholeNumber(d.attr("DimID")), -1, 99));
        dim.count = wholeNumber(d.attr("NumberOfElements"));
        dim.length = realNumber(d.attr("Length"));
        dim.unit = d.attr("Unit");
        dim.bytesInc = wholeNumber(d.attr("BytesInc"));
        im.dims.push_back(dim);
      }
    std::stable_sort(im.dims.begin(), im.dims.end(),
                     [](const Lifdimension& a, const Lifdimension& b) { return a.bytesInc < b.bytesInc; });
    images.push_back(std::move(im));
  }
  return true;
}

bool Openlifimage() {
  Beginreader(false);
  Reader f;
  if (Fspopenerr(FileSpec, f.ref, "LIF")) {
    f.ref = 0;
    return false;
  }
  GetEOF(f.ref, &f.length);
  Paramfspec = FileSpec;
  // The description: mark, length, a field mark, its length in characters
  // and the UTF-16 text.
  UInt32 mark = 0, chars = 0;
  UInt8 field = 0;
  if (!f.u32(0, mark) || mark != kBlockMark || !f.u8(8, field) || field != kFieldMark || !f.u32(9, chars) ||
      SInt64(chars) > kMaxXmlChars || 13 + 2 * SInt64(chars) > f.length)
    return Corruptheader();
  std::vector<UInt8> text(size_t(chars) * 2);
  if (!f.read(13, text.data(), SInt64(text.size()))) return Corruptheader();
  std::vector<Lifimage> images;
  SInt32 version = 0;
  if (!Parselifxml(narrow(text), images, version)) return Corruptheader();
  std::map<std::string, Memblock> blocks;
  // Every block must lie whole in the file: a file cut short makes no window.
  if (!readBlocks(f, 13 + 2 * SInt64(chars), version, blocks)) return Damagedfile();
  // Blocks of samples that no image of the description names: the part of
  // the description that held their images is damaged.
  SInt32 unnamed = 0;
  for (const auto& entry : blocks) {
    const std::string& id = entry.first;
    if (entry.second.size > 0 &&
        std::none_of(images.begin(), images.end(), [&](const Lifimage& im) { return im.memoryId == id; }))
      ++unnamed;
  }
  if (images.empty() && unnamed > 0) return Corruptheader();
  if (unnamed > 0)
    Putcaution(plainMessage(std::to_string(unnamed) + " of the " + std::to_string(unnamed + SInt32(images.size())) +
                            " images of LIF file \"" + std::string(Natostr(FileSpec.name).view()) +
                            "\" were left out: the part of the file that describes them is damaged."));
  if (images.empty()) {
    Putmessage(plainMessage("The LIF file \"" + std::string(Natostr(FileSpec.name).view()) + "\" holds no images."));
    return false;
  }
  // Every image's samples lie in its block before any window is made.
  std::vector<Layout> layouts(images.size());
  std::vector<bool> readable(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const auto b = blocks.find(images[i].memoryId);
    if (b == blocks.end() || b->second.size < images[i].memorySize) return Damagedfile();
    readable[i] = planar(images[i], layouts[i]);
  }
  const Str255 base = Removesuffix(Natostr(FileSpec.name));
  Beginchannels();
  SInt16 n = 0;
  bool stop = false;
  for (size_t i = 0; i < images.size() && !stop; ++i) {
    const Lifimage& im = images[i];
    if (!readable[i]) {
      Putmessage(plainMessage("The image \"" + im.name +
                              "\" of this LIF file is stored in a layout that this version of Orvane cannot read."));
      continue;
    }
    const Layout& l = layouts[i];
    if (Xypixelsoutofrange(l.width, l.height)) continue;
    // A block larger than the image's dimensions describe: a dimension of
    // a damaged description is lost (its sections would go unseen).
    if (l.described < im.memorySize)
      Putcaution(plainMessage("The image \"" + im.name + "\" of LIF file \"" + std::string(Natostr(FileSpec.name).view()) +
                              "\" holds " + std::to_string(im.memorySize) + " bytes, more than its dimensions describe (" +
                              std::to_string(l.described) + "): the file may be damaged, and only those are shown."));
    const SInt64 sections = limitSections(l);
    for (size_t c = 0; c < im.channels.size(); ++c) {
      ++n;
      if (!loadChannel(f, im, l, blocks[im.memoryId], c, sections, version, channelTitle(base, im, images.size(), c))) {
        stop = true;
        break;
      }
      bool more = c + 1 < im.channels.size();
      for (size_t j = i + 1; j < images.size() && !more; ++j) more = readable[j] && !images[j].channels.empty();
      Channelloaded(n, "LIF", more);
      if (n >= kMaxChannels) {
        stop = true;
        break;
      }
    }
  }
  const bool ok = Endchannels();
  if (ok) Checkunits();
  return ok;
}

ORVANE_READER(kFormatLif, Openlifimage);
