#include "importers/zeisslsm.h"

#include <gtest/gtest.h>

#include "importers/testing/readertest.h"

#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/damages.h"
#include "importers/testing/lsmgen.h"
#include "importers/testing/transfer.h"
#include "fileio/testing/tiffgen.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/windows/windows.h"
#include "fileio/fileioglobals.h"
#include "shell/testing/start.h"

namespace {

using readertest::gAlerts;

class Lsm : public readertest::Readertest {
 protected:
  void open(const std::string& name, const lsmgen::File& f) {
    lsmgen::Save(Path(name), lsmgen::Make(f));
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
  }
};

// Each channel becomes a stack of the sections (the thumbnails between them
// left out), calibrated from either kind of parameter block.
TEST_F(Lsm, ChannelsBecomeCalibratedStacksOfTheirSections) {
  for (bool old : {false, true}) {
    lsmgen::File f;
    f.oldBlock = old;
    open("cells.lsm", f);
    ASSERT_EQ(Npics, 2) << old;
    const auto p = images();
    EXPECT_EQ(p[0]->Title.str(), "cells.lsm A");
    EXPECT_EQ(p[1]->Title.str(), "cells.lsm B");
    for (int c = 0; c < 2; ++c) {
      PicInfo* q = p[size_t(c)];
      ASSERT_NE(q->StackInfo, nullptr);
      ASSERT_EQ(q->StackInfo->nSlices, 3);
      EXPECT_EQ(q->ImageWidth, 7);
      EXPECT_EQ(q->ImageHeight, 5);
      for (int s = 0; s < 3; ++s)
        for (auto [x, y] : {std::pair{0, 0}, {6, 0}, {0, 4}, {6, 4}})
          EXPECT_EQ(pixel(q, s + 1, x, y), lsmgen::Sample(f, c, s, x, y)) << old << " " << c << " " << s;
      EXPECT_EQ(q->OrvFormat, 29);
      EXPECT_EQ(q->ImageClass, 18);
      EXPECT_NEAR(q->ScanStepX, 0.2, 1e-6);
      EXPECT_NEAR(q->ScanSizeX, 1.4, 1e-5);
      EXPECT_EQ(q->XYUnit.str(), "\xB5m");
      if (!old) { EXPECT_NEAR(q->StackInfo->SliceSpacing, 2.5, 1e-5); }  // 0.5 um sections of 0.2 um pixels
    }
    if (old) {
      // A Z factor of 5120: -1 um per raw level.
      Info = p[0];
      EXPECT_NEAR(p[0]->ZScaleFactor, -1.0, 1e-6);
    }
    Closeallimagesquietly();
  }
}

// With "Show multi-sample images as a stack" ticked in the options box, the
// planes come as one stack in the file's order, each slice named by its channel.
TEST_F(Lsm, TheOptionsBoxChoiceStacksEveryPlaneOfEveryChannel) {
  lsmgen::File f;
  drive::Script("menu SPM > Orvane Options...\ndialog click 24\ndialog click 1\n");
  Play();
  ASSERT_TRUE(StackMultiSampleImages);
  open("cells.lsm", f);
  ASSERT_EQ(Npics, 1);
  PicInfo* q = images()[0];
  EXPECT_EQ(q->Title.str(), "cells.lsm");
  ASSERT_NE(q->StackInfo, nullptr);
  ASSERT_EQ(q->StackInfo->nSlices, 6);
  for (int s = 0; s < 3; ++s)
    for (int c = 0; c < 2; ++c) {
      const SInt32 slice = s * 2 + c + 1;
      EXPECT_EQ(q->StackInfo->SliceRecs[slice].Title.str(), c ? "cells.lsm B" : "cells.lsm A");
      for (auto [x, y] : {std::pair{0, 0}, {6, 4}, {3, 2}})
        EXPECT_EQ(pixel(q, slice, x, y), lsmgen::Sample(f, c, s, x, y)) << c << " " << s;
    }
  EXPECT_NEAR(q->StackInfo->SliceSpacing, 2.5, 1e-5);
  Closeallimagesquietly();
  // Unticked again: a window a channel.
  drive::Script("menu SPM > Orvane Options...\ndialog click 24\ndialog click 1\n");
  Play();
  EXPECT_FALSE(StackMultiSampleImages);
  open("cells.lsm", f);
  EXPECT_EQ(Npics, 2);
}

// A 16-bit TIFF opened before leaves nothing that makes the LSM file's own
// directories look refused.
TEST_F(Lsm, OpensAfterASixteenBitTiff) {
  tiffgen::Plain wide;
  wide.bits = 16;
  tiffgen::Save(Path("wide.tif"), tiffgen::Make(wide));
  AnswerNextFileDialog(Path("wide.tif"));
  Fileitem(2);
  ASSERT_EQ(Npics, 1);
  lsmgen::File f;
  f.channels = 1;
  gAlerts.clear();
  Notealerts(1);
  open("after.lsm", f);
  EXPECT_EQ(Npics, 2);
  EXPECT_EQ(gAlerts, std::vector<std::string>{});
}

// A wrong parameter block leaves the stacks uncalibrated with a message; a
// file cut short makes no window.
TEST_F(Lsm, BadBlockAndDamagedFile) {
  lsmgen::File f;
  f.channels = 1;
  f.badMagic = true;
  Notealerts(1);
  open("odd.lsm", f);
  ASSERT_EQ(Npics, 1);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0].find("There was a problem reading the parameters from the Zeiss LSM file"), 0u) << gAlerts[0];
  EXPECT_NE(gAlerts[0].find("\"odd.lsm\"."), std::string::npos) << gAlerts[0];
  EXPECT_EQ(images()[0]->StackInfo->nSlices, 3);
  Closeallimagesquietly();

  gAlerts.clear();
  lsmgen::File cut;
  const size_t whole = lsmgen::Make(cut).size();
  cut.cutAt = int64_t(whole) - 600;  // into the last section's planes
  Notealerts(2);  // one message: the directory the file no longer holds
  open("cut.lsm", cut);
  EXPECT_EQ(Npics, 0);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "File \"cut.lsm\" is damaged or not in the expected format.");

  // A BitsPerSample that says 16 of 8-bit planes (which the file's length
  // would still hold) against the block's data type.
  gAlerts.clear();
  lsmgen::File wide;
  wide.channels = 1;
  wide.bitsWritten = 16;
  Notealerts(1);
  open("wide.lsm", wide);
  EXPECT_EQ(Npics, 0);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "File \"wide.lsm\" is damaged or not in the expected format.");
}

