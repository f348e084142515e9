// Edit, Process and text commands reached the way a user reaches them, from
// the state start-up leaves: the menus with their update, Command keys, the
// idle pass of the event loop.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/ports.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "measure/results.h"
#include "shell/specialmenus.h"
#include "state/settings.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/files/files.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/menus/testing/menu_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

std::string itemText(MenuHandle m, SInt16 item) {
  Str255 t;
  GetMenuItemText(m, item, t);
  return t.str();
}

bool enabled(MenuHandle m, SInt16 item) { return IsMenuItemEnabled(m, item); }

std::string textOf(const Textinforec* t) {
  if (!t || !t->hTE || !(**t->hTE).hText) return {};
  return std::string(*(**t->hTE).hText, size_t((**t->hTE).teLength));
}

size_t count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

class Commands : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }

  // A new image with a ramp of values, its window's first events handled.
  static PicInfo* rampImage(SInt16 width, SInt16 height) {
    EXPECT_TRUE(Newpicwindow("ramp", width, height));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < height; ++y)
      for (SInt32 x = 0; x < width; ++x) p->PixelBase[y * p->RowBytes + x] = char((x * 3 + y) & 0xFF);
    Play();
    return p;
  }
  static std::vector<UInt8> pixelsOf(const PicInfo* p) {
    return std::vector<UInt8>(reinterpret_cast<const UInt8*>(p->PixelBase),
                              reinterpret_cast<const UInt8*>(p->PixelBase) + p->ImageSize);
  }
};

TEST_F(Commands, EditMenuFollowsTheFrontWindowAndTheImage) {
  Updateallmenus();
  for (SInt16 item : {4, 5, 7, 9, 10, 14, 16}) EXPECT_FALSE(enabled(Editmenuh, item)) << "no image: item " << item;
  EXPECT_EQ(itemText(Editmenuh, 5), "Copy ");

  rampImage(64, 48);
  Domenuitem(Editmenuh, 14);  // Select All
  Updateallmenus();
  EXPECT_EQ(itemText(Editmenuh, 4), "Cut Selection");
  EXPECT_EQ(itemText(Editmenuh, 5), "Copy Selection");
  EXPECT_EQ(itemText(Editmenuh, 14), "Deselect All");
  for (SInt16 item : {4, 5, 7, 9, 14, 15, 16}) EXPECT_TRUE(enabled(Editmenuh, item)) << "selection: item " << item;
  // Items whose commands are still to come stay disabled whatever the image.
  EXPECT_FALSE(enabled(Editmenuh, 18));
  for (SInt16 item : {12, 19, 20, 21, 22}) EXPECT_TRUE(enabled(Editmenuh, item)) << "image: item " << item;

  Domenuitem(Editmenuh, 7);  // Clear
  Updateallmenus();
  EXPECT_EQ(itemText(Editmenuh, 1), "Undo Clear");
  EXPECT_TRUE(enabled(Editmenuh, 1));
  // The Analyze menu's own update has run too.
  EXPECT_EQ(itemText(Analyzemenuh, 4), "Show Histogram");

  // The modifiers held at the click on the menu's title choose the text.
  const Rect title = menus::TitleRect(kEditMenuID);
  const SInt16 h = SInt16((title.left + title.right) / 2), v = SInt16((title.top + title.bottom) / 2);
  drive::Click(h, v, shiftKey);
  Play();
  EXPECT_EQ(itemText(Editmenuh, 1), "Redo");
  EXPECT_FALSE(enabled(Editmenuh, 1));
  drive::Click(h, v, optionKey);
  Play();
  EXPECT_EQ(itemText(Editmenuh, 1), "Undo Options...");
  EXPECT_TRUE(enabled(Editmenuh, 1));
}

