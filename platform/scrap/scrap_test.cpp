/*
 * Runs the scrap against the headless front end, whose clipboard plays the desktop. Text is
 * followed in both directions, through the encoding and line-end conversion, and into TextEdit's
 * scrap. Change counts and stale references show when the scrap was really replaced. The scrap
 * outlives each test, so the fixture resets the front end and then clears the scrap.
 */
#include "platform/scrap/scrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frontend/testing/driver.h"
#include "platform/textedit/textedit.h"

namespace {

std::string TextFlavor(ScrapRef ref) {
  Size n = 0;
  if (GetScrapFlavorSize(ref, kScrapFlavorTypeText, &n) != noErr) return "<none>";
  std::string s(size_t(n), '\0');
  EXPECT_EQ(GetScrapFlavorData(ref, kScrapFlavorTypeText, &n, s.data()), noErr);
  return s;
}

std::string TEScrapText() { return std::string(*TEScrapHandle(), size_t(TEGetScrapLength())); }

class ScrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fe_ = &drive::Reset(200, 200);
    // Comes after the reset so that the new front end's clipboard is emptied and remembered as
    // seen. Without it, flavours from an earlier test would still be there.
    ClearCurrentScrap();
  }
  HeadlessFrontEnd* fe_ = nullptr;
};

TEST_F(ScrapTest, TextGoesToTheDesktopAsUtf8WithLineFeeds) {
  const SInt32 before = GetScrapChangeCount();
  ASSERT_EQ(ClearCurrentScrap(), noErr);
  ScrapRef ref;
  ASSERT_EQ(GetCurrentScrap(&ref), noErr);
  const std::string mac = "Mean\t12.5 \xB5m\rArea\r";  // µ in Mac Roman
  ASSERT_EQ(PutScrapFlavor(ref, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(mac.size()), mac.data()), noErr);
  EXPECT_EQ(fe_->clipboardText(), "Mean\t12.5 \xC2\xB5m\nArea\n");
  // One change for the clear and one for the put. Getting the reference adds none, because the
  // desktop still holds what the clear left.
  EXPECT_EQ(GetScrapChangeCount(), before + 2);
  EXPECT_EQ(TextFlavor(ref), mac);
  EXPECT_EQ(TEScrapText(), mac);
  // Looking again without a change on the desktop changes nothing.
  ScrapRef again;
  ASSERT_EQ(GetCurrentScrap(&again), noErr);
  EXPECT_EQ(again, ref);
  EXPECT_EQ(GetScrapChangeCount(), before + 2);
}

TEST_F(ScrapTest, DesktopTextReplacesTheScrapWhenItChanged) {
  ScrapRef ref;
  GetCurrentScrap(&ref);
  const char pict[] = "picture bytes";
  // sizeof counts the terminating zero, so 14 bytes are stored. A picture does not touch the
  // desktop's text.
  ASSERT_EQ(PutScrapFlavor(ref, kScrapFlavorTypePicture, 0, sizeof pict, pict), noErr);
  const SInt32 before = GetScrapChangeCount();

  // The literal is split before "e" because e is a hex digit and would otherwise be read as part
  // of \x9F. One LF and one CR LF are mixed in; each must come back as a single CR.
  fe_->setClipboardText("Gr\xC3\xB6\xC3\x9F" "e\nline two\r\nend \xE2\x82\xAC\xF0\x9F\x98\x80");
  ScrapRef now;
  ASSERT_EQ(GetCurrentScrap(&now), noErr);
  // The whole replacement counts as one change, although it drops the picture and adds text.
  EXPECT_EQ(GetScrapChangeCount(), before + 1);
  EXPECT_NE(now, ref);
  // ö ß in Mac Roman, CR line ends; € has a Mac Roman form, the emoji not.
  EXPECT_EQ(TextFlavor(now), "Gr\x9A\xA7" "e\rline two\rend \xDB?");
  EXPECT_EQ(TEScrapText(), TextFlavor(now));
  Size n;
  EXPECT_EQ(GetScrapFlavorSize(now, kScrapFlavorTypePicture, &n), scrapFlavorNotFoundErr);
  // The reference from before the change is stale.
  EXPECT_EQ(GetScrapFlavorSize(ref, kScrapFlavorTypeText, &n), badScrapRefErr);
  EXPECT_EQ(PutScrapFlavor(ref, kScrapFlavorTypeText, 0, 1, "x"), badScrapRefErr);
}

