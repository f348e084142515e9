#include "importers/stl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formattable.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "importers/semtools.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

namespace {

constexpr SInt32 kSide = 512;
constexpr SInt32 kRecord = 50;
constexpr SInt32 kFirstRecord = 84;
constexpr SInt32 kMostTriangles = 79999;
constexpr double kTicksPerMm = 10000.0;  // coordinates in 0.0001 mm
// Coordinates beyond 100 m are no mesh of a sample: such a record is left out.
constexpr double kFarthestMm = 1.0e5;
constexpr double kMostSamples = 2.0e8;

struct Triangle {
  SInt32 normalZ;
  SInt32 v[3][3];  // vertex, axis
  bool usable;
};

Str255 quotedname() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

// A file that starts as the text form does, whose first bytes are text
// (a binary file's header may begin "solid" too, but its triangle count
// is binary), and whose length does not fit the binary layout.
bool textform(const UInt8* head, SInt32 got, SInt32 length, SInt64 n) {
  if (got < 5 || std::memcmp(head, "solid", 5) != 0) return false;
  for (SInt32 i = 0; i < got; ++i)
    if (!(head[i] == 9 || head[i] == 10 || head[i] == 13 || (head[i] >= 32 && head[i] < 127))) return false;
  return n <= 0 || kFirstRecord + kRecord * n > length;
}

Triangle decode(const UInt8* r) {
  Triangle t{};
  t.usable = true;
  auto tick = [&](const UInt8* at, SInt32& out) {
    const double mm = Real32at(at);
    if (!std::isfinite(mm) || std::abs(mm) > kFarthestMm) {
      t.usable = false;
      out = 0;
      return;
    }
    out = SInt32(Roundaway64(mm * kTicksPerMm));
  };
  tick(r + 8, t.normalZ);
  for (int k = 0; k < 3; ++k)
    for (int a = 0; a < 3; ++a) tick(r + 12 + 12 * k + 4 * a, t.v[k][a]);
  return t;
}

// Whole millimetres outwards, as ticks.
SInt32 lowbound(SInt32 least) { return SInt32(10000 * Roundaway64(least / kTicksPerMm - 0.5)); }
SInt32 highbound(SInt32 most) { return SInt32(10000 * Roundaway64(most / kTicksPerMm + 0.5)); }

}  // namespace