// Each connected command chosen with the mouse from the menu bar.
TEST_F(Commands, EditOperationsFromTheMenuBar) {
  struct Case {
    const char* path;
    UInt8 inside;  // a pixel inside the selection once the operation is carried out
  } cases[] = {{"Edit > Fill", 255}, {"Edit > Invert", UInt8(~UInt8(40 * 3 + 20))}};
  for (const Case& c : cases) {
    PicInfo* p = rampImage(64, 48);
    ASSERT_TRUE(ChooseMenuItem("Edit > Select All"));
    Play();
    ASSERT_TRUE(ChooseMenuItem(c.path)) << c.path;
    Play();
    EXPECT_TRUE(OpPending) << c.path;
    ASSERT_TRUE(ChooseMenuItem("Edit > Select None"));
    Play();
    EXPECT_FALSE(OpPending) << c.path;
    EXPECT_EQ(UInt8(p->PixelBase[20 * p->RowBytes + 40]), c.inside) << c.path;
    Closeallimagesquietly();
  }

  PicInfo* p = rampImage(64, 48);
  ASSERT_TRUE(ChooseMenuItem("Edit > Select All"));
  Play();
  ASSERT_TRUE(ChooseMenuItem("Edit > Draw Outline"));
  Play();
  ASSERT_TRUE(ChooseMenuItem("Edit > Select None"));
  Play();
  EXPECT_EQ(UInt8(p->PixelBase[0]), 255);                     // the frame
  EXPECT_EQ(UInt8(p->PixelBase[20 * p->RowBytes + 40]), 140);  // the inside

  // Restore Selection brings the last one back; Invert Selection turns it inside out.
  ASSERT_TRUE(ChooseMenuItem("Analyze > Restore Selection"));
  Play();
  ASSERT_TRUE(p->RoiShowing);
  ASSERT_TRUE(ChooseMenuItem("Edit > Invert Selection"));
  Play();
  EXPECT_EQ(p->RoiType, kRoiFreehand);
  EXPECT_TRUE(EmptyRgn(p->RoiRgn));
}

// An image larger than the undo buffer is inverted without undo, after the
// caution that says so.
TEST_F(Commands, InvertOfAnImageLargerThanTheUndoBufferWarns) {
  const SInt16 w = 4200, h = SInt16(Undobufsize / 4200 + 1);
  ASSERT_TRUE(Newpicwindow("big", w, h));
  PicInfo* p = Info;
  ASSERT_GT(p->ImageSize, Undobufsize);
  std::memset(p->PixelBase, 40, size_t(p->ImageSize));
  const SInt32 before = Alertsshown;
  ASSERT_TRUE(ChooseMenuItem("Edit > Invert"));
  dialogdrive::ClickAlertItem(1);
  Play();
  EXPECT_EQ(Alertsshown, before + 1);
  EXPECT_NE(GetParamText(0).str().find("Undo buffer"), std::string::npos) << GetParamText(0).str();
  EXPECT_EQ(UInt8(p->PixelBase[SInt64(h / 2) * p->RowBytes + w / 2]), UInt8(~40));
  Updateallmenus();
  EXPECT_FALSE(enabled(Editmenuh, 1));  // Undo
}

TEST_F(Commands, SelectionsLutAndWindowsFromTheMenuBar) {
  PicInfo* p = rampImage(64, 48);
  ASSERT_TRUE(ChooseMenuItem("Process > FFT > Select Largest Square"));
  Play();
  EXPECT_TRUE(p->RoiShowing);
  EXPECT_EQ(p->RoiRect.right - p->RoiRect.left, 32);
  EXPECT_EQ(p->RoiRect.bottom - p->RoiRect.top, 32);
  ASSERT_TRUE(ChooseMenuItem("Process > FFT > Select Longest Line"));
  Play();
  EXPECT_EQ(p->RoiType, kRoiStraightLine);

  p->LutStart = 64;  // a contrast change, as the LUT window leaves it
  Updatelut();
  ASSERT_TRUE(ChooseMenuItem("Options > Grayscale"));
  Play();
  EXPECT_EQ(p->LutStart, 0);
  EXPECT_EQ(p->LutEnd, 255);

  ASSERT_TRUE(ChooseMenuItem("Edit > Select None"));  // a line selection cannot be duplicated
  Play();
  ASSERT_TRUE(ChooseMenuItem("File > Duplicate"));
  Play();
  ASSERT_EQ(Npics, 2);
  EXPECT_NE(Info, p);
  EXPECT_EQ(std::memcmp(Info->PixelBase, p->PixelBase, size_t(p->ImageSize)), 0);

  // Close with Option held closes every image.
  ASSERT_TRUE(ChooseMenuItem("File > Close…", optionKey));
  Play();
  EXPECT_EQ(Npics, 0);
}

