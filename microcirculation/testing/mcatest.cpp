/*
 * Builds the inputs and reads back the results for tests that drive the running program. A test
 * starts it, makes a stack of frames in memory, has it saved as a prepared video, runs the folder
 * analysis from the menu and then reads the report files. These steps share the program's global
 * state: a new stack is the front window Info, which saving then writes and closes, so no other
 * window may come to the front in between. The movie and Python helpers work through outside
 * commands instead.
 */
#include "microcirculation/testing/mcatest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "cells/testing/cellstest.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/closing.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcarun.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace mcatest {

void Start() { cellstest::Startwithcellsmenu(); }

void Clearloadfolder() { CellsLoadFolder = FSSpec{}; }

void Stop() {
  drive::Headless().clear();
  Stopprogram();
}

void Saveprepared(const fs::path& path) {
  Setmcacalibration();
  Saveaswhat = 0;
  FSSpec spec;
  FSSpecFromPath(path.string(), &spec);
  Saveas(spec);
  Getridofwindow(Info);
}

PicInfo* Makestack(SInt16 n, SInt16 w, SInt16 h, const char* title, const Framefn& f) {
  if (!Newpicwindow(title, w, h)) return nullptr;
  PicInfo* p = Info;
  if (!Makestackfromwindow()) return nullptr;
  for (SInt16 k = 2; k <= n; ++k) {
    // At this point k - 1 slices exist, so the last one is made current before the next is added:
    // for k = 3, slice 2.
    Selectslice(k - 1);
    p->StackInfo->CurrentSlice = SInt16(k - 1);
    if (!Addslice(false)) return nullptr;
  }
  for (SInt16 k = 1; k <= n; ++k) {
    UInt8* base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[k]);
    // Rows lie RowBytes apart, which need not equal w, so the offset must not be computed from the
    // width.
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) base[size_t(y) * size_t(p->RowBytes) + size_t(x)] = f(k, x, y);
  }
  p->StackInfo->CurrentSlice = 1;
  Selectslice(1);
  p->Changes = false;
  return p;
}

bool Writemovie(const fs::path& path, SInt16 n, SInt16 w, SInt16 h, const Framefn& f) {
  if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) return false;
  const fs::path raw = fs::path(path).replace_extension(".gray");
  {
    // The inner block closes the stream, so the raw file is complete on disk before ffmpeg reads
    // it.
    std::ofstream out(raw, std::ios::binary);
    std::vector<char> row(static_cast<size_t>(w));
    for (SInt16 k = 1; k <= n; ++k)
      for (SInt32 y = 0; y < h; ++y) {
        // Pixel values and grey levels run opposite ways: a pixel value of 30 is written as grey
        // 225.
        for (SInt32 x = 0; x < w; ++x) row[size_t(x)] = char(255 - f(k, x, y));
        out.write(row.data(), std::streamsize(row.size()));
      }
  }
  std::ostringstream cmd;
  cmd << "ffmpeg -loglevel error -y -f rawvideo -pix_fmt gray -s " << w << "x" << h << " -r 25 -i '" << raw.string()
      << "' -c:v ffv1 -pix_fmt gray '" << path.string() << "' > /dev/null 2>&1";
  const int rc = std::system(cmd.str().c_str());
  fs::remove(raw);
  return rc == 0 && fs::exists(path);
}

// The three amplitudes add up to 95, so the sum stays within 15 to 205 and only the lower clamp at
// 20 can take effect. The result depends on x and y alone, so a shifted frame can be made by
// shifting the arguments.
UInt8 Tissue(double x, double y) {
  // A sum of blobs on an irregular lattice: sharp enough for whole-pixel
  // registration, smooth enough for bilinear sampling.
  double v = 0;
  v += 40 * std::sin(x * 0.21 + std::sin(y * 0.05) * 3) * std::cos(y * 0.17 + std::cos(x * 0.04) * 2);
  v += 30 * std::sin((x + 2 * y) * 0.09) * std::sin((3 * x - y) * 0.05);
  v += 25 * std::cos(std::hypot(x - 300, y - 260) * 0.11);
  return UInt8(std::lround(std::clamp(110 + v, 20.0, 230.0)));
}

