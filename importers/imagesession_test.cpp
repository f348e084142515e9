// A session as a user has it: a HIS sequence and a Unisoku scan (with its
// parameter file beside it, named in capitals) opened with File > Open from
// the program's normal start; the sequence is a stack whose frames the
// user steps through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "importers/testing/hisgen.h"
#include "importers/testing/unisokugen.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

TEST(ImageSession, AHisSequenceOpensAsAStackAndAUnisokuScanWithItsHeader) {
  drive::Reset(1280, 1024);
  Usetestprefs();
  hisgen::File his;
  his.width = 64;
  his.height = 48;
  his.dataType = 2;
  his.frames = his.recorded = 4;
  bingen::Save(home() + "movie.his", hisgen::Make(his));
  unisokugen::File uni;
  const std::string header = unisokugen::Header(uni);
  bingen::Save(home() + "tip.HDR", bingen::Bytes(header.begin(), header.end()));
  bingen::Save(home() + "tip.0007.dat", unisokugen::Data(uni));

  std::vector<std::string> notes;
  RegisterScriptVerb("note", [&notes](const ScriptVerbCall&) -> std::string {
    if (Info == NoInfo) {
      notes.push_back("");
      return "";
    }
    const SInt32 slices = Info->StackInfo ? Info->StackInfo->nSlices : 1;
    const SInt32 at = Info->StackInfo ? Info->StackInfo->CurrentSlice : 1;
    notes.push_back(std::to_string(Info->OrvFormat) + " " + std::to_string(Info->ImageWidth) + "x" +
                    std::to_string(Info->ImageHeight) + " " + std::to_string(at) + "/" + std::to_string(slices) +
                    " " + std::to_string(UInt8(Info->PixelBase[0])));
    return "";
  });
  drive::Script("menu File > Open...\nfile " + home() + "movie.his\nnote\nmenu Stacks > Next Slice\nnote\n"
                "menu File > Open...\nfile " + home() + "tip.0007.dat\nnote\n"
                "screenshot " + home() + "image-session.png\nquit\n");
  RunApplication(0, nullptr);
  UnregisterScriptVerb("note");

  ASSERT_EQ(notes.size(), 3u);
  // Frame 1 rises from its first pixel (grey level 254), frame 2 falls to it (1).
  EXPECT_EQ(notes[0], "57 64x48 1/4 254");
  EXPECT_EQ(notes[1], "57 64x48 2/4 1");
  EXPECT_EQ(notes[2].substr(0, 9), "51 12x5 1") << notes[2];
}

}  // namespace
