// Test helpers of the process commands: the program as start-up leaves it
// (Startprogram), images of given pixels, selections and a look at the pixels.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/picinfo.h"
#include "platform/types.h"

class ProcessCommand : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A new image window of w x h pixels, row by row from values.
  PicInfo* image(SInt16 w, SInt16 h, const std::vector<UInt8>& values, const char* title = "test.tif");
  // A rectangular (kind 1) or oval (kind 2) selection, shown.
  static void select(SInt16 left, SInt16 top, SInt16 right, SInt16 bottom, SInt32 kind = 1);
  static std::vector<UInt8> pixels(const PicInfo* p);
  static void setpixels(PicInfo* p, const std::vector<UInt8>& v);
  static void undo();
  // Answers the next alert with a click on item and keeps its message in text.
  static void answeralert(SInt16 item, std::string& text);
};

// A smooth random texture of w x h pixels in 10..245, the same for the same seed.
std::vector<UInt8> Texture(SInt32 w, SInt32 h, UInt32 seed);