bool Openstlimage() {
  Beginreader(false);
  UInt8 head[kFirstRecord] = {};
  SInt32 length = 0;
  const SInt32 got = Readfilebytes(FileSpec, 0, head, kFirstRecord, "STL image", &length);
  if (got < 0) return false;
  const SInt64 n = got == kFirstRecord ? SInt64(SInt32(Int32at(head + 80))) : 0;
  if (textform(head, got, length, n)) {
    Messagestr = "The STL file ";
    Messagestr += quotedname();
    Messagestr += " is in the text (ASCII) form. Only binary STL files can be opened.";
    Putmessage(Messagestr);
    return false;
  }
  if (got < kFirstRecord) return Damagedfile();
  if (n < 1 || n > kMostTriangles) {
    Messagestr = "Number of triangles in STL file = ";
    Messagestr += Long2str(SInt32(n));
    Putmessage(Messagestr);
    return false;
  }
  // A file that holds fewer records than its count was cut short.
  if (kFirstRecord + kRecord * n > length) return Damagedfile();
  std::vector<UInt8> data(size_t(kRecord * n));
  if (Readfilebytes(FileSpec, kFirstRecord, data.data(), SInt32(data.size()), "STL image") != SInt32(data.size()))
    return Damagedfile();

  std::vector<Triangle> tris(static_cast<size_t>(n));
  SInt32 lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
  bool any = false;
  for (SInt64 i = 0; i < n; ++i) {
    Triangle& t = tris[size_t(i)];
    t = decode(&data[size_t(i * kRecord)]);
    if (!t.usable) continue;
    any = true;
    for (const auto& v : t.v)
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], v[a]);
        hi[a] = std::max(hi[a], v[a]);
      }
  }
  if (!any) return Damagedfile();
  // The bounds are the mesh's own, out to whole millimetres.
  const SInt32 xlow = lowbound(lo[0]), xhigh = highbound(hi[0]);
  const SInt32 ylow = lowbound(lo[1]), yhigh = highbound(hi[1]);
  const SInt32 zlow = lowbound(lo[2]), zhigh = highbound(hi[2]);
  const double s = std::min(double(kSide) / (SInt64(xhigh) - xlow), double(kSide) / (SInt64(yhigh) - ylow));
  // Heights over grey levels 254 (zlow) to 1 (zhigh), the steps the calibration counts.
  const double zs = 253.0 / (SInt64(zhigh) - zlow);

  // A mesh of few large triangles is sampled finely; the samples of the
  // whole mesh stay within a bound, so that no file makes the open crawl.
  const SInt64 budgetSteps = std::max<SInt64>(16, SInt64(std::sqrt(2.0 * kMostSamples / double(n))));
  std::vector<UInt8> top(size_t(kSide * kSide), 0);
  for (const Triangle& t : tris) {
    if (!t.usable || t.normalZ <= 0) continue;
    bool small = true;
    for (int a = 0; a < 2; ++a)
      for (int k = 0; k < 3; ++k)
        if (std::abs(SInt64(t.v[k][a]) - t.v[(k + 1) % 3][a]) > 9999) small = false;
    if (!small) continue;
    // Enough steps a side that the samples lie under a pixel apart.
    double edge = 0;
    for (int k = 0; k < 3; ++k)
      edge = std::max(edge, std::hypot(double(t.v[k][0]) - t.v[(k + 1) % 3][0], double(t.v[k][1]) - t.v[(k + 1) % 3][1]));
    const SInt64 steps = std::clamp<SInt64>(SInt64(std::ceil(1.5 * edge * s)) + 1, 2, std::min<SInt64>(budgetSteps, 1024));
    // The vertices in pixels and grey steps from the low bounds (all at or above 0).
    double X[3], Y[3], Z[3];
    for (int k = 0; k < 3; ++k) {
      X[k] = (double(t.v[k][0]) - xlow) * s;
      Y[k] = (double(t.v[k][1]) - ylow) * s;
      Z[k] = (double(t.v[k][2]) - zlow) * zs;
    }
    const double inv = 1.0 / double(steps);
    for (SInt64 i = 0; i <= steps; ++i) {
      const double a = double(i) * inv;
      for (SInt64 j = 0; j <= steps - i; ++j) {
        const double b = double(j) * inv;
        const double x = X[2] + a * (X[0] - X[2]) + b * (X[1] - X[2]);
        const double y = Y[2] + a * (Y[0] - Y[2]) + b * (Y[1] - Y[2]);
        const double z = Z[2] + a * (Z[0] - Z[2]) + b * (Z[1] - Z[2]);
        const SInt32 col = std::min(Roundaway(x), kSide - 1), line = std::min(Roundaway(y), kSide - 1);
        if (col < 0 || line < 0) continue;
        const size_t at = size_t(line) * kSide + size_t(col);
        const UInt8 v = UInt8(std::clamp<SInt32>(254 - Roundaway(z), 1, 254));
        // Seen from above, the highest point of the mesh shows.
        if (top[at] == 0 || v < top[at]) top[at] = v;
      }
    }
  }

  if (!Newreaderwindow(Natostr(FileSpec.name), kSide, kSide)) return false;
  // Gaps between the samples take the mean of their drawn neighbours; a
  // pixel with none is the lowest level.
  std::vector<UInt8> line(kSide);
  for (SInt32 y = 0; y < kSide; ++y) {
    for (SInt32 x = 0; x < kSide; ++x) {
      const UInt8 here = top[size_t(y * kSide + x)];
      if (here != 0) {
        line[size_t(x)] = here;
        continue;
      }
      SInt32 sum = 0, count = 0;
      for (SInt32 dy = -1; dy <= 1; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx) {
          const SInt32 yy = y + dy, xx = x + dx;
          if (yy < 0 || xx < 0 || yy >= kSide || xx >= kSide) continue;
          const UInt8 v = top[size_t(yy * kSide + xx)];
          if (v) {
            sum += v;
            ++count;
          }
        }
      line[size_t(x)] = count ? UInt8((2 * sum + count) / (2 * count)) : 254;
    }
    Putline(0, y, kSide, line.data());
  }

  PicInfo* p = Info;
  p->ImageClass = 25;
  p->OrvFormat = kFormatStl;
  p->isSPM = false;
  p->wasFFT = true;
  p->ScanStepX = p->ScanStepY = single(0.0001 / s);
  p->ScanSizeX = p->ScanSizeY = single(kSide * 0.0001 / s);
  p->ScanPoints = p->ScanLines = kSide;
  p->RawMin = 0;
  p->RawMax = 253;
  p->ZOffset = single(zlow * 0.0001);
  p->XYUnit = "mm";
  Setreaderzscale((SInt64(zhigh) - zlow) * 0.0001 / 253.0, "mm", kOwnimagecontext);
  p->Instrument.Rotation = -999.0f;
  p->Instrument.Date = Str31(Getfiledate().view().substr(0, 31));
  p->Instrument.Note = Natostr(FileSpec.name);
  p->SourceFile = FileSpec;
  Calibrateuncompensated(Doxyzcalib);
  return Finishoneimage();
}

ORVANE_READER(kFormatStl, Openstlimage);
