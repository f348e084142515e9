// Small synthetic planetary images: a VICAR label of KEY=VALUE items padded
// to LBLSIZE, or a PDS label of "KEY = value" lines with an IMAGE object
// and ^IMAGE in records, then the samples, rising along the file.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace planetarygen {

using Bytes = std::vector<uint8_t>;

struct Vicar {
  int width = 6, height = 5, lblsize = 1024;  // bytes need 5 rows
  std::string format = "HALF", intfmt = "LOW";
  int nlb = 0, recsize = 0;  // 0: a line's bytes, its prefix's too
  // NBB as the label gives it; a count of bytes written before each line
  // (a binary line header, as spacecraft files carry).
  std::string nbb = "0";
  // The texts of NLB and of N3 (and NB) where they are not the file's own
  // (damage); empty: NLB's count, and one band.
  std::string nlbText, n3 = "1";
  std::string extra = "PIXSIZ=2500.0 DN_UNITS='METERS' DAT_TIM='Sun Aug 01 12:30:00 1993' TASK='MY TASK'";
  bool eol = false;  // EOL=1: a label of its own after the lines, as many spacecraft files carry
  // Reals (FORMAT REAL or DOUB): the value written for sample i (in file
  // order), given its own.
  std::function<double(int64_t i, double v)> edit;
  // REALFMT, the reals' form: empty, that of the order of INTFMT (IEEE for
  // HIGH, RIEEE for LOW); "-", none given. The samples are written in the
  // form it names (IEEE, RIEEE, VAX), else in the order of INTFMT.
  std::string realfmt;
  std::string host = "X86-LINUX";  // HOST, which labels give since they name the byte order; empty: none
};

inline int Sample(int width, int x, int r) { return 10 + (r * width + x) * 8; }

inline void Putsample(Bytes& b, int v, int bytes, bool big) {
  for (int k = 0; k < bytes; ++k) {
    const int shift = 8 * (big ? bytes - 1 - k : k);
    b.push_back(uint8_t((v >> shift) & 0xFF));
  }
}

// A real of 4 or 8 bytes in the VAX's F or D form: the IEEE fields with an
// exponent larger by 2 (the VAX's fraction lies in [0.5, 1)), the D form's
// fraction 3 bits wider, in 16-bit words of their least significant byte
// first, the most significant word first (1.0 is 80 40 00 00). Zero stays
// zero; values beyond the forms are not written.
inline void Putvaxreal(Bytes& b, double v, int bytes) {
  uint64_t u = 0;
  if (v != 0) {
    int e = 0;
    const double f = std::frexp(std::fabs(v), &e);  // |v| = f 2^e, f in [0.5, 1)
    const uint64_t sign = v < 0;
    if (bytes == 4) {
      const uint64_t fraction = uint64_t(std::ldexp(f, 24)) & 0x7FFFFF;
      u = sign << 31 | uint64_t(e + 128) << 23 | fraction;
    } else {
      const uint64_t fraction = uint64_t(std::ldexp(f, 56)) & 0x7FFFFFFFFFFFFFull;
      u = sign << 63 | uint64_t(e + 128) << 55 | fraction;
    }
  }
  for (int w = bytes / 2 - 1; w >= 0; --w) {
    const uint16_t word = uint16_t(u >> (16 * w));
    b.push_back(uint8_t(word));
    b.push_back(uint8_t(word >> 8));
  }
}

// A real of 4 or 8 bytes in IEEE form, most significant byte first or last.
inline void Putreal(Bytes& b, double v, int bytes, bool big) {
  uint64_t u = 0;
  if (bytes == 4) {
    const float f = float(v);
    uint32_t w;
    std::memcpy(&w, &f, 4);
    u = w;
  } else {
    std::memcpy(&u, &v, 8);
  }
  for (int k = 0; k < bytes; ++k) b.push_back(uint8_t(u >> (8 * (big ? bytes - 1 - k : k))));
}