bool Runpython(const std::string& script, std::string& out) {
  if (!fs::exists("/usr/bin/python3")) return false;
  const fs::path file = fs::temp_directory_path() / ("mca_" + std::to_string(::getpid()) + ".py");
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before Python opens it.
  std::ofstream(file) << script;
  const std::string cmd = "/usr/bin/python3 '" + file.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return false;
  char buf[4096];
  out.clear();
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, got);
  // Waits for the script to end; an uncaught exception, such as a failed import, gives a non-zero
  // status and so false.
  const int rc = ::pclose(pipe);
  fs::remove(file);
  return rc == 0;
}

std::vector<std::string> Reportrow(const fs::path& dir, const std::string& video) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.path().filename().string().starts_with("MCA-d20-")) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream rows(text);
    // Rows end in a carriage return, not a line feed. The name may match anywhere in a row, and
    // the first such row is taken.
    for (std::string row; std::getline(rows, row, '\r');) {
      if (row.find(video) == std::string::npos) continue;
      std::vector<std::string> cells;
      std::istringstream cs(row);
      for (std::string c; std::getline(cs, c, '\t');) cells.push_back(c);
      return cells;
    }
  }
  return {};
}

void Analysefolder(Generatedvideo&& video, const fs::path& dir) {
  {
    // Takes over the frames, so that their memory is released at the end of this block, before the
    // saving and the analysis.
    const Generatedvideo g = std::move(video);
    // The frames copied row by row (the pixels are the generator's).
    PicInfo* p = Makestack(SInt16(g.frames), SInt16(g.width), SInt16(g.height), "video",
                           [](SInt32, SInt32, SInt32) { return UInt8(0); });
    if (p)
      for (SInt32 k = 1; k <= g.frames; ++k) {
        // Stack frames count from 1 and the generator's from 0; the source rows are packed at
        // g.width, the target rows lie RowBytes apart.
        UInt8* base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[k]);
        for (SInt32 y = 0; y < g.height; ++y)
          std::memcpy(base + size_t(y) * size_t(p->RowBytes), &g.pixels[size_t(k - 1)][size_t(y) * size_t(g.width)],
                      size_t(g.width));
      }
  }
  Saveprepared(dir / "site.tif");
  // The answer must be queued before the menu command, which asks for the folder while it runs.
  AnswerNextFileDialog(dir.string());
  cellstest::Choose(kBriscaMenuID, 3);
}

std::string Filetext(const fs::path& dir, const std::string& prefix) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.path().filename().string().starts_with(prefix)) continue;
    std::ifstream in(e.path(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return {};
}

// Averages the distance of the vessel's points from each tube's path, so a vessel that follows
// just part of a tube still matches it. On a tie the earlier tube wins. Index 0 is also returned
// when there are no points or no tubes, so check mean before using it.
size_t Nearesttube(const std::vector<Texturedtube>& tubes, const Vesselrec& v, double& mean) {
  size_t near = 0;
  mean = 1e9;
  for (size_t k = 0; k < tubes.size() && v.NumCentrePoints > 0; ++k) {
    const Tubepath path = Maketubepath(tubes[k]);
    double sum = 0;
    for (SInt16 i = 1; i <= v.NumCentrePoints; ++i) sum += Distancefrompath(path, v.CentrePoint[size_t(i)].x, v.CentrePoint[size_t(i)].y);
    if (sum / v.NumCentrePoints < mean) mean = sum / v.NumCentrePoints, near = k;
  }
  return near;
}

// Reads the frame directly, without changing the selected slice; frame, x and y must lie within
// the stack.
UInt8 Pixel(const PicInfo* p, SInt32 frame, SInt32 x, SInt32 y) {
  return UInt8((*p->StackInfo->PicBaseH[frame])[size_t(y) * size_t(p->RowBytes) + size_t(x)]);
}

}  // namespace mcatest
