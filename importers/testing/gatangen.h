// Small synthetic Gatan files, written from the formats' description.
// DigitalMicrograph files: a header of three words (the root length is 8
// bytes in version 4), then a tree of tag groups and data entries; the
// values and the image in the byte order the header gives. Older files: a
// 24-byte header, the 16-bit image and a list of named entries in groups.
// Header only: the tests, the benchmark and the fuzz seeds share it.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace gatangen {

struct Node {
  std::string label;
  bool group = false;
  std::vector<Node> children;
  std::vector<uint64_t> info;
  std::vector<uint8_t> payload;
  int kind = 0;  // 0: by group; else the kind byte written (damage)
};

struct Order {
  int version = 3;
  bool little = true;
  void put(std::vector<uint8_t>& o, uint64_t v, int bytes) const {
    for (int i = 0; i < bytes; ++i) {
      const int shift = little ? 8 * i : 8 * (bytes - 1 - i);
      o.push_back(uint8_t(v >> shift));
    }
  }
};

inline int Typesize(int t) {
  switch (t) {
    case 2: case 4: return 2;
    case 3: case 5: case 6: return 4;
    case 7: case 11: case 12: return 8;
    default: return 1;
  }
}

// A value of an encoded type in the given order.
inline std::vector<uint8_t> Value(const Order& o, int type, double v) {
  std::vector<uint8_t> b;
  uint64_t bits = 0;
  if (type == 6) {
    float f = float(v);
    uint32_t u;
    std::memcpy(&u, &f, 4);
    bits = u;
  } else if (type == 7) {
    std::memcpy(&bits, &v, 8);
  } else {
    bits = uint64_t(int64_t(std::llround(v)));
  }
  o.put(b, bits, Typesize(type));
  return b;
}

inline Node Simple(const Order& o, const std::string& label, int type, double v) {
  Node n;
  n.label = label;
  n.info = {uint64_t(type)};
  n.payload = Value(o, type, v);
  return n;
}
inline Node Text(const Order& o, const std::string& label, const std::string& s) {
  Node n;
  n.label = label;
  n.info = {20, 4, s.size()};
  for (char c : s) o.put(n.payload, uint8_t(c), 2);
  return n;
}
inline Node Group(const std::string& label, std::vector<Node> children) {
  Node n;
  n.label = label;
  n.group = true;
  n.children = std::move(children);
  return n;
}
inline Node Array(const std::string& label, int et, uint64_t count, std::vector<uint8_t> payload) {
  Node n;
  n.label = label;
  n.info = {20, uint64_t(et), count};
  n.payload = std::move(payload);
  return n;
}

inline void Put(const Order& o, std::vector<uint8_t>& out, const Node& n);
inline void Putgroup(const Order& o, std::vector<uint8_t>& out, const std::vector<Node>& children) {
  const int w = o.version == 4 ? 8 : 4;
  Order be{o.version, false};
  out.push_back(0);
  out.push_back(1);
  be.put(out, children.size(), w);
  for (const Node& c : children) Put(o, out, c);
}
inline void Put(const Order& o, std::vector<uint8_t>& out, const Node& n) {
  const int w = o.version == 4 ? 8 : 4;
  Order be{o.version, false};
  out.push_back(uint8_t(n.kind ? n.kind : n.group ? 20 : 21));
  be.put(out, n.label.size(), 2);
  out.insert(out.end(), n.label.begin(), n.label.end());
  std::vector<uint8_t> body;
  if (n.group) {
    Putgroup(o, body, n.children);
  } else {
    body.assign({'%', '%', '%', '%'});
    be.put(body, n.info.size(), w);
    for (uint64_t v : n.info) be.put(body, v, w);
    body.insert(body.end(), n.payload.begin(), n.payload.end());
  }
  if (o.version == 4) be.put(out, body.size(), 8);
  out.insert(out.end(), body.begin(), body.end());
}

inline std::vector<uint8_t> Make(const Order& o, const std::vector<Node>& root) {
  std::vector<uint8_t> out;
  Order be{o.version, false};
  be.put(out, uint64_t(o.version), 4);
  be.put(out, 0, o.version == 4 ? 8 : 4);
  be.put(out, o.little ? 1 : 0, 4);
  Putgroup(o, out, root);
  be.put(out, 0, 8);  // the end of the file's tags
  return out;
}

