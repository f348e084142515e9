// What File > Open leaves of every real sample beside the source tree, and of
// a generated NanoScope scan under each kind of load-time levelling, as
// recorded before the readers and the import path were made faster: each
// image's size, pixels (every slice of a stack), title, calibration and
// range, and the curves a file of curves plots. Any change to what a user
// sees after an open changes a digest here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "display/drawing.h"
#include "display/stackinfo.h"
#include "importers/testing/nanoscopegen.h"
#include "importers/testing/readertest.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "plots/plotwindow.h"
#include "platform/windows/windows.h"

namespace {

struct Digest {
  UInt64 h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const UInt8* b = static_cast<const UInt8*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  void text(const std::string& s) {
    bytes(s.data(), s.size());
    value(s.size());
  }
};

void pixelsOf(Digest& d, const PicInfo* p, const UInt8* base) {
  if (!base) return;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) d.bytes(base + ptrdiff_t(y) * p->RowBytes, size_t(p->ImageWidth));
}

std::set<WindowPtr> windowsNow() {
  std::set<WindowPtr> out;
  for (WindowPtr w = GetWindowList(); w; w = GetNextWindow(w)) out.insert(w);
  return out;
}

// Everything an open leaves that a user sees or measures; before: the
// windows there before it (the floating windows, and whatever earlier tests
// of the program left), whose titles say nothing of the open.
UInt64 digestOfOpen(const std::set<WindowPtr>& before) {
  Digest d;
  d.value(Npics);
  for (SInt16 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p) continue;
    d.value(p->ImageWidth);
    d.value(p->ImageHeight);
    d.text(p->Title.str());
    Str255 wt;
    GetWTitle(p->Wptr, wt);
    d.text(wt.str());
    if (p->StackInfo && p->StackInfo->nSlices > 1) {
      d.value(p->StackInfo->nSlices);
      for (SInt16 s = 1; s <= p->StackInfo->nSlices; ++s)
        if (Handle h = p->StackInfo->PicBaseH[s]) pixelsOf(d, p, reinterpret_cast<const UInt8*>(*h));
    } else {
      pixelsOf(d, p, reinterpret_cast<const UInt8*>(p->PixelBase));
    }
    for (double v : {p->XScale, p->YScale, p->ZScale, p->PixelAspectRatio}) d.value(v);
    d.text(p->XYUnit.str());
    d.text(p->ZUnit.str());
    d.value(p->DensityFunction);
    d.value(p->NCoefficients);
    for (double c : p->Coefficients) d.value(c);
    for (SInt32 v : {p->FoundMin, p->FoundMax, p->RescaleLow, p->RescaleHigh, p->DataMin, p->DataMax, p->RawMin,
                     p->RawMax, p->ZOffsetValue, p->PrevScaleMin, p->PrevScaleMax})
      d.value(v);
    for (single v : {p->ScanSizeX, p->ScanSizeY, p->ScanStepX, p->ScanStepY, p->ZScaleFactor, p->ZOffset}) d.value(v);
    d.value(p->SpatiallyCalibrated);
    d.value(p->isSPM);
    Info = p;
    Generatevalues();
    d.value(Cvalue[1]);
    d.value(Cvalue[254]);
  }
  // The other windows the open made (plots, text) by title, and the
  // plotted values when it made the plot window.
  for (WindowPtr w = GetWindowList(); w; w = GetNextWindow(w)) {
    if (before.count(w) || !IsWindowVisible(w) || Getinfoforwin(w)) continue;
    Str255 s;
    GetWTitle(w, s);
    if (s.str().rfind("Session Log", 0) == 0) continue;
    d.text(s.str());
  }
  if (Plotwindow && !before.count(Plotwindow) && Plotcount > 0) {
    d.value(Plotcount);
    d.bytes(Plotdata.data(), sizeof(single) * size_t(std::min<SInt32>(Plotcount, SInt32(Plotdata.size()))));
  }
  return d.h;
}

// The recorded digests: file, levelling ("raw": none; "tilt": start-up's
// plane), digest. Samples not in the folder are skipped.
struct Recorded {
  const char* file;
  const char* levelling;
  UInt64 digest;
};
#include "importers/testdata/realsamples_record.inc"

