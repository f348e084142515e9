// "Use the default LUT" of the Options box: a loaded instrument image gets
// the colour table the preferences saved.
#include <gtest/gtest.h>

#include <string>

#include "display/colortables.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "fileio/open/channels.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/nanoscopegen.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/testing/start.h"

namespace {

class Defaultlut : public FileioTest {
 protected:
  // File > Open of a generated NanoScope file.
  PicInfo* open(const std::string& name) {
    nsgen::Save(Path(name), nsgen::Make(nsgen::File{}));
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
    return Info;
  }
};

TEST_F(Defaultlut, ALoadedImageGetsTheTableThePreferencesSaved) {
  MultiImage[0] = 1;
  // Fire-1 chosen on an image, then File > Record Preferences.
  Newimage(20, 10, "choice");
  drive::Script("menu Options > Color Tables > Fire-1\n");
  Play();
  const SInt32 fire = Info->ColorTableID;
  ASSERT_NE(fire, 0);
  Fileitem(11);
  Stopprogram();
  Startprogram();
  EXPECT_EQ(Defaultcolortable, fire);

  for (const bool use : {false, true}) {
    SCOPED_TRACE(use);
    AutoSetDefaultCT = use;
    NoInfo->ColorTableID = 0;  // as a reader leaves a fresh image
    PicInfo* p = open(use ? "on.000" : "off.000");
    ASSERT_NE(p, NoInfo);
    if (use) EXPECT_EQ(p->ColorTableID, fire);
    else EXPECT_NE(p->ColorTableID, fire);
  }
  AutoSetDefaultCT = true;
}

}  // namespace