TEST(CommandsWithUndoLevels, UndoHistoryListsTheSteps) {
  const SInt16 saved = UndoMax;
  // As if the preferences asked for three levels.
  Getsettingsproc = [] { UndoMax = 3; };
  Startprogram();
  Getsettingsproc = nullptr;
  ASSERT_GE(Undoringslots, 2);
  ASSERT_TRUE(Newpicwindow("steps", 32, 24));
  Play();
  Domenuitem(Editmenuh, 14);
  Domenuitem(Editmenuh, 7);  // Clear: one step
  Domenuitem(Editmenuh, 15);  // the erase is carried out with the selection's removal
  Updateallmenus();
  ASSERT_EQ(CountMenuItems(Undohistoryh), 3);
  EXPECT_EQ(itemText(Undohistoryh, 3), "1  Clear");
  EXPECT_TRUE(enabled(Editmenuh, 2));
  const UInt8 cleared = UInt8(Info->PixelBase[5 * Info->RowBytes + 7]);
  ASSERT_EQ(cleared, BackgroundIndex);
  // Choosing the step from the submenu takes it back.
  Info->PixelBase[5 * Info->RowBytes + 7] = 0;
  ASSERT_TRUE(ChooseMenuItem("Edit > Undo History > 1  Clear"));
  Play();
  EXPECT_EQ(Undocount, 1);
  Stopprogram();
  UndoMax = saved;
}

TEST_F(Commands, CommandKeysCopyAndCutTheSelection) {
  rampImage(40, 30);
  const UInt32 beeps = drive::Headless().beepCount();
  drive::Script("key a cmd\nkey c cmd\n");
  Play();
  EXPECT_EQ(drive::Headless().beepCount(), beeps);
  ASSERT_EQ(Whatsonclip, 2);
  EXPECT_EQ(ClipBufInfo->ImageWidth, 40);
  EXPECT_EQ(ClipBufInfo->ImageHeight, 30);
  EXPECT_EQ(std::memcmp(Clipbuf, Info->PixelBase, 40), 0);

  drive::Script("key x cmd\n");
  Play();
  EXPECT_EQ(Whattoundo, 7);
  EXPECT_TRUE(OpPending);
  EXPECT_EQ(drive::Headless().beepCount(), beeps);
}

// Apply LUT on a shown selection changes the pixels; the idle pass that
// redraws the outline must not put the old ones back.
TEST_F(Commands, ApplyLutOnAShownSelectionSurvivesTheIdlePass) {
  PicInfo* p = rampImage(64, 48);
  Domenuitem(Editmenuh, 14);  // Select All
  ASSERT_TRUE(p->RoiShowing);
  Idlepass();
  // A stretched contrast, as the LUT window's drag leaves it.
  p->LutStart = 64;
  p->LutEnd = 191;
  Updatelut();
  Lookuptable table;
  Getlookuptable(table);
  std::vector<UInt8> want = pixelsOf(p);
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) want[size_t(y * p->RowBytes + x)] = table[want[size_t(y * p->RowBytes + x)]];
  ASSERT_NE(want, pixelsOf(p));

  Domenuitem(Processmenuh, 15);  // Apply LUT
  ASSERT_EQ(pixelsOf(p), want);
  ASSERT_TRUE(p->RoiShowing);
  for (int pass = 0; pass < 3; ++pass) Idlepass();
  EXPECT_EQ(pixelsOf(p), want) << "the outline pass wrote the rows from before Apply LUT back";

  // Still undoable.
  Domenuitem(Editmenuh, 1);
  EXPECT_NE(pixelsOf(p), want);
}

TEST_F(Commands, ShowClipboardOpensTheClipboardText) {
  drive::Headless().setClipboardText("copied elsewhere");
  Updateallmenus();
  EXPECT_TRUE(enabled(Editmenuh, 25));
  Domenuitem(Editmenuh, 25);
  ASSERT_EQ(Ntextwindows, 1);
  const Textinforec* t = Textinfoof(Textwindow[1]);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Title.str(), "Clipboard");
  EXPECT_EQ(textOf(t), "copied elsewhere");
  EXPECT_FALSE(t->Changed);
}