// An image file of the usual layout: a colour preview first, then the
// image in "ImageList", each with its calibrations and dimensions.
struct Image {
  int version = 3;
  bool little = true;
  int width = 300;
  int height = 220;
  int elementType = 2;  // 2 int16, 4 uint16, 3 int32, 6 float, 7 double, 10 byte
  int dataType = 1;
  double scale = 0.0049;   // per pixel, both axes
  std::string unit = "nm";
  bool preview = true;
  bool dimensions = true;
  bool calibrations = true;
  double base = 100;
  double step = 3;  // the sample rises along the file
  // The value written for sample i (in file order) of the image, given its
  // own: samples that hold no finite value.
  std::function<double(int64_t i, double v)> edit;
};

inline double Sample(const Image& im, int x, int y) {
  return im.base + im.step * (double(y) * im.width + x);
}

inline std::vector<Node> Imagedata(const Order& o, const Image& im, int w, int h, int et, int dataType,
                                   double scale, bool dims, bool real) {
  std::vector<Node> data;
  if (im.calibrations) {
    std::vector<Node> axes;
    for (int a = 0; a < 2; ++a)
      axes.push_back(Group("", {Simple(o, "Origin", 6, 0), Simple(o, "Scale", 6, scale), Text(o, "Units", im.unit)}));
    data.push_back(Group("Calibrations",
                         {Group("Brightness", {Simple(o, "Origin", 6, 0), Simple(o, "Scale", 6, 1), Text(o, "Units", "")}),
                          Group("Dimension", axes), Simple(o, "DisplayCalibratedUnits", 8, 1)}));
  }
  std::vector<uint8_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double s = real ? Sample(im, x, y) : double(x + y);
      if ((et == 6 || et == 7) && im.edit) s = im.edit(int64_t(y) * w + x, s);
      const std::vector<uint8_t> v = Value(o, et, s);
      pixels.insert(pixels.end(), v.begin(), v.end());
    }
  data.push_back(Array("Data", et, uint64_t(w) * h, pixels));
  data.push_back(Simple(o, "DataType", 3, dataType));
  if (dims) data.push_back(Group("Dimensions", {Simple(o, "", 5, w), Simple(o, "", 5, h)}));
  data.push_back(Simple(o, "PixelDepth", 3, Typesize(et)));
  return data;
}

inline std::vector<Node> Imagetree(const Image& im) {
  Order o{im.version, im.little};
  std::vector<Node> list;
  if (im.preview)
    list.push_back(Group("", {Group("ImageData", Imagedata(o, im, 64, 64, 3, 23, 1, true, false)),
                              Text(o, "Name", "Preview")}));
  list.push_back(Group("", {Group("ImageData", Imagedata(o, im, im.width, im.height, im.elementType, im.dataType,
                                                         im.scale, im.dimensions, true)),
                            Group("ImageTags", {Group("DataBar", {Text(o, "Acquisition Date", "3/14/99")})}),
                            Text(o, "Name", "synthetic")}));
  return {Simple(o, "ApplicationBounds", 3, 768), Group("DocumentTags", {}), Group("ImageList", list)};
}

inline std::vector<uint8_t> Make(const Image& im) { return Make(Order{im.version, im.little}, Imagetree(im)); }

// ---------------------------------------------------------------- older format
struct Oldentry {
  std::string name;
  std::string type;  // "TEXT", "long", "shor", "sing", "bool" or any code
  std::string text;
  double value = 0;
};
struct Oldgroup {
  std::string name;
  std::vector<Oldentry> entries;
  bool asEntry = false;  // "DataBarApplied", "Acquisition Mode": entries at the top
};
struct Old {
  int width = 240;
  int height = 210;
  int bitsPerPixel = 16;
  std::vector<Oldgroup> groups;
};

inline double Oldsample(const Old& f, int x, int y) { return 1000 + 0.5 * (double(y) * f.width + x); }