class Realsamplesrecord : public readertest::Readerdefaultstest {
 protected:
  void TearDown() override {
    XYtiltCompensation = QuadraticBgndSub = LineByLineFit = Point3comp = false;
    LineFitOrder = 1;
    Closeallimagesquietly();
    if (Plotwindow) Closeplotwindow();
    readertest::Readerdefaultstest::TearDown();
  }
  UInt64 openAndDigest(const std::string& path) {
    Closeallimagesquietly();
    if (Plotwindow) Closeplotwindow();
    const std::set<WindowPtr> before = windowsNow();
    openPath(path, 12);
    Play();
    const UInt64 h = digestOfOpen(before);
    Closeallimagesquietly();
    if (Plotwindow) Closeplotwindow();
    return h;
  }
};

TEST_F(Realsamplesrecord, EverySampleOpensAsRecorded) {
  const std::string dir = readertest::Samplesdir();
  if (dir.empty()) GTEST_SKIP() << "no samples beside the source tree";
  // Files a reader finds beside the one opened go along.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) sample(e.path().filename().string());
  const bool print = std::getenv("ORVANE_PRINT_RECORD") != nullptr;
  int checked = 0;
  for (const Recorded& r : kRecorded) {
    if (!std::filesystem::exists(dir + r.file)) continue;
    SCOPED_TRACE(std::string(r.file) + " " + r.levelling);
    resetState();
    XYtiltCompensation = std::strcmp(r.levelling, "tilt") == 0;
    const UInt64 h = openAndDigest(Path(r.file));
    if (print) std::printf("    {\"%s\", \"%s\", 0x%016llxull},\n", r.file, r.levelling, (unsigned long long)h);
    EXPECT_EQ(h, r.digest);
    ++checked;
  }
  EXPECT_GT(checked, 0) << "the samples folder holds none of the recorded files";
}

// A NanoScope scan of a tilted, bumpy surface with a scan-line step, under
// each load-time levelling the import offers.
TEST_F(Realsamplesrecord, GeneratedScanUnderEachLevellingAsRecorded) {
  nsgen::File f;
  f.width = 200;
  f.height = 120;
  nsgen::Channel defl;
  defl.kind = defl.label = "Deflection";
  f.channels.push_back(defl);
  std::vector<int32_t> offsets;
  std::vector<uint8_t> bytes = nsgen::Make(f, &offsets);
  for (size_t c = 0; c < offsets.size(); ++c)
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const double v = 40.0 * x - 25.0 * y + 0.3 * (x - 100) * (x - 100) +
                         3000 * std::exp(-((x - 70) * (x - 70) + (y - 50) * (y - 50)) / 200.0) + (y % 17 == 3 ? 900 : 0) +
                         ((x * 7919 + y * 104729 + int(c) * 31) % 211) - 6000.0 * double(c);
        const int16_t s = int16_t(std::lround(std::clamp(v, -32768.0, 32767.0)));
        const size_t at = size_t(offsets[c]) + 2 * (size_t(y) * size_t(f.width) + size_t(x));
        bytes[at] = uint8_t(s & 0xFF);
        bytes[at + 1] = uint8_t((s >> 8) & 0xFF);
      }
  const std::string path = Path("bumps.001");
  nsgen::Save(path, bytes);
  struct Case {
    const char* name;
    bool tilt, quadratic, lineFit;
    SInt16 order;
    UInt64 want;
  };
  const Case cases[] = {
#include "importers/testdata/levelling_record.inc"
  };
  const bool print = std::getenv("ORVANE_PRINT_RECORD") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetState();
    XYtiltCompensation = c.tilt;
    QuadraticBgndSub = c.quadratic;
    LineByLineFit = c.lineFit;
    LineFitOrder = c.order;
    const UInt64 h = openAndDigest(path);
    if (print)
      std::printf("      {\"%s\", %d, %d, %d, %d, 0x%016llxull},\n", c.name, c.tilt, c.quadratic, c.lineFit, c.order,
                  (unsigned long long)h);
    EXPECT_EQ(h, c.want);
  }
}

}  // namespace
