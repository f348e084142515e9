// Number fields of the process dialogs, chosen from the menus as a person
// does: an entry that is no number, or none in the field's range, is refused
// with a message that names it, the dialog stays open and the image is left
// as it was; a good entry is then taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/picinfo.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/windows/windows.h"
#include "process/filter.h"
#include "process/scalerotate.h"
#include "process/testing/processfixture.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

using Numberfields = ProcessCommand;

// What the front dialog shows once the alert is answered: whether one is
// still open (and not an alert), and the text of its field.
struct Look {
  // True only when the front window is a dialog and no alert; the two texts are filled only then.
  bool open = false;
  std::string text;
  std::string shown;  // what its static texts show
};

// Queues a script verb that records the front dialog in look when its turn comes. The verb holds
// look by reference, so look must live until the queue has been played, and says nothing before
// that.
void lookatdialog(SInt16 item, Look& look) {
  // Cleared first, so that a verb that never ran reads as a closed dialog.
  look = Look{};
  RegisterScriptVerb("numberdialog", [item, &look](const ScriptVerbCall&) {
    DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
    look.open = d && !d->isAlert;
    if (look.open) {
      Str255 t;
      GetItemText(d, item, t);
      look.text = t.str();
      for (SInt16 i = 1; i <= CountDITL(d); ++i) {
        SInt16 type = 0;
        Handle h = nullptr;
        Rect box;
        GetDialogItem(d, i, &type, &h, &box);
        // The high bit of an item type marks the item as disabled; with it masked off, enabled and
        // disabled static texts both match.
        if ((type & 0x7F) != statText) continue;
        GetDrawnItemText(d, i, t);
        look.shown += t.str() + "|";
      }
    }
    return std::string();
  });
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = "numberdialog";
  drive::Headless().queue(a);
}

struct Refused {
  const char* menu;
  SInt16 field;
  const char* text;
  const char* says;  // a part of the message
};

TEST_F(Numberfields, EntriesThatAreNoNumberInRangeAreRefusedAndTheDialogStaysOpen) {
  // 1e309 is past the largest double, about 1.8e308, and counts as no number; 99999999999 can be
  // held, so it is refused for its range instead. "O.5" begins with the letter O, and a decimal
  // comma is not accepted. Zero fails for Divide, whose range starts above it, while Multiply
  // allows zero and is tried with -1.
  const std::vector<Refused> cases = {
      {"Process > Arithmetic > Divide...", 3, "abc", "\"abc\" is not a number"},
      {"Process > Arithmetic > Divide...", 3, "NaN", "\"NaN\" is not a number"},
      {"Process > Arithmetic > Divide...", 3, "inf", "\"inf\" is not a number"},
      {"Process > Arithmetic > Divide...", 3, "1e309", "\"1e309\" is not a number"},
      {"Process > Arithmetic > Divide...", 3, "99999999999", "\"99999999999\" is out of range"},
      {"Process > Arithmetic > Divide...", 3, "1,5", "\"1,5\" is not a number"},
      {"Process > Arithmetic > Divide...", 3, "O.5", "\"O.5\" is not a number"},
      {"Process > Arithmetic > Divide...", 3, "0", "from 0.000001 to 1000000"},
      {"Process > Arithmetic > Divide...", 3, " ", "The field is empty"},
      {"Process > Arithmetic > Multiply...", 3, "abc", "\"abc\" is not a number"},
      {"Process > Arithmetic > Multiply...", 3, "1e309", "not a number"},
      {"Process > Arithmetic > Multiply...", 3, "-1", "from 0 to 1000000"},
      {"Process > Arithmetic > Add...", 3, "99999999999", "out of range"},
      {"Process > Arithmetic > Add...", 3, "NaN", "not a number"},
      {"Edit > Scale and Rotate...", 7, "abc", "\"abc\" is not a number"},
      {"Edit > Scale and Rotate...", 7, "0", "from 0.05 to 1000"},
      {"Edit > Scale and Rotate...", 8, "inf", "not a number"},
      {"Edit > Scale and Rotate...", 9, "NaN", "\"NaN\" is not a number"},
      {"Edit > Scale and Rotate...", 9, "400", "from -180 to 180"},
      {"Process > Rank Filters...", 11, "-1", "Please enter a whole number from 1 to 32767"},
      {"Process > Rank Filters...", 11, "0", "out of range"},
      {"Process > Rank Filters...", 11, "NaN", "\"NaN\" is not a whole number"},
      {"Process > Rank Filters...", 11, "1.5", "not a whole number"},
  };
  const std::vector<UInt8> in = {10, 60, 110, 160, 210, 250, 20, 30, 40, 50, 70, 90, 5, 15, 25, 35};
  PicInfo* p = image(4, 4, in);
  // These settings are shared with the rest of the program, so the scale and angle are put back at
  // the end for later tests.
  const double h = Rshscale, v = Rsvscale, a = Rsangle;
  const SInt16 iterations = Rankiterations;
  for (const Refused& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " item " + std::to_string(c.field) + " '" + c.text + "'");
    ASSERT_TRUE(ChooseMenuItem(c.menu));
    dialogdrive::TypeInItem(c.field, c.text);
    dialogdrive::ClickItem(1);
    std::string said;
    // The order matters: item 1 is refused and its alert answered, then the dialog is looked at,
    // and only then does item 2 close it for the next case. said and look are read after Play().
    answeralert(1, said);
    Look look;
    lookatdialog(c.field, look);
    dialogdrive::ClickItem(2);
    Play();
    EXPECT_NE(said.find(c.says), std::string::npos) << "said: " << said;
    EXPECT_TRUE(look.open) << "the dialog closed";
    EXPECT_EQ(look.text, c.text) << "the entry is kept for mending";
    // "Please enter" is wording of a refusal message; among the dialog's static texts it would
    // mean that the message had replaced a prompt there.
    EXPECT_EQ(look.shown.find("Please enter"), std::string::npos) << "the prompts are the dialog's own: " << look.shown;
    EXPECT_EQ(pixels(p), in);
  }
  EXPECT_EQ(Rankiterations, iterations);
  Rshscale = h, Rsvscale = v, Rsangle = a;
}

TEST_F(Numberfields, AGoodEntryAfterARefusedOneIsTaken) {
  const std::vector<UInt8> in = {10, 60, 110, 160};
  PicInfo* p = image(2, 2, in);
  ASSERT_TRUE(ChooseMenuItem("Process > Arithmetic > Divide..."));
  dialogdrive::TypeInItem(3, "1,5");
  dialogdrive::ClickItem(1);
  std::string said;
  answeralert(1, said);
  // The new entry replaces the refused one and its blanks are ignored, so 10, 60, 110 and 160 are
  // halved to 5, 30, 55 and 80.
  dialogdrive::TypeInItem(3, " 2 ");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_NE(said.find("\"1,5\" is not a number"), std::string::npos) << said;
  EXPECT_EQ(pixels(p), (std::vector<UInt8>{5, 30, 55, 80}));
}

}  // namespace
