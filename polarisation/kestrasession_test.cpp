// A whole run as a user makes it: the Kestra menu on the bar, a generated raw
// rotation stack prepared through the set-up dialogs into a saved prestack, a
// KVP stack made from the open prestack, a user mask added and the error
// threshold set with the threshold tool, and the screen at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/picinfo.h"
#include "display/lutwindow.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "fileio/testing/tiffgen.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/frontend/testing/driver.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/testing/kestrafixture.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

TEST(KestraSession, PrepareAPrestackMakeAKvpStackAndAUserMask) {
  fs::path marker;
  const fs::path dir = Kestrarunfolder("kestra-session", marker);

  // Flat field, 5 rotations (the last moved by two pixels), 2 tilts: 8 slices of 128 x 128.
  tiffgen::Plain raw;
  raw.width = raw.height = 128;
  raw.slices = 8;
  for (int k = 0; k < 8; ++k)
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const int sx = k == 5 ? x - 2 : x;
        UInt32 h = UInt32((sx + 600) / 6) * 73856093u ^ UInt32((y + 600) / 6) * 19349663u;
        h = (h ^ (h >> 13)) * 0x5bd1e995u;
        raw.pixels.push_back(k == 0 ? UInt8(200) : UInt8(60 + (h >> 24) % 120 + 10 * k));
      }
  tiffgen::Save((dir / "s9.raw.tif").string(), tiffgen::Make(raw));

  PicInfo* prestack = nullptr;
  SInt32 prestackSlices = 0, kvpSlices = 0;
  RegisterScriptVerb("prestack", [&](const ScriptVerbCall&) -> std::string {
    prestack = Info;
    prestackSlices = Info && Info->StackInfo ? Info->StackInfo->nSlices : 0;
    return Info && Info->isPreStack ? "" : "no prestack";
  });
  RegisterScriptVerb("kvp", [&](const ScriptVerbCall&) -> std::string {
    kvpSlices = Info && Info->StackInfo ? Info->StackInfo->nSlices : 0;
    return Info && Info->isKVPstack ? "" : "no KVP stack";
  });
  // Chosen with Option held from the start of the press, as a person does.
  RegisterScriptVerb("optionmenu", [](const ScriptVerbCall&) -> std::string {
    std::string error;
    return ChooseMenuItem("Kestra > Create Azi/Inc Stack...", error, optionKey) ? "" : error;
  });
  Queueprepare(dir / "s9.raw.tif", {3, 4, 5, 6, 6, 6}, 5);
  drive::Script("dialog click 16\n"
                "dialog type 12 2.5\n"
                "dialog click 1\n"
                "dialog click 1\n"
                "prestack\n"
                "screenshot " + (dir / "prestack.png").string() + "\n"
                "optionmenu\n"
                "kvp\n"
                "menu Kestra > Masks > Add Mask\n"
                "menu Kestra > Masks > Mask Options...\n"
                "dialog click 7\n"
                "key 5\n"
                "key return\n"
                "dialog click 1\n"
                "screenshot " + (dir / "kestra-session.png").string() + "\n"
                "quit\n");
  for (int k = 0; k < 6; ++k) dialogdrive::ClickItem(3);  // quit: discard each window
  const int rc = RunApplication(0, nullptr);
  UnregisterScriptVerb("prestack");
  UnregisterScriptVerb("kvp");
  UnregisterScriptVerb("optionmenu");
  fs::remove(marker);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(prestackSlices, 10);
  EXPECT_EQ(kvpSlices, 5);
  EXPECT_DOUBLE_EQ(KestraImageScale, 2.5);
  EXPECT_NE(ErrorMaskThr, 128) << "set with the threshold tool";
  bool saved = false;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename() == "s9.prestack") saved = true;
  EXPECT_TRUE(saved);
  EXPECT_TRUE(fs::exists(dir / "kestra-session.png"));
}

}  // namespace