// Bytes inserted into a plane (or lost from it) move what follows it, and
// the offsets of the file point to bytes that are no directory: the file is
// refused by one message, wherever the plane lies, with one channel or two.
TEST_F(Lsm, BytesInsertedIntoAPlaneAreRefused) {
  for (int channels : {1, 2})
    for (int section : {0, 1, 2})
      for (int change : {7, -3}) {
        lsmgen::File f;
        f.channels = channels;
        f.width = 40;
        f.height = 30;
        std::vector<uint8_t> b = lsmgen::Make(f);
        // The section's directory, then its first plane.
        size_t dir = b[4] | b[5] << 8 | b[6] << 16 | size_t(b[7]) << 24;
        for (int s = 0; s < section; ++s) {
          const size_t n = b[dir] | b[dir + 1] << 8;
          const size_t thumb = tiffgen::U32(b, dir + 2 + 12 * n);
          const size_t tn = b[thumb] | b[thumb + 1] << 8;
          dir = tiffgen::U32(b, thumb + 2 + 12 * tn);
        }
        const size_t n = b[dir] | b[dir + 1] << 8;
        size_t strip = 0;
        for (size_t i = 0; i < n; ++i)
          if ((b[dir + 2 + 12 * i] | b[dir + 3 + 12 * i] << 8) == 273) strip = tiffgen::U32(b, dir + 2 + 12 * i + 8);
        if (channels > 1) strip = tiffgen::U32(b, strip);
        const size_t at = strip + 40 * 30 / 2;
        if (change > 0) b.insert(b.begin() + long(at), size_t(change), 0x33);
        else b.erase(b.begin() + long(at), b.begin() + long(at) - change);
        const std::string what = std::to_string(channels) + " channels, section " + std::to_string(section) + ", " +
                                 std::to_string(change) + " bytes";
        gAlerts.clear();
        Notealerts(2);
        lsmgen::Save(Path("moved.lsm"), b);
        AnswerNextFileDialog(Path("moved.lsm"));
        Fileitem(2);
        clearQueue();
        EXPECT_EQ(Npics, 0) << what;
        EXPECT_EQ(gAlerts, std::vector<std::string>{"File \"moved.lsm\" is damaged or not in the expected format."}) << what;
        Closeallimagesquietly();
      }
}

// Bytes inserted into or lost from the header, the first directory or what
// follows it up to the first plane, and the file through either text-mode
// transfer, in files of one, two and three channels of 8 and 16 bits: each
// is refused with a message or opens as the intact file does, never as the
// first plane shifted into stripes by the plain TIFF open (a first
// directory that lost its LSM tag is still the LSM reader's to judge).
TEST_F(Lsm, BytesInsertedOrLostEarlyAreRefused) {
  for (const auto& [channels, bits] : {std::pair{1, 8}, {1, 16}, {2, 8}, {3, 8}}) {
    lsmgen::File f;
    f.width = 16;
    f.height = 8;
    f.channels = channels;
    f.bits = bits;
    if (bits > 8) f.sections = 1;
    const std::vector<uint8_t> b = lsmgen::Make(f);
    const std::string what = std::to_string(channels) + " channels of " + std::to_string(bits) + " bits";
    const tiffgen::Directory first = tiffgen::Read(b, tiffgen::U32(b, 4));
    const tiffgen::Entry strips = first.entries.at(273);
    const size_t plane = strips.count == 1 ? strips.value : tiffgen::U32(b, strips.value);
    openBytes("early.lsm", b);
    ASSERT_EQ(Npics, channels) << what;
    const std::vector<damages::Seen> intact = damages::Windows();
    Closeallimagesquietly();
    std::vector<damages::Damaged> cases;
    for (size_t at = 0; at < plane + 8; at += 2) {
      cases.push_back({"3 bytes inserted at " + std::to_string(at), damages::Inserted(b, at, 3)});
      if (at % 4 == 0) cases.push_back({"3 bytes lost at " + std::to_string(at), damages::Erased(b, at, 3)});
    }
    for (const bool crlf : {true, false})
      if (std::vector<uint8_t> t = transfer::Texttransfer(b, crlf); t != b) cases.push_back({crlf ? "LF made CR LF" : "CR LF made LF", t});
    for (const damages::Damaged& c : cases) {
      openBytes("early.lsm", c.bytes, 3);
      EXPECT_EQ(damages::Verdict(intact), "") << what << ", " << c.what;
      Closeallimagesquietly();
    }
  }
}

