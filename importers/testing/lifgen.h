// Small synthetic Leica LIF files, written from the format's layout: a
// block holding the XML description in UTF-16, then one memory block per
// image (version 2: 8-byte sizes; version 1: 4-byte). Each image's samples
// are its channels' planes, section after section; sample (x, y) of
// section s of channel c is Sample(). Header only: the tests, the
// benchmark and the fuzz seeds share it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace lifgen {

struct Image {
  std::string name = "series";
  int width = 7, height = 5;
  int sections = 3;        // 1: no third dimension
  int channels = 2;
  int bits = 8;            // 8 or 16
  double xLength = 7e-6;   // metres
  double yLength = 5e-6;
  double zLength = 4e-6;
  std::string zUnit = "m";  // "s" for a time series
  int zDimId = 3;
  int yDimId = 2;
  // Damage: the memory block is this many bytes shorter than the image.
  int64_t shortBy = 0;
  // A layout the reader does not take: the pixels of the channels interleaved.
  bool interleaved = false;
  // The channels' look-up tables; channels past the list get "Gray".
  std::vector<std::string> luts{"Red", "Green", "Blue"};
};

struct File {
  int version = 2;
  std::vector<Image> images{Image{}};
  bool folder = true;  // the images as children of a folder element of no memory
};

inline int Sample(const Image&, int c, int s, int x, int y) { return (x + 3 * y + 17 * s + 50 * c + 1) & 255; }
inline int Sample16(const Image&, int c, int s, int x, int y) { return 1000 * (c + 1) + 40 * s + 9 * y + x; }

inline int64_t Imagebytes(const Image& im) {
  return int64_t(im.width) * im.height * im.channels * im.sections * (im.bits > 8 ? 2 : 1);
}

inline std::string Xml(const File& f) {
  auto num = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%e", v);
    return std::string(b);
  };
  std::string x = "<LMSDataContainerHeader Version=\"" + std::to_string(f.version) + "\">";
  if (f.folder) x += "<Element Name=\"project\"><Data><Experiment/></Data><Memory Size=\"0\" MemoryBlockID=\"MemBlock_0\"/><Children>";
  for (size_t i = 0; i < f.images.size(); ++i) {
    const Image& im = f.images[i];
    const int b = im.bits > 8 ? 2 : 1;
    const int64_t plane = int64_t(im.width) * im.height * b;
    x += "<Element Name=\"" + im.name + "\"><Data><Image><ImageDescription><Channels>";
    for (int c = 0; c < im.channels; ++c)
      x += "<ChannelDescription DataType=\"0\" Resolution=\"" + std::to_string(im.bits) + "\" BytesInc=\"" +
           std::to_string(im.interleaved ? c * b : c * plane) + "\" LUTName=\"" +
           (size_t(c) < im.luts.size() ? im.luts[size_t(c)] : std::string("Gray")) + "\"></ChannelDescription>";
    x += "</Channels><Dimensions>";
    auto dim = [&](int id, int n, double len, const std::string& unit, int64_t inc) {
      x += "<DimensionDescription DimID=\"" + std::to_string(id) + "\" NumberOfElements=\"" + std::to_string(n) +
           "\" Origin=\"0\" Length=\"" + num(len) + "\" Unit=\"" + unit + "\" BytesInc=\"" + std::to_string(inc) +
           "\"></DimensionDescription>";
    };
    const int px = im.interleaved ? b * im.channels : b;
    dim(1, im.width, im.xLength, "m", px);
    dim(im.yDimId, im.height, im.yLength, "m", int64_t(im.width) * px);
    if (im.sections > 1) dim(im.zDimId, im.sections, im.zLength, im.zUnit, plane * im.channels);
    x += "</Dimensions></ImageDescription>"
         "<Attachment Name=\"HardwareSetting\"><LMSDataContainerHeader Version=\"2\"><Element Name=\"inner\"><Data>"
         "<Image><ImageDescription/></Image></Data><Memory Size=\"5\" MemoryBlockID=\"MemBlock_99\"/></Element>"
         "</LMSDataContainerHeader></Attachment></Image></Data>";
    x += "<Memory Size=\"" + std::to_string(Imagebytes(im)) + "\" MemoryBlockID=\"MemBlock_" + std::to_string(i + 1) +
         "\"/><Children/></Element>";
  }
  if (f.folder) x += "</Children></Element>";
  x += "</LMSDataContainerHeader>";
  return x;
}

inline void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void putText(std::vector<uint8_t>& b, const std::string& s) {
  for (char c : s) {
    b.push_back(uint8_t(c));
    b.push_back(0);
  }
}

inline void Block(std::vector<uint8_t>& b, int version, const std::string& name, const std::vector<uint8_t>& data) {
  put32(b, 0x70);
  put32(b, uint32_t(1 + (version >= 2 ? 8 : 4) + 1 + 4 + 2 * name.size()));
  b.push_back(0x2A);
  put32(b, uint32_t(data.size()));
  if (version >= 2) put32(b, 0);
  b.push_back(0x2A);
  put32(b, uint32_t(name.size()));
  putText(b, name);
  b.insert(b.end(), data.begin(), data.end());
}

inline std::vector<uint8_t> Make(const File& f) {
  std::vector<uint8_t> b;
  const std::string xml = Xml(f);
  put32(b, 0x70);
  put32(b, uint32_t(1 + 4 + 2 * xml.size()));
  b.push_back(0x2A);
  put32(b, uint32_t(xml.size()));
  putText(b, xml);
  Block(b, f.version, "MemBlock_0", {});
  for (size_t i = 0; i < f.images.size(); ++i) {
    const Image& im = f.images[i];
    std::vector<uint8_t> d;
    for (int s = 0; s < im.sections; ++s)
      for (int c = 0; c < im.channels; ++c)
        for (int y = 0; y < im.height; ++y)
          for (int x = 0; x < im.width; ++x) {
            if (im.bits > 8) {
              const int v = Sample16(im, c, s, x, y);
              d.push_back(uint8_t(v));
              d.push_back(uint8_t(v >> 8));
            } else {
              d.push_back(uint8_t(Sample(im, c, s, x, y)));
            }
          }
    if (im.shortBy > 0) {
      // The block says it is whole; the file ends early.
      Block(b, f.version, "MemBlock_" + std::to_string(i + 1), d);
      b.resize(b.size() - size_t(im.shortBy));
      return b;
    }
    Block(b, f.version, "MemBlock_" + std::to_string(i + 1), d);
  }
  return b;
}

inline void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace lifgen
