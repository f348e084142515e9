// The state the file tests start from: the program as start-up leaves it,
// no queued dialog answers, and a folder of their own that goes at the end.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "display/picinfo.h"
#include "platform/files/files.h"

class FileioTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  FSSpec Spec(const std::string& name) const;
  // A new image window of the pattern tiffgen::Pattern.
  PicInfo* Newimage(SInt16 w, SInt16 h, const char* title = "pattern");
  // Chooses File > item as a person would.
  static void Fileitem(SInt16 item);
  std::string dir_;
};
