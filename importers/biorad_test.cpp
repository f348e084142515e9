#include "importers/biorad.h"

#include <gtest/gtest.h>

#include "importers/testing/readertest.h"

#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "fileio/testing/fixture.h"
#include "importers/headertext/readershared.h"
#include "importers/testing/bioradgen.h"
#include "fileio/import/compensation.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/windows/windows.h"

namespace {

using readertest::gAlerts;

class Biorad : public readertest::Readertest {
 protected:
  void open(const std::string& name, const bioradgen::File& f) {
    bioradgen::Save(Path(name), bioradgen::Make(f));
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
  }
};

// Every image opens in place and under its number; with automatic stacking
// they become one stack; 16-bit files keep the order of their samples.
TEST_F(Biorad, ImagesOpenInPlaceAndStackWhenAsked) {
  bioradgen::File f;
  open("cells.pic", f);
  ASSERT_EQ(Npics, 3);
  const auto p = images();
  EXPECT_EQ(p[0]->Title.str(), "cells.pic");
  EXPECT_EQ(p[2]->Title.str(), "cells.pic #3");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p[size_t(i)]->ImageWidth, 7);
    EXPECT_EQ(p[size_t(i)]->ImageHeight, 5);
    EXPECT_EQ(p[size_t(i)]->OrvFormat, 44);
    for (auto [x, y] : {std::pair{0, 0}, {6, 0}, {0, 4}, {6, 4}})
      // The table is inverted with the values, so that bright stays bright.
      EXPECT_EQ(pixel(p[size_t(i)], x, y), 255 - bioradgen::Sample(f, i, x, y)) << i << " at " << x << "," << y;
  }
  Closeallimagesquietly();

  AutoStackSPM = true;
  open("stack.pic", f);
  ASSERT_EQ(Npics, 1);
  ASSERT_NE(images()[0]->StackInfo, nullptr);
  EXPECT_EQ(images()[0]->StackInfo->nSlices, 3);
  Closeallimagesquietly();
  AutoStackSPM = false;

  bioradgen::File wide;
  wide.sixteen = true;
  wide.images = 1;
  open("wide.pic", wide);
  ASSERT_EQ(Npics, 1);
  // Rescaled (the highest sample grey level 1, the lowest 254), then inverted.
  EXPECT_EQ(pixel(images()[0], 0, 0), 1);
  EXPECT_EQ(pixel(images()[0], 6, 4), 254);
}

// An image count beyond the file's data is a damaged file: a message and
// no window, whatever the count (it once ran past the list of images).
TEST_F(Biorad, ACountBeyondTheDataMakesNoWindow) {
  for (int declared : {4, 30000, 65535}) {
    bioradgen::File f;
    f.declared = declared;
    gAlerts.clear();
    Notealerts(1);
    open("many.pic", f);
    EXPECT_EQ(Npics, 0) << declared;
    EXPECT_EQ(gAlerts, std::vector<std::string>{"File \"many.pic\" is damaged or not in the expected format."}) << declared;
  }
}

}  // namespace