// A BitsPerSample entry whose count is damaged, or whose 16 became 8, is
// refused, also where the block does not say the samples' width; the
// intact files of one, two and three channels and of 16-bit samples open.
TEST_F(Lsm, ADamagedBitsPerSampleIsRefused) {
  auto file = [](int channels, int bits, auto change) {
    lsmgen::File f;
    f.channels = channels;
    f.bits = bits;
    if (bits > 8) f.sections = 1;
    change(f);
    return f;
  };
  const struct Case {
    const char* what;
    lsmgen::File f;
    bool opens;
  } cases[] = {
      {"one channel", file(1, 8, [](lsmgen::File&) {}), true},
      {"two channels", file(2, 8, [](lsmgen::File&) {}), true},
      {"three channels", file(3, 8, [](lsmgen::File&) {}), true},
      {"16-bit samples", file(1, 16, [](lsmgen::File&) {}), true},
      {"16-bit samples, type not said", file(2, 16, [](lsmgen::File& f) { f.dataType = 0; }), true},
      {"count 0x7FFF0001", file(1, 8, [](lsmgen::File& f) { f.bitsCount = 0x7FFF0001; }), false},
      {"count 0x00100001", file(2, 8, [](lsmgen::File& f) { f.bitsCount = 0x00100001; }), false},
      {"16-bit count 0x7FFF0001", file(1, 16, [](lsmgen::File& f) { f.bitsCount = 0x7FFF0001; }), false},
      {"16 written 8", file(1, 16, [](lsmgen::File& f) { f.bitsWritten = 8; }), false},
      {"16 written 8, type not said", file(2, 16, [](lsmgen::File& f) {
         f.bitsWritten = 8;
         f.dataType = 0;
       }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gAlerts.clear();
    Notealerts(c.opens ? 0 : 1);
    open("bits.lsm", c.f);
    clearQueue();
    if (!c.opens) {
      EXPECT_EQ(Npics, 0);
      ASSERT_EQ(gAlerts.size(), 1u);
      // (A count that is no count of the samples says so.)
      EXPECT_EQ(gAlerts[0].rfind("File \"bits.lsm\" is damaged or not in the expected format", 0), 0u) << gAlerts[0];
      continue;
    }
    EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
    ASSERT_EQ(Npics, c.f.channels);
    for (int ch = 0; ch < c.f.channels; ++ch) {
      const PicInfo* p = images()[size_t(ch)];
      EXPECT_EQ(p->ImageWidth, c.f.width);
      EXPECT_EQ(slices(p), c.f.sections);
      // The samples rise along each plane: the last pixel drawn brightest.
      if (c.f.bits > 8) EXPECT_GT(pixel(p, 0, 0), pixel(p, c.f.width - 1, c.f.height - 1)) << ch;
      else EXPECT_EQ(pixel(p, 2, 1), lsmgen::Sample(c.f, ch, 0, 2, 1)) << ch;
    }
    Closeallimagesquietly();
  }

  // The second section's directory made to say 16 bits: not a thumbnail
  // to pass over (which would drop the section without a word), but damage.
  lsmgen::File f;
  f.channels = 1;
  std::vector<uint8_t> b = lsmgen::Make(f);
  auto u32 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); };
  auto next = [&](size_t ifd) { return u32(ifd + 2 + 12 * size_t(b[ifd] | b[ifd + 1] << 8)); };
  const size_t second = next(next(u32(4)));  // past the first section's thumbnail
  bool changed = false;
  for (size_t e = second + 2; e < second + 2 + 12 * size_t(b[second]); e += 12)
    if ((b[e] | b[e + 1] << 8) == 258) {
      b[e + 8] = 16;
      changed = true;
    }
  ASSERT_TRUE(changed);
  lsmgen::Save(Path("section.lsm"), b);
  gAlerts.clear();
  Notealerts(1);
  AnswerNextFileDialog(Path("section.lsm"));
  Fileitem(2);
  clearQueue();
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"File \"section.lsm\" is damaged or not in the expected format."});
}

}  // namespace