TEST_F(Commands, SelectAllPasteAndClearInTheSessionLog) {
  Domenuitem(Optionsmenuh, 20);  // Session Log
  ASSERT_NE(SessionLogInfo, nullptr);
  Play();
  Textinforec* log = SessionLogInfo;
  TERec& te = **log->hTE;

  drive::Script("key a cmd\n");
  Play();
  EXPECT_EQ(te.selStart, 0);
  EXPECT_EQ(te.selEnd, te.teLength);

  std::string lines;
  for (int i = 0; i < 80; ++i) lines += "line " + std::to_string(i) + "\n";
  drive::Headless().setClipboardText(lines);
  drive::Script("key right\nkey v cmd\n");
  Play();
  ASSERT_NE(textOf(log).find("line 79"), std::string::npos);
  EXPECT_GT(GetControlMaximum(log->Vscroll), 40);

  // Clear, without an event pass between that could mend the bar.
  Domenuitem(Editmenuh, 14);
  Domenuitem(Editmenuh, 7);
  EXPECT_EQ(te.teLength, 0);
  EXPECT_EQ(GetControlMaximum(log->Vscroll), 0);

  // Paste, likewise.
  Domenuitem(Editmenuh, 6);
  EXPECT_GT(GetControlMaximum(log->Vscroll), 40);
}

TEST_F(Commands, PasteIsOfferedForTheProgramsOwnTextCopy) {
  Domenuitem(Optionsmenuh, 20);
  Play();
  drive::Script("key a cmd\nkey c cmd\n");
  Play();
  EXPECT_GT(Getscrapcount(), 0);
  EXPECT_EQ(Oldscrapcount, 0);
  Updateallmenus();
  EXPECT_TRUE(enabled(Editmenuh, 6));
  EXPECT_TRUE(enabled(Editmenuh, 25));
}

TEST_F(Commands, FrameAndClearDrawThroughASelectionThatGoesAgain) {
  PicInfo* p = rampImage(20, 16);
  Drawframerect(Point{2, 3}, Point{12, 15}, 200);  // v, h
  EXPECT_EQ(p->RoiType, kRoiNone);
  EXPECT_FALSE(p->RoiShowing);
  const UInt8* px = reinterpret_cast<const UInt8*>(p->PixelBase);
  auto at = [&](SInt32 x, SInt32 y) { return px[y * p->RowBytes + x]; };
  EXPECT_EQ(at(3, 2), 200);    // top left corner
  EXPECT_EQ(at(14, 11), 200);  // bottom right, inside the rectangle
  EXPECT_EQ(at(8, 6), (8 * 3 + 6) & 0xFF);  // the inside is untouched
  EXPECT_EQ(at(15, 12), (15 * 3 + 12) & 0xFF);
  EXPECT_EQ(ForegroundIndex, 255);
  // The frame's rectangle is kept for Restore Selection.
  Domenuitem(Analyzemenuh, 15);
  EXPECT_EQ(p->RoiRect.left, 3);
  EXPECT_EQ(p->RoiRect.bottom, 12);

  Clearwindow();
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) ASSERT_EQ(at(x, y), BackgroundIndex) << x << "," << y;
}

// The zoom box of an image window in its normal state fills the screen with
// the image; a second click brings the window back as it was.
TEST_F(Commands, ZoomBoxFitsTheImageToTheScreenAndBack) {
  PicInfo* p = rampImage(64, 48);
  Rect before;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &before);
  Rect frame;
  GetWindowBounds(p->Wptr, kWindowStructureRgn, &frame);
  Point box{0, 0};
  for (SInt16 h = frame.right; h > frame.left && box.h == 0; --h) {
    WindowPtr w = nullptr;
    const Point at{SInt16((frame.top + before.top) / 2), h};
    const SInt16 part = FindWindow(at, &w);
    if (w == p->Wptr && (part == inZoomIn || part == inZoomOut)) box = at;
  }
  ASSERT_NE(box.h, 0) << "no zoom box in the title bar";

  drive::Click(box.h, box.v);
  Play();
  EXPECT_TRUE(p->ScaleToFitWindow);
  EXPECT_GT(p->Magnification, 4.0);
  Rect filled;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &filled);
  EXPECT_EQ(filled.left, Picbaseleft);
  EXPECT_EQ(filled.top, Picbasetop);
  EXPECT_NEAR(double(filled.right - filled.left) / (filled.bottom - filled.top), 64.0 / 48.0, 0.02);
  EXPECT_LE(filled.bottom, Screenheight);

  GetWindowBounds(p->Wptr, kWindowStructureRgn, &frame);
  Point again = box;
  for (SInt16 h = frame.right; h > frame.left; --h) {
    WindowPtr w = nullptr;
    const Point at{SInt16((frame.top + filled.top) / 2), h};
    const SInt16 part = FindWindow(at, &w);
    if (w == p->Wptr && (part == inZoomIn || part == inZoomOut)) {
      again = at;
      break;
    }
  }
  drive::Click(again.h, again.v);
  Play();
  EXPECT_FALSE(p->ScaleToFitWindow);
  EXPECT_EQ(p->Magnification, 1.0);
  Rect after;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, 64);
  EXPECT_EQ(after.bottom - after.top, 48);
}