inline Old Typicalold() {
  Old f;
  f.groups = {
      {"DataBar", {{"Acquisition Date", "TEXT", "3/14/99"}, {"Acquisition Time", "TEXT", "10:23:45 PM"},
                   {"Exposure Number", "long", "", 4711}}},
      {"DigiScan", {{"Bitshift", "shor", "", 2}, {"Channel", "shor", "", 1}}},
      {"Keywords", {{"Sample", "TEXT", "gold"}}},
      {"Microscope Info", {{"AskedForMagnificationYet", "bool", "", 1}, {"AskForMagnificationMethod", "long", "", 0},
                           {"Indicated Magnification", "sing", "", 1500}, {"Name", "TEXT", "XL30"},
                           {"Operator", "TEXT", "jd"}, {"Voltage", "sing", "", 20000}}},
  };
  return f;
}

inline void Oldstr(std::vector<uint8_t>& l, size_t p, const std::string& s) {
  if (l.size() < p + 1 + s.size()) l.resize(p + 1 + s.size());
  l[p] = uint8_t(s.size());
  std::memcpy(&l[p + 1], s.data(), s.size());
}
inline void Oldbe(std::vector<uint8_t>& l, size_t p, uint64_t v, int bytes) {
  if (l.size() < p + bytes) l.resize(p + bytes);
  for (int i = 0; i < bytes; ++i) l[p + i] = uint8_t(v >> (8 * (bytes - 1 - i)));
}
// An entry at p; the offset of the next one.
inline size_t Oldput(std::vector<uint8_t>& l, size_t p, const Oldentry& e) {
  Oldstr(l, p, e.name);
  const size_t t = p + e.name.size() + 8;
  if (l.size() < t + 4) l.resize(t + 4);
  std::memcpy(&l[t], e.type.data(), std::min<size_t>(4, e.type.size()));
  if (e.type == "TEXT") {
    Oldstr(l, t + 12, e.text);
    return t + 12 + e.text.size() + 18;
  }
  if (e.type == "long") { Oldbe(l, t + 13, uint32_t(int32_t(e.value)), 4); return t + 34; }
  if (e.type == "shor") { Oldbe(l, t + 13, uint16_t(e.value), 2); return t + 32; }
  if (e.type == "sing") {
    float f = float(e.value);
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Oldbe(l, t + 13, u, 4);
    return t + 34;
  }
  if (e.type == "bool") { Oldbe(l, t + 13, uint8_t(e.value), 1); return t + 31; }
  return t + 34;
}

inline std::vector<uint8_t> Oldlist(const Old& f) {
  std::vector<uint8_t> l(36, 0);
  size_t p = 36;
  for (const Oldgroup& g : f.groups) {
    if (g.asEntry) {
      for (const Oldentry& e : g.entries) p = Oldput(l, p, e);
      // the next group's header directly behind the entries
      continue;
    }
    const size_t n = g.name.size();
    Oldstr(l, p, g.name);
    size_t q = p + n + 39;
    for (const Oldentry& e : g.entries) q = Oldput(l, q, e);
    if (l.size() < q + 1) l.resize(q + 1);
    l[q] = 0;  // the empty name that ends the entries
    const size_t next = q + 1;
    Oldbe(l, p + n + 5, uint32_t(next - (p + n + 26)), 4);
    p = next;
  }
  l.resize(p + 64, 0);  // an empty group name ends the list
  return l;
}

inline std::vector<uint8_t> Makeold(const Old& f) {
  std::vector<uint8_t> out(24, 0);
  const uint64_t image = uint64_t(f.width) * f.height * f.bitsPerPixel / 8;
  Oldbe(out, 0, 0x003D0000, 4);
  Oldbe(out, 12, 24 + image - 16, 4);
  Oldbe(out, 16, uint16_t(f.width), 2);
  Oldbe(out, 18, uint16_t(f.height), 2);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const uint16_t v = uint16_t(Oldsample(f, x, y));
      out.push_back(uint8_t(v >> 8));
      out.push_back(uint8_t(v));
      if (f.bitsPerPixel == 8) out.pop_back();
    }
  const std::vector<uint8_t> l = Oldlist(f);
  out.insert(out.end(), l.begin(), l.end());
  return out;
}

inline void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace gatangen
