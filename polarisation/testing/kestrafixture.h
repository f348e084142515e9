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
