// Test helpers of the polarisation module: the program started with the
// Kestra menu on the bar, a folder of the test's own, pop-ups chosen as a
// person does, and raw stacks made of given slices.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "platform/files/files.h"

class Kestratest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  FSSpec Spec(const std::string& name) const;
  std::filesystem::path dir_;
  std::filesystem::path marker_;
};

// What a whole run of the program (RunApplication) starts from: the test
// preferences, a 1280 x 1024 screen, the folder HOME/name made anew and the
// marker that puts the Kestra menu on the bar (its path in marker); the folder.
std::filesystem::path Kestrarunfolder(const std::string& name, std::filesystem::path& marker);
// Queues Kestra > Prepare KVP Stack... on the raw stack as the set-up dialogs
// are answered: the options clicked, the pop-ups of the input sequence set to
// seq, the count of rotations typed, and OK.
void Queueprepare(const std::filesystem::path& raw, const SInt16 (&seq)[6], int rotations);
// The text of every log file below dir.
std::string Readlogs(const std::filesystem::path& dir);
// The azimuths of the four quadrant grains of Writegrainsraw, and the grain
// of pixel (x, y) of its side x side slices (0 top left, 1 top right, 2 and
// 3 below them).
constexpr double kGrainazimuth[4] = {12.0, 57.5, 101.0, 164.0};
inline int Grainof(int side, int x, int y) { return (y >= side / 2 ? 2 : 0) + (x >= side / 2 ? 1 : 0); }
// A raw rotation stack of four grains saved at path, side x side: CP (the
// grains' grey levels), NP, flat field, 19 rotations in 10 degree steps that
// follow each grain's azimuth, and two tilts (the first of grey levels by
// grain where tiltGrains, else flat).
void Writegrainsraw(const std::filesystem::path& path, int side, bool tiltGrains);
// Presses on pop-up item of the front dialog and releases on menuitem.
void Pickpopup(SInt16 item, SInt16 menuitem);
// A stack of w x h slices from slices[k] (row by row, w * h bytes each).
PicInfo* Makestackof(SInt32 w, SInt32 h, const std::vector<std::vector<UInt8>>& slices, const char* title);
// The bytes of slice n (from 1) of p, row by row.
std::vector<UInt8> Slicebytes(const PicInfo* p, SInt32 n);
// The text of a text window's record, CRs as they are.
std::string Textof(const struct Textinforec* t);
// Answers the next n alerts with OK, keeping the text each showed in Kestraalerts().
void Notealerts(int n);
std::vector<std::string>& Kestraalerts();
