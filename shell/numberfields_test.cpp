// Number fields of the dialogs of several menus, chosen as a person does: a
// bad entry is refused at OK with a message that names the field and what it
// takes, the dialog stays open with the entry for mending, and the setting
// it would have changed is as it was; a good entry is then taken.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/prompts.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "shell/filenew.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/windows/windows.h"
#include "process/testing/processfixture.h"
#include "shell/testing/start.h"
#include "state/processsettings.h"
#include "state/settings.h"

namespace {

using Numberentries = ProcessCommand;

// Whether a dialog (not an alert) is still in front once the alert is
// answered, and what its field holds then.
void lookatdialog(SInt16 item, bool& open, std::string& text) {
  open = false;
  text.clear();
  RegisterScriptVerb("entrydialog", [item, &open, &text](const ScriptVerbCall&) {
    DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
    open = d && !d->isAlert;
    if (open) {
      Str255 t;
      GetItemText(d, item, t);
      text = t.str();
    }
    return std::string();
  });
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = "entrydialog";
  drive::Headless().queue(a);
}

struct Entry {
  std::function<std::string()> menu;
  SInt16 field;
  std::string text;
  std::string says;                    // a part of the message
  std::function<std::string()> state;  // what the entry would change
};

std::string item(const char* path) { return path; }
std::string fontsize() { return std::to_string(CurrentSize); }

TEST_F(Numberentries, BadEntriesAreRefusedAtOkNamingTheirField) {
  const std::string nines(300, '9');
  auto size = [] { return std::string("Options > Size > Other [") + std::to_string(CurrentSize) + "]..."; };
  auto radius = [] { return std::string("Process > Background > Set Radius [") + std::to_string(BallRadius) + "]..."; };
  auto newsize = [] { return std::to_string(NewPicWidth) + "x" + std::to_string(NewPicHeight); };
  auto options = [] { return std::to_string(MaxMeasLong) + " " + std::to_string(FieldWidth) + " " + std::to_string(Precx); };
  auto zscale = [] { return std::to_string(Info->DensityFunction) + " " + std::to_string(Info->Coefficients[1]); };
  auto scale = [] { return std::to_string(Info->XScale) + " " + std::to_string(Info->PixelAspectRatio); };
  const std::vector<Entry> cases = {
      {size, 3, "0", "from 1 to 1000", fontsize},
      {size, 3, "1001", "\"1001\" is out of range", fontsize},
      {size, 3, "12.5", "not a whole number", fontsize},
      {radius, 3, "-1", "\"-1\" is out of range. Please enter a whole number from 1 to 319", [] { return std::to_string(BallRadius); }},
      {radius, 3, "0", "from 1 to 319", [] { return std::to_string(BallRadius); }},
      {radius, 3, "320", "from 1 to 319", [] { return std::to_string(BallRadius); }},
      {[] { return item("File > New..."); }, 6, "-1", "from 0 to 16382 for the width", newsize},
      {[] { return item("File > New..."); }, 7, "-1", "from 0 to 16382 for the height", newsize},
      {[] { return item("File > New..."); }, 6, "1e999", "\"1e999\" is not a whole number", newsize},
      {[] { return item("File > New..."); }, 7, nines, "out of range", newsize},
      {[] { return item("File > New..."); }, 6, "16383", "out of range", newsize},
      {[] { return item("Analyze > Measurement Options..."); }, 29, "-1", "for the maximum number of measurements", options},
      {[] { return item("Analyze > Measurement Options..."); }, 31, "-1", "from 1 to 18 for the field width", options},
      {[] { return item("Analyze > Measurement Options..."); }, 33, "-1", "from 0 to 8 for the decimal places", options},
      {[] { return item("Analyze > Measurement Options..."); }, 33, "9", "\"9\" is out of range", options},
      {[] { return item("SPM > Calibration > Set Z Scale..."); }, 10, "1", "Black and White must be different levels", zscale},
      {[] { return item("Analyze > Set Scale..."); }, 7, "1e-300", "\"1e-300\" is out of range", scale},
      {[] { return item("Analyze > Set Scale..."); }, 7, "1e39", "\"1e39\" is out of range", scale},
      {[] { return item("Analyze > Set Scale..."); }, 7, "1e-300", "for the pixels per unit", scale},
      {[] { return item("Analyze > Set Scale..."); }, 5, "0", "for the aspect ratio", scale},
  };
  PicInfo* p = image(64, 48, std::vector<UInt8>(64 * 48, 100));
  ASSERT_NE(p, nullptr);
  for (const Entry& c : cases) {
    const std::string path = c.menu();
    SCOPED_TRACE(path + " item " + std::to_string(c.field) + " '" + c.text.substr(0, 20) + "'");
    const std::string before = c.state();
    ASSERT_TRUE(ChooseMenuItem(path));
    if (path.find("Set Z Scale") != std::string::npos) dialogdrive::TypeInItem(9, "1");
    if (path.find("Set Scale") != std::string::npos) dialogdrive::TypeInItem(8, "nm");
    dialogdrive::TypeInItem(c.field, c.text);
    dialogdrive::ClickItem(1);
    std::string said;
    answeralert(1, said);
    bool open = false;
    std::string kept;
    lookatdialog(c.field, open, kept);
    dialogdrive::ClickItem(2);
    Play();
    EXPECT_NE(said.find(c.says), std::string::npos) << "said: " << said;
    EXPECT_TRUE(open) << "the dialog closed";
    EXPECT_EQ(kept, c.text.substr(0, 255)) << "the entry is kept for mending";
    EXPECT_EQ(c.state(), before);
  }
}

TEST_F(Numberentries, GoodEntriesAreTaken) {
  PicInfo* p = image(64, 48, std::vector<UInt8>(64 * 48, 100));
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ChooseMenuItem("Options > Size > Other [" + fontsize() + "]..."));
  dialogdrive::TypeInItem(3, "999");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_EQ(CurrentSize, 999) << "a size the range allows";
  ASSERT_TRUE(ChooseMenuItem("Process > Background > Set Radius [" + std::to_string(BallRadius) + "]..."));
  dialogdrive::TypeInItem(3, "319");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_EQ(BallRadius, 319);
  ASSERT_TRUE(ChooseMenuItem("SPM > Calibration > Set Z Scale..."));
  dialogdrive::TypeInItem(9, "0");
  dialogdrive::TypeInItem(10, "2");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_EQ(p->DensityFunction, 0) << "calibrated";
  EXPECT_NE(p->Coefficients[1], 0.0);
  ASSERT_TRUE(ChooseMenuItem("Analyze > Set Scale..."));
  dialogdrive::TypeInItem(8, "nm");
  dialogdrive::TypeInItem(7, "2.5");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_DOUBLE_EQ(p->XScale, 2.5);
  EXPECT_TRUE(p->SpatiallyCalibrated);
  const SInt16 pics = Npics;
  ASSERT_TRUE(ChooseMenuItem("File > New..."));
  dialogdrive::TypeInItem(6, "10");
  dialogdrive::TypeInItem(7, "50");
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_EQ(Npics, pics + 1);
  EXPECT_EQ(Info->ImageWidth, 32) << "a width of 10 gives 32";
  EXPECT_EQ(Info->ImageHeight, 50);
}

}  // namespace