TEST_F(ScrapTest, FlavoursSizesAndErrors) {
  ScrapRef ref;
  GetCurrentScrap(&ref);
  const std::vector<UInt8> pict(300, 0x5A);
  ASSERT_EQ(PutScrapFlavor(ref, kScrapFlavorTypePicture, 0, Size(pict.size()), pict.data()), noErr);
  ASSERT_EQ(PutScrapFlavor(ref, kScrapFlavorTypeText, kScrapFlavorMaskSenderOnly, 3, "abc"), noErr);
  EXPECT_EQ(fe_->clipboardText(), "");  // sender-only text stays inside
  EXPECT_EQ(PutScrapFlavor(ref, kScrapFlavorTypeText, 0, 1, "x"), duplicateScrapFlavorErr);
  EXPECT_EQ(PutScrapFlavor(ref, FOUR_CHAR("styl"), 0, 4, nullptr), nilScrapFlavorDataErr);
  // The data pointer is valid here, so the negative size alone causes the error.
  EXPECT_EQ(PutScrapFlavor(ref, FOUR_CHAR("styl"), 0, -1, "x"), illegalScrapFlavorSizeErr);

  UInt32 count = 0;
  ASSERT_EQ(GetScrapFlavorCount(ref, &count), noErr);
  EXPECT_EQ(count, 2u);
  ScrapFlavorInfo info[4];
  // Room for one of the two flavours: the first one put comes back, and room reports 1.
  UInt32 room = 1;
  ASSERT_EQ(GetScrapFlavorInfoList(ref, &room, info), noErr);
  EXPECT_EQ(room, 1u);
  EXPECT_EQ(info[0].flavorType, kScrapFlavorTypePicture);
  // Set again because the call before overwrote it with the number filled.
  room = 4;
  ASSERT_EQ(GetScrapFlavorInfoList(ref, &room, info), noErr);
  ASSERT_EQ(room, 2u);
  EXPECT_EQ(info[1].flavorType, kScrapFlavorTypeText);
  EXPECT_EQ(info[1].flavorFlags, ScrapFlavorFlags(kScrapFlavorMaskSenderOnly));

  // Data is cut to the room given.
  std::vector<UInt8> buf(10, 0);
  Size n = 10;
  ASSERT_EQ(GetScrapFlavorData(ref, kScrapFlavorTypePicture, &n, buf.data()), noErr);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(buf, std::vector<UInt8>(10, 0x5A));
  EXPECT_EQ(GetScrapFlavorData(ref, FOUR_CHAR("none"), &n, buf.data()), scrapFlavorNotFoundErr);

  // Clearing empties it and the desktop too.
  fe_->setClipboardText("");
  const SInt32 before = GetScrapChangeCount();
  ClearCurrentScrap();
  // The clear alone is counted: the desktop was already empty, so setting it to empty text is no
  // outside change.
  EXPECT_EQ(GetScrapChangeCount(), before + 1);
  GetCurrentScrap(&ref);
  ASSERT_EQ(GetScrapFlavorCount(ref, &count), noErr);
  EXPECT_EQ(count, 0u);
}

TEST_F(ScrapTest, TextEditScrapBridge) {
  const std::string text = "from TextEdit\r";
  TESetScrapLength(SInt32(text.size()));
  std::memcpy(*TEScrapHandle(), text.data(), text.size());
  ASSERT_EQ(CurrentScrapFromTEScrap(), noErr);
  EXPECT_EQ(fe_->clipboardText(), "from TextEdit\n");
  fe_->setClipboardText("desktop");
  // No GetCurrentScrap is needed first, because the bridge looks at the desktop itself.
  ASSERT_EQ(TEScrapFromCurrentScrap(), noErr);
  EXPECT_EQ(TEScrapText(), "desktop");
}

}  // namespace
