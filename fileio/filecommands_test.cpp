/*
 * Tests drive the File menu as a user would: they make or open a window, let Updateallmenus set
 * the item texts and enabling, then check these or run an item by its number through Fileitem.
 * Image state is read and set directly through the global Info or the pointer Newimage returns,
 * which stands in for loading a file in that state. Where an item asks for a file, the dialog's
 * answer must be queued before Fileitem runs.
 */
#include "fileio/filecommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/keys.h"
#include "display/drawing.h"
#include "display/selection.h"
#include "display/selections.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/import.h"
#include "fileio/testing/tiffgen.h"
#include "fileio/testing/fixture.h"
#include "platform/menus/menus.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "platform/frontend/testing/driver.h"
#include "text/textwindows.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class Filemenu : public FileioTest {
 protected:
  static std::string item(SInt16 i) {
    Str255 t;
    GetMenuItemText(Filemenuh, i, t);
    return t.str();
  }
  static bool enabled(SInt16 i) { return IsMenuItemEnabled(Filemenuh, i); }
  // Makeregion takes no argument, so the type and rectangle have to be set before it is called.
  // The callers pass the image they have just made, which is the current one.
  static void select(PicInfo* p, Rect r) {
    p->RoiType = kRoiRectangle;
    p->RoiRect = r;
    Makeregion();
    p->RoiShowing = true;
  }
};

