// What the microcirculation tests share: the program started with the Brisca
// menu, video stacks made in memory from a function of (frame, x, y), video
// files written through the ffmpeg command, and the Python second opinions.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "microcirculation/testing/mcavideos.h"
#include "platform/types.h"

struct PicInfo;
struct Vesselrec;

namespace mcatest {

using Framefn = std::function<UInt8(SInt32 frame, SInt32 x, SInt32 y)>;

// Starts the program with the Brisca menu on the bar.
void Start();
// Drops what the event script still holds and stops the program.
void Stop();
// Forgets the cell analyses' load folder, so that a folder run asks for one.
void Clearloadfolder();
// A test of the running program: started with the Brisca menu for each
// test, no load folder chosen, stopped after it. Base is ::testing::Test or
// a ::testing::TestWithParam<...>.
template <class Base = ::testing::Test>
class Session : public Base {
 protected:
  void SetUp() override {
    Start();
    Clearloadfolder();
  }
  void TearDown() override { Stop(); }
};
// Saves the front stack as a prepared video (calibrated, the program's own
// TIFF) at path and closes it.
void Saveprepared(const std::filesystem::path& path);
// Saves the video as the prepared video site.tif in dir (its memory given
// back first) and analyses the folder dir from the Brisca menu.
void Analysefolder(Generatedvideo&& video, const std::filesystem::path& dir);
// A stack window of n frames (frame numbers from 1) in pixel values.
PicInfo* Makestack(SInt16 n, SInt16 w, SInt16 h, const char* title, const Framefn& f);
// Writes a lossless grey movie (FFV1) of n frames in grey levels (255 - pixel
// value); false when the ffmpeg command is missing or failed.
bool Writemovie(const std::filesystem::path& path, SInt16 n, SInt16 w, SInt16 h, const Framefn& f);
// A textured tissue pattern (pixel values), smooth and with strong
// structure at every scale the registration looks at.
UInt8 Tissue(double x, double y);
// Runs a Python script with /usr/bin/python3; its standard output, or
// nullopt-like empty text with ok false when Python or a module is missing.
bool Runpython(const std::string& script, std::string& out);
// The cells (parted by tabs) of the d20 report's row in dir of the video
// named video; none when there is no such row.
std::vector<std::string> Reportrow(const std::filesystem::path& dir, const std::string& video);
// The text of the first file in dir whose name starts with prefix ("" when
// there is none): "MCA-2" the video's log, "MCA-d20-" its report.
std::string Filetext(const std::filesystem::path& dir, const std::string& prefix);
// The tube whose path the vessel's centre points follow, and their mean
// distance from it (1e9 for a vessel without centre points).
size_t Nearesttube(const std::vector<Texturedtube>& tubes, const Vesselrec& v, double& mean);
// The pixel of frame `frame` (1-based) of stack p at (x, y).
UInt8 Pixel(const PicInfo* p, SInt32 frame, SInt32 x, SInt32 y);

}  // namespace mcatest