// A whole run from an event script: the session log's text copied and
// pasted with the Command keys, then the log closed, which saves it.
TEST(CommandsScripted, CopyAndPasteInTheSessionLogReachTheSavedLog) {
  drive::Reset(1280, 1024);
  std::string path;
  RegisterScriptVerb("logpath", [&](const ScriptVerbCall&) -> std::string {
    if (!SessionLogInfo) return "no session log";
    path = FSSpecToPath(SessionLogInfo->Fspec);
    return "";
  });
  drive::Script(
      "menu Options > Session Log\n"
      "type \"Hello there\"\n"
      "key a cmd\n"
      "key c cmd\n"
      "key right\n"
      "key v cmd\n"
      "logpath\n"
      "menu Options > Close Session Log\n"
      "quit\n");
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("logpath");
  ASSERT_FALSE(path.empty());
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream all;
  all << in.rdbuf();
  const std::string saved = all.str();
  EXPECT_EQ(count(saved, "Hello there"), 2u) << saved;
  EXPECT_EQ(count(saved, "Log Started"), 2u) << saved;
  std::remove(path.c_str());
  Stopprogram();
}

// With an image open a scripted run copies its selection and quits: the
// closing of the windows takes only the events already waiting.
TEST(CommandsScripted, CopyTheSelectionOfAnImageAndQuit) {
  drive::Reset(1280, 1024);
  // Until images can be opened from files, the script makes one.
  RegisterScriptVerb("newimage", [](const ScriptVerbCall&) -> std::string {
    return Newpicwindow("scripted", 50, 40) ? "" : "no image";
  });
  SInt32 onClip = -1;
  RegisterScriptVerb("clip", [&](const ScriptVerbCall&) -> std::string {
    onClip = Whatsonclip;
    return "";
  });
  drive::Script("newimage\nmenu Edit > Select All\nkey c cmd\nclip\nquit\n");
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("newimage");
  UnregisterScriptVerb("clip");
  EXPECT_EQ(onClip, 2);
  EXPECT_EQ(Npics, 0);
  Stopprogram();
}

}  // namespace

namespace {

// With the Get Info window in front the measuring commands have no image to
// measure (its picture is text): their items are off, Command-M does
// nothing; with the image in front again they measure it.
TEST_F(Commands, MeasuringCommandsLeaveTheGetInfoWindowAlone) {
  PicInfo* p = rampImage(64, 48);
  const SInt16 before = Mcount;
  ASSERT_TRUE(ChooseMenuItem("File > Get Info..."));
  Play();
  ASSERT_NE(InfoAboutInfo, NoInfo);
  ASSERT_EQ(Info, InfoAboutInfo) << "the Get Info window is in front";
  Updateallmenus();
  EXPECT_FALSE(enabled(Analyzemenuh, Menu::Analyze::Measure));
  EXPECT_FALSE(enabled(Analyzemenuh, Menu::Analyze::AnalyzeParticles));
  EXPECT_FALSE(enabled(Spmcalch, Menu::SpmCalc::SurfaceRoughness));
  EXPECT_FALSE(enabled(Spmcalch, Menu::SpmCalc::SurfaceArea));
  drive::Script("key m cmd\n");
  Play();
  EXPECT_EQ(Mcount, before) << "nothing measured";
  SelectWindow(p->Wptr);
  Play();
  ASSERT_EQ(Info, p);
  Updateallmenus();
  EXPECT_TRUE(enabled(Analyzemenuh, Menu::Analyze::Measure));
  EXPECT_TRUE(enabled(Spmcalch, Menu::SpmCalc::SurfaceRoughness));
  drive::Script("key m cmd\n");
  Play();
  EXPECT_EQ(Mcount, before + 1);
  double sum = 0;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) sum += UInt8(p->PixelBase[y * p->RowBytes + x]);
  EXPECT_NEAR(Mean[Mcount], sum / (p->ImageWidth * p->ImageHeight), 0.01) << "the image's mean";
}

}  // namespace