inline Bytes Make(const Vicar& given) {
  Vicar v = given;
  const bool reals = v.format == "REAL" || v.format == "DOUB";
  const int sampleBytes = v.format == "BYTE" ? 1 : v.format == "FULL" || v.format == "REAL" ? 4 : v.format == "DOUB" ? 8 : 2;
  if (v.recsize == 0) v.recsize = (v.nbb.size() < 6 ? std::max(std::atoi(v.nbb.c_str()), 0) : 0) + v.width * sampleBytes;
  const std::string label = "LBLSIZE=" + std::to_string(v.lblsize) + " FORMAT='" + v.format +
                            "' TYPE='IMAGE' RECSIZE=" + std::to_string(v.recsize) + " NL=" + std::to_string(v.height) +
                            " NS=" + std::to_string(v.width) + " N1=" + std::to_string(v.width) +
                            " N2=" + std::to_string(v.height) + " N3=" + v.n3 + " NB=" + v.n3 + " NBB=" + v.nbb +
                            " NLB=" + (v.nlbText.empty() ? std::to_string(v.nlb) : v.nlbText) +
                            (v.host.empty() ? "" : " HOST='" + v.host + "'") + " INTFMT='" + v.intfmt + "' " +
                            (!reals || v.realfmt == "-" ? ""
                             : v.realfmt.empty()  ? std::string("REALFMT='") + (v.intfmt == "HIGH" ? "IEEE" : "RIEEE") + "' "
                                                  : "REALFMT='" + v.realfmt + "' ") +
                            (v.eol ? "EOL=1 " : "") + v.extra;
  Bytes b(label.begin(), label.end());
  b.resize(size_t(v.lblsize) + size_t(v.nlb) * size_t(v.recsize), 0);
  const int bytes = sampleBytes;
  const int prefix = v.nbb.size() < 6 ? std::atoi(v.nbb.c_str()) : 0;
  for (int r = 0; r < v.height; ++r) {
    for (int k = 0; k < prefix; ++k) b.push_back(uint8_t(0xF0 ^ k ^ r));
    for (int x = 0; x < v.width; ++x) {
      if (reals) {
        const double s = Sample(v.width, x, r);
        const double d = v.edit ? v.edit(int64_t(r) * v.width + x, s) : s;
        if (v.realfmt == "VAX") Putvaxreal(b, d, bytes);
        else Putreal(b, d, bytes, v.realfmt == "IEEE" || (v.realfmt != "RIEEE" && v.intfmt == "HIGH"));
      } else {
        Putsample(b, bytes == 1 ? Sample(v.width, x, r) % 256 : Sample(v.width, x, r), bytes, v.intfmt == "HIGH");
      }
    }
  }
  if (v.eol) {
    const int size = v.recsize * ((40 + v.recsize - 1) / v.recsize);  // whole records that hold it
    const std::string tail = "LBLSIZE=" + std::to_string(size) + " TASK='LABEL AT THE END'";
    const size_t at = b.size();
    b.insert(b.end(), tail.begin(), tail.end());
    b.resize(at + size_t(size), 0);
  }
  return b;
}

struct Pds {
  int width = 6, height = 4, recordBytes = 1024, imageRecord = 3, bits = 16;
  int prefix = 0, suffix = 0;  // LINE_PREFIX_BYTES and LINE_SUFFIX_BYTES, written when not 0
  std::string sampleType = "MSB_INTEGER";
  bool fileRecords = true;  // FILE_RECORDS, the file padded to whole records as real files are
  std::vector<std::string> lines = {"MAP_SCALE = 0.075 <KM/PIXEL>", "PRODUCT_CREATION_TIME = 1993-08-01T12:30:00",
                                    "DATA_SET_ID = \"MGN-V-RDRS-5-MIDR-FULL-RES-V1.0\"", "SPACECRAFT_NAME = MAGELLAN"};
};

inline Bytes Make(const Pds& p) {
  std::string t = "PDS_VERSION_ID = PDS3\r\nRECORD_TYPE = FIXED_LENGTH\r\nRECORD_BYTES = " + std::to_string(p.recordBytes) +
                  "\r\n^IMAGE = " + std::to_string(p.imageRecord) + "\r\n";
  const size_t offset = size_t(p.recordBytes) * size_t(p.imageRecord > 1 ? p.imageRecord - 1 : 0);
  const size_t end = offset + size_t(p.height) * (size_t(p.prefix + p.suffix) + size_t(p.width) * size_t(p.bits / 8));
  const size_t records = p.recordBytes > 0 ? (end + size_t(p.recordBytes) - 1) / size_t(p.recordBytes) : 0;
  if (p.fileRecords) t += "FILE_RECORDS = " + std::to_string(records) + "\r\n";
  // A thumbnail's geometry comes first: the IMAGE object's counts.
  t += "GROUP = THUMBNAIL_REQUEST_PARMS\r\n  LINES = 2\r\n  LINE_SAMPLES = 2\r\nEND_GROUP = THUMBNAIL_REQUEST_PARMS\r\n";
  for (const std::string& l : p.lines) t += l + "\r\n";
  t += "OBJECT = IMAGE\r\n  LINES = " + std::to_string(p.height) + "\r\n  LINE_SAMPLES = " + std::to_string(p.width) +
       "\r\n  SAMPLE_TYPE = " + p.sampleType + "\r\n  SAMPLE_BITS = " + std::to_string(p.bits) + "\r\n";
  if (p.prefix) t += "  LINE_PREFIX_BYTES = " + std::to_string(p.prefix) + "\r\n";
  if (p.suffix) t += "  LINE_SUFFIX_BYTES = " + std::to_string(p.suffix) + "\r\n";
  t += "END_OBJECT = IMAGE\r\nEND\r\n";
  Bytes b(t.begin(), t.end());
  if (offset > b.size()) b.resize(offset, ' ');
  // Most significant byte first unless the type says otherwise (a plain
  // INTEGER is, as the standard says).
  const bool big = p.sampleType.rfind("LSB", 0) != 0 && p.sampleType.rfind("PC_", 0) != 0 && p.sampleType.rfind("VAX", 0) != 0;
  for (int r = 0; r < p.height; ++r) {
    for (int k = 0; k < p.prefix; ++k) b.push_back(uint8_t(0xA5 ^ k ^ r));
    for (int x = 0; x < p.width; ++x) Putsample(b, p.bits == 8 ? Sample(p.width, x, r) % 256 : Sample(p.width, x, r), p.bits / 8, big);
    for (int k = 0; k < p.suffix; ++k) b.push_back(uint8_t(0x5A ^ k ^ r));
  }
  if (p.fileRecords && b.size() < records * size_t(p.recordBytes)) b.resize(records * size_t(p.recordBytes), 0);
  return b;
}

}  // namespace planetarygen