// Save As with a text window in front saves the text under the new name,
// with an image open behind it or none at all; the image stays as it was.
TEST_F(Filemenu, SaveAsWithATextWindowInFrontSavesTheText) {
  for (const bool withImage : {false, true}) {
    SCOPED_TRACE(withImage ? "an image behind" : "no image");
    if (withImage) Newimage(16, 8, "behind");
    const std::string src = Path(withImage ? "notes.txt" : "alone.txt");
    std::ofstream(src, std::ios::binary) << "line one\rline two\r";
    drive::OpenDocuments({src});
    Play();
    // Item 8 acts on the front window, so the rest of the pass means nothing unless the text
    // window is in front.
    ASSERT_EQ(Currentwindow(), kTextWindowKind);
    Updateallmenus();
    ASSERT_TRUE(enabled(8));
    const std::string to = Path(withImage ? "copy.txt" : "copy2.txt");
    AnswerNextFileDialog(to);
    Fileitem(8);
    std::ifstream in(to, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    // The carriage returns of the source are written as line feeds.
    EXPECT_EQ(got.str(), "line one\nline two\n");
    EXPECT_EQ(TextInfo->Title.str(), withImage ? "copy.txt" : "copy2.txt");
    if (withImage) {
      EXPECT_EQ(Info->Title.str(), "behind");
      EXPECT_EQ(Info->PictureType, 0) << "the image was not saved";
    }
  }
  // Two sources and two copies, one pair from each pass; an image file written as well would make
  // five.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 4) << "only the texts were written";
}

TEST_F(Filemenu, ItemsAreNamedForTheFrontWindowAndTheModifiers) {
  PicInfo* p = Newimage(40, 30, "menu");
  Updateallmenus();
  // The byte C9 is the ellipsis in Mac Roman. With Option, item 9 ends in three full stops
  // instead, so the two spellings are not interchangeable here.
  EXPECT_EQ(item(6), "Close\xC9");
  EXPECT_EQ(item(7), "Save");
  EXPECT_EQ(item(9), "Export\xC9");
  EXPECT_EQ(item(12), "Revert to Saved");
  EXPECT_FALSE(enabled(12)) << "a new image has no file to go back to";
  EXPECT_TRUE(enabled(14));

  select(p, MakeRect(2, 2, 10, 10));
  Updateallmenus();
  EXPECT_EQ(item(7), "Save Selection");
  EXPECT_EQ(item(8), "Save Selection As\xC9");
  EXPECT_EQ(item(9), "Export Selection As\xC9");
  EXPECT_EQ(item(13), "Duplicate Selection");
  // Opened from a TIFF file, the image saves in place even with a selection.
  p->PictureType = 8;
  Updateallmenus();
  EXPECT_EQ(item(7), "Save");
  EXPECT_EQ(item(8), "Save Selection As\xC9");

  OptionKeyWasDown = true;
  Updateallmenus();
  EXPECT_EQ(item(6), "Close All\xC9");
  EXPECT_EQ(item(7), "Save All");
  EXPECT_EQ(item(9), "Export Options...");
  EXPECT_EQ(item(4), "Import ROI Stack");
  // The flag is a global the menu update reads, so it is cleared before the next update.
  OptionKeyWasDown = false;

  // Data imported from more than 8 bits rescale rather than revert.
  p->RawDataDepth = 2;
  p->Revertable = true;
  Updateallmenus();
  EXPECT_EQ(item(12), "Rescale");
  EXPECT_TRUE(enabled(12));
}

TEST_F(Filemenu, ThePrintItemNamesWhatPrints) {
  Updateallmenus();
  // With nothing to print the word is missing, and the space before it stays.
  EXPECT_EQ(item(20), "Print \xC9");
  EXPECT_FALSE(enabled(20));
  PicInfo* p = Newimage(20, 20, "print");
  Updateallmenus();
  EXPECT_EQ(item(20), "Print Image\xC9");
  select(p, MakeRect(1, 1, 5, 5));
  Updateallmenus();
  EXPECT_EQ(item(20), "Print Selection\xC9");
}

TEST_F(Filemenu, ASelectionPartlyOffTheImageGoesWhenTheMenuOpens) {
  PicInfo* p = Newimage(40, 30, "off");
  // The image is 40 by 30, so the edge at 50 lies outside it on either axis.
  select(p, MakeRect(20, 30, 40, 50));
  Updateallmenus();
  EXPECT_FALSE(p->RoiShowing);
}

TEST_F(Filemenu, RevertToSavedRereadsATiffAndHidesTheSelection) {
  PicInfo* p = Newimage(24, 16, "tiff");
  AnswerNextFileDialog(Path("tiff.tif"), 2);
  Fileitem(8);
  ASSERT_EQ(p->PictureType, 8);
  ASSERT_TRUE(p->Revertable);
  // A copy, because the loop below overwrites the first 50 pixels in place and the revert must
  // bring them back.
  const std::vector<UInt8> saved(p->PixelBase, p->PixelBase + p->ImageSize);
  for (SInt32 i = 0; i < 50; ++i) p->PixelBase[i] = 3;
  p->Changes = true;
  select(p, MakeRect(1, 1, 5, 5));
  Updateallmenus();
  ASSERT_TRUE(enabled(12));
  Fileitem(12);
  EXPECT_EQ(std::vector<UInt8>(p->PixelBase, p->PixelBase + p->ImageSize), saved);
  EXPECT_FALSE(p->Changes);
  EXPECT_FALSE(p->RoiShowing);
}

TEST_F(Filemenu, RescaleSpreadsThePartOfTheRangeTheTableShows) {
  // 16-bit values 1000, 1007, ... as a raw file.
  std::vector<UInt8> raw;
  for (SInt32 i = 0; i < 20 * 10; ++i) {
    const UInt16 v = UInt16(1000 + 7 * i);
    // Low byte first: 1000 is stored as E8 03.
    raw.push_back(UInt8(v));
    raw.push_back(UInt8(v >> 8));
  }
  tiffgen::Save(Path("ramp.raw"), raw);
  Importcontext ctx;
  ctx.WhatToImport = kImportCustom;
  ctx.ImportCustomWidth = 20;
  ctx.ImportCustomHeight = 10;
  ctx.ImportCustomDepth = kDepth16Unsigned;
  ASSERT_TRUE(Importfile(Spec("ramp.raw"), ctx));
  PicInfo* p = Info;
  // Kept as copies, since item 12 changes both fields.
  const SInt32 high = p->RescaleHigh, low = p->RescaleLow, range = high - low;
  ASSERT_GT(range, 1000);
  Updateallmenus();
  EXPECT_EQ(item(12), "Rescale");
  ASSERT_TRUE(enabled(12));
  // The table stretched over its middle half, as the LUT window leaves it.
  p->LutStart = 64;
  p->LutEnd = 191;
  Fileitem(12);
  // The table leaves out 64 of 255 steps at each end. For a range of 1000 to 2393, cut is 1393 *
  // 64 / 255, rounded to 350, and the new range is 1350 to 2043.
  const SInt32 cut = SInt32(std::lround(range * 64 / 255.0));
  EXPECT_EQ(p->RescaleHigh, high - cut);
  EXPECT_EQ(p->RescaleLow, low + cut);
  EXPECT_EQ(p->LutStart, 0) << "the table is plain again";
  EXPECT_EQ(p->LutEnd, 255);
  // Values below the new range are as light as they go, the calibration follows.
  EXPECT_EQ(UInt8(p->PixelBase[0]), 254);
  EXPECT_EQ(UInt8(p->PixelBase[1]), 254);
  // Pixel value 254 must now stand for the new low end, not the old one.
  const double v = p->Coefficients[0] + p->Coefficients[1] * 254;
  EXPECT_NEAR(v, low + cut, 1.0);
  // A plain table goes back to the whole range found.
  Fileitem(12);
  // The first rescale narrowed the range, so this passes only if the found limits were kept apart
  // from it.
  EXPECT_EQ(p->RescaleHigh, p->FoundMax);
  EXPECT_EQ(p->RescaleLow, p->FoundMin);
}

TEST_F(Filemenu, CloseClosesTheFrontImage) {
  Newimage(10, 10, "one");
  Newimage(10, 10, "two");
  ASSERT_EQ(Npics, 2);
  // The image made last is in front, so "two" closes and "one" becomes current.
  Fileitem(6);
  EXPECT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "one");
}

}  // namespace
