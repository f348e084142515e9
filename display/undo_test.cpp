#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "base/heldmessages.h"
#include "base/messages.h"
#include "display/testing/images.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/memory/memory.h"
#include "platform/scrap/scrap.h"
#include "display/stackservices.h"
#include "text/textwindows.h"

namespace {

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resetimagestate();
    Whatsonclip = 0;
    Whattoundo = 0;
    UndoFromClip = false;
  }
  void TearDown() override {
    Closeallimagesquietly();
    Releasebuffers();
  }
  void buffers(SInt16 levels, SInt32 size = 1 << 16) {
    UndoMax = levels;
    BufferSize = size;
    Allocatebuffers();
    Allocatearrays();
  }
  PicInfo* image(const char* name, SInt16 w, SInt16 h, UInt8 v) {
    EXPECT_TRUE(Newpicwindow(name, w, h));
    std::memset(Info->PixelBase, v, size_t(Info->ImageSize));
    return Info;
  }
  static void fill(PicInfo* p, UInt8 v) { std::memset(p->PixelBase, v, size_t(p->ImageSize)); }
  static UInt8 px(PicInfo* p, int x, int y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }
  static void selectRect(SInt16 l, SInt16 t, SInt16 r, SInt16 b) {
    Killroi();
    Info->RoiRect = MakeRect(t, l, b, r);
    Info->RoiType = 1;
    Makeregion();
    Info->RoiShowing = true;
  }
};

// The buffers Allocatebuffers made are what Releasebuffers gives back, in one
// block or three, even after other code lent the program a buffer of its own
// for a while (a benchmark's copy for the outline pass): that one is left to
// its owner (the leak checker sees the blocks themselves go back).
TEST_F(UndoTest, ReleasingTheBuffersGivesBackTheProgramsOwnBlocksNotALentOne) {
  std::vector<char> mine(1 << 16);
  // Lent while the program has its buffers, and while it has none (released,
  // as a benchmark that made its own image leaves them).
  for (bool released : {false, true}) {
    SCOPED_TRACE(released);
    buffers(4);
    if (released) Releasebuffers();
    Undoroibuf = mine.data();
    Undoroibufsize = SInt32(mine.size());
    Allocatebuffers();
    EXPECT_NE(Undoroibuf, mine.data()) << "the program has its own outline buffer again";
    EXPECT_GT(Undoroibufsize, 0);
    mine.assign(mine.size(), 1);  // still the vector's own
  }
}

// A buffer start-up cannot have is said then, with the memory there was;
// an image opened later is not blamed for the missing undo buffer, and the
// caution that there is none comes once a run.
TEST_F(UndoTest, BuffersStartUpCannotHaveAreSaidThenAndNoImageIsBlamed) {
  const SInt64 kb = 1024;
  struct Case {
    SInt64 left;       // memory the budget leaves for the buffers
    int undo, clip, roi;  // whether each is had
  } cases[] = {
      {500 * kb, 0, 0, 0},   // less than one buffer
      {2000 * kb, 0, 0, 0},  // a buffer, but not the reserve beside it
      {3000 * kb, 0, 0, 0},  // not the three in one block
      {3100 * kb, 1, 1, 1},  // the three in one block
      {20000 * kb, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    Releasebuffers();
    const SInt64 saved = MemoryBudget();
    SetMemoryBudget(MemoryInUse() + c.left);
    UndoMax = 1;
    BufferSize = 1 << 20;
    Holdmessages();
    Allocatebuffers();
    const std::vector<Str255> said = Takeheldmessages();
    SetMemoryBudget(saved);
    EXPECT_EQ(Undobufsize > 0, bool(c.undo));
    EXPECT_EQ(Clipbufsize > 0, bool(c.clip));
    EXPECT_EQ(Undoroibufsize > 0, bool(c.roi));
    std::vector<std::string> expected;
    const std::string head = "There is not enough memory available to allocate the 1024 Kb ";
    if (!c.undo) expected.push_back(head + "Undo buffer");
    if (!c.clip) expected.push_back(head + "Clipboard buffer");
    if (!c.roi) expected.push_back(head + "Undo ROI buffer");
    ASSERT_EQ(said.size(), expected.size());
    for (size_t i = 0; i < said.size(); ++i) {
      EXPECT_EQ(said[i].str().substr(0, expected[i].size()), expected[i]) << said[i].str();
      EXPECT_NE(said[i].str().find(" Kb are free). "), std::string::npos) << said[i].str();
    }
    if (!c.undo) {
      EXPECT_NE(said[0].str().find("may fail or not be undoable."), std::string::npos);
    }
  }

  // Without an undo buffer, two images: one caution, naming no image.
  Releasebuffers();
  const SInt64 saved = MemoryBudget();
  SetMemoryBudget(MemoryInUse() + 1000 * kb);
  BufferSize = 1 << 20;
  Holdmessages();
  Allocatebuffers();
  (void)Takeheldmessages();
  SetMemoryBudget(saved);
  ASSERT_EQ(Undobufsize, 0);
  Undowarninggiven = false;
  Holdmessages();
  image("a", 64, 64, 1);
  Putwarningonceperimage();
  image("b", 64, 64, 2);
  Putwarningonceperimage();
  const std::vector<Str255> cautions = Takeheldmessages();
  ASSERT_EQ(cautions.size(), 1u);
  EXPECT_EQ(cautions[0].str(),
            "There is no Undo buffer: there was not enough memory for it when Orvane started. Many operations may "
            "fail or not be undoable.");
}

TEST_F(UndoTest, SingleLevelRestoresOnlyTheImageItWasTakenFrom) {
  buffers(1);
  PicInfo* a = image("a", 20, 10, 1);
  Setupundo("Fill");
  fill(a, 2);
  PicInfo* b = image("b", 20, 10, 3);  // same byte size as a
  Currentundosize = b->ImageSize;      // a new selection on b leaves the size matching
  Undo();
  EXPECT_EQ(px(b, 0, 0), 3) << "another image's pixels must not be written";
  Info = a;
  Undo();
  EXPECT_EQ(px(a, 5, 5), 1);
}

TEST_F(UndoTest, SetupundoRefusesTheUndoHistoryImageAndCommitsAPendingOperation) {
  buffers(1);
  PicInfo* a = image("Undo History", 20, 10, 1);
  Setupundo("x");
  EXPECT_EQ(Currentundosize, 0);
  a->Title = "a";
  selectRect(0, 0, 5, 5);
  Currentop = kOpFill;
  OpPending = true;
  Setupundo("Next");
  EXPECT_FALSE(OpPending);
  EXPECT_EQ(px(a, 1, 1), 255) << "the pending fill is part of the saved state";
  fill(a, 9);
  Undo();
  EXPECT_EQ(px(a, 1, 1), 255);
  EXPECT_EQ(px(a, 10, 1), 1);
}

TEST_F(UndoTest, RingWalksBackAndForwardAsTheWorkedExample) {
  buffers(4);
  ASSERT_EQ(Undoringslots, 4);
  PicInfo* a = image("a", 16, 8, 0);
  for (UInt8 v : {10, 20, 30}) {  // steps A, B, C change 0 -> 10 -> 20 -> 30
    Setupundo(v == 10 ? "A" : v == 20 ? "B" : "C");
    fill(a, v);
  }
  EXPECT_EQ(Undoindex, 3);
  EXPECT_EQ(Undototal, 3);
  Undo();
  EXPECT_EQ(px(a, 0, 0), 20);
  Undo();
  EXPECT_EQ(px(a, 0, 0), 10);
  Undo();
  EXPECT_EQ(px(a, 0, 0), 0);
  EXPECT_FALSE(Undoavailable());
  Undo();
  EXPECT_EQ(Undocount, 3);
  Doredo();
  EXPECT_EQ(px(a, 0, 0), 10);
  Doredo();
  EXPECT_EQ(px(a, 0, 0), 20);
  EXPECT_EQ(Undocount, 1);
  Setupundo("D");  // drops the redoable step C
  EXPECT_EQ(Undocount, 0);
  EXPECT_EQ(Undototal, 3);
  EXPECT_FALSE(Redoavailable());
}

TEST_F(UndoTest, RingRefusesStepsOfAnotherImageWithoutMoving) {
  buffers(4);
  PicInfo* a = image("a", 16, 8, 1);
  Setupundo("A");
  fill(a, 2);
  PicInfo* b = image("b", 16, 8, 7);
  Undo();  // the newest step is a's
  EXPECT_EQ(px(b, 0, 0), 7);
  EXPECT_EQ(Undocount, 0);
  Info = a;
  Undo();
  EXPECT_EQ(px(a, 0, 0), 1);
  Info = b;
  Doredo();  // a's redo is not b's
  EXPECT_EQ(px(b, 0, 0), 7);
  EXPECT_EQ(Undocount, 1);
  Info = a;
  Doredo();
  EXPECT_EQ(px(a, 0, 0), 2);
}

TEST_F(UndoTest, FullRingWrapsAndNamesAreCut) {
  buffers(3);
  PicInfo* a = image("a", 8, 4, 0);
  for (int i = 1; i <= 5; ++i) {
    Setupundo("a step name that is much longer than thirty-one characters");
    fill(a, UInt8(i));
  }
  EXPECT_EQ(Undototal, 3);
  EXPECT_EQ(Undoindex, 5 % 3);
  EXPECT_EQ(Undostepname(Prevundoindex()).length(), 31);
  Undo();
  Undo();
  EXPECT_EQ(px(a, 0, 0), 3);
  EXPECT_FALSE(Undoavailable()) << "one slot keeps the image as it is now";
}

TEST_F(UndoTest, SlicesAddDeleteAndUndoOfDelete) {
  buffers(4);
  PicInfo* a = image("stack", 8, 4, 1);
  ASSERT_TRUE(Makestackfromwindow());
  a->StackInfo->SliceRecs[1].Valid = true;
  a->StackInfo->SliceRecs[1].Title = "one";
  ASSERT_TRUE(Addslice(true));
  fill(a, 2);
  ASSERT_TRUE(Addslice(false));
  fill(a, 3);
  Setslicerec(a, a, 3);
  a->StackInfo->SliceRecs[3].Title = "three";
  Resettoslice(2);
  ASSERT_TRUE(Addslice(false));  // after slice 2: 4 slices, new one current at 3
  EXPECT_EQ(a->StackInfo->nSlices, 4);
  EXPECT_EQ(a->StackInfo->CurrentSlice, 3);
  EXPECT_EQ(a->StackInfo->SliceRecs[4].Title.view(), "three");
  EXPECT_EQ(Undototal, 0) << "adding a slice empties the ring";
  fill(a, 9);
  Deleteslice();
  EXPECT_EQ(a->StackInfo->nSlices, 3);
  EXPECT_EQ(a->StackInfo->CurrentSlice, 2);
  EXPECT_EQ(Whattoundo, 12);
  EXPECT_FALSE(Undoavailable());
  Doundo();
  EXPECT_EQ(a->StackInfo->nSlices, 4);
  EXPECT_EQ(a->StackInfo->CurrentSlice, 3);
  EXPECT_EQ(px(a, 0, 0), 9);
  Resettoslice(4);
  EXPECT_EQ(px(a, 0, 0), 3);
}

TEST_F(UndoTest, SliceRecordsAndColourChannels) {
  buffers(1);
  PicInfo* a = image("s", 8, 4, 0);
  ASSERT_TRUE(Makestackfromwindow());
  a->ZUnit = "~m";
  Setslicerec(a, a, 1);
  EXPECT_EQ(a->StackInfo->SliceRecs[1].ZUnit.view(), "\xB5m");
  PicInfo d;
  d.Title = "keep";
  Getslicerec(&d, a, 2);  // never written
  EXPECT_EQ(d.Title.view(), "keep");
  Resettocolour(4);
  EXPECT_EQ(a->StackInfo->CurrentSlice, 1);
}

TEST_F(UndoTest, OrvStackSkipsAChannelThatWasNotRead) {
  buffers(1);
  PicInfo* a = image("ch1", 8, 4, 1);
  PicInfo* c = image("ch3", 8, 4, 3);
  Orvstackinfoptr[1] = a;
  Orvstackinfoptr[2] = NoInfo;  // channel 2 failed to load
  Orvstackinfoptr[3] = c;
  Makeorvstack(0, 3);
  ASSERT_TRUE(a->StackInfo);
  EXPECT_EQ(a->StackInfo->nSlices, 2);
  for (SInt32 i = 1; i <= a->StackInfo->nSlices; ++i) EXPECT_NE(a->StackInfo->PicBaseH[i], nullptr);
  Info = a;
  Resettoslice(2);
  EXPECT_EQ(px(a, 0, 0), 3);
  for (auto& e : Orvstackinfoptr) e = nullptr;
}

TEST_F(UndoTest, PasteCentresOrFillsAndGoesIntoAMatchingSelection) {
  buffers(1, 1 << 20);
  PicInfo* src = image("src", 100, 80, 5);
  Selectall(true);
  Whattocopy = 1;
  Docopy();
  ASSERT_EQ(Whatsonclip, 2);
  PicInfo* big = image("big", 512, 512, 0);
  Info = big;
  Pastepicture();
  EXPECT_EQ(big->RoiRect.left, 206);
  EXPECT_EQ(big->RoiRect.top, 216);
  EXPECT_TRUE(OpPending);
  Killroi();
  EXPECT_EQ(px(big, 206, 216), 5);
  EXPECT_EQ(px(big, 205, 216), 0);
  selectRect(10, 20, 110, 100);
  Pastepicture();
  EXPECT_EQ(big->RoiRect.left, 10);
  Killroi();
  EXPECT_EQ(px(big, 10, 20), 5);
  PicInfo* same = image("same", 100, 80, 0);
  Pastepicture();
  EXPECT_TRUE(EqualRect(&same->RoiRect, &same->PicRect));
  Killroi();
  EXPECT_EQ(px(same, 99, 79), 5);
  (void)src;
}

TEST_F(UndoTest, OvalCopyKeepsEvenRowsAndItsShape) {
  buffers(1, 1 << 20);
  image("o", 200, 100, 7);
  Killroi();
  Info->RoiRect = MakeRect(0, 0, 50, 101);
  Info->RoiType = 2;
  Makeregion();
  Info->RoiShowing = true;
  Whattocopy = 1;
  Docopy();
  EXPECT_EQ(Whatsonclip, 3);
  EXPECT_EQ(ClipBufInfo->RowBytes, 102);
  EXPECT_EQ(ClipBufInfo->ImageHeight, 50);
}

TEST_F(UndoTest, CopyRefusesASelectionLargerThanTheBuffer) {
  buffers(1, 4096);
  image("x", 100, 100, 1);  // larger than every buffer
  Selectall(true);
  drive::Reset();
  dialogdrive::ClickAlertItem(1);  // the message that the selection is too large
  EXPECT_FALSE(Copyimage());
  EXPECT_EQ(Whatsonclip, 0);
}

TEST_F(UndoTest, ScriptedSelectCutUndoRedoPasteAndSlices) {
  buffers(5, 1 << 16);
  PicInfo* a = image("a", 40, 30, 50);
  selectRect(10, 10, 20, 20);
  Whattocopy = 1;
  Docut();
  EXPECT_EQ(px(a, 12, 12), 50) << "the erase is pending until the selection changes";
  Killroi();
  EXPECT_EQ(px(a, 12, 12), 0);
  EXPECT_EQ(px(a, 5, 5), 50);
  Undo();
  EXPECT_EQ(px(a, 12, 12), 50);
  Doredo();
  EXPECT_EQ(px(a, 12, 12), 0);
  PicInfo* b = image("b", 40, 30, 100);
  Pastepicture();  // centred 10 x 10 into b
  Killroi();
  EXPECT_EQ(px(b, 15, 10), 50);
  EXPECT_EQ(px(b, 14, 10), 100);
  Undo();
  EXPECT_EQ(px(b, 15, 10), 100);
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(true));
  EXPECT_EQ(px(b, 15, 10), 0);
  Resettoslice(1);
  EXPECT_EQ(px(b, 15, 10), 100);
  Resettoslice(2);
  Deleteslice();
  EXPECT_EQ(b->StackInfo->nSlices, 1);
  EXPECT_EQ(px(b, 15, 10), 100);
}

TEST_F(UndoTest, SystemClipboardTextLimits) {
  buffers(1);
  std::vector<char> text(kTextBufCapacity + 2, 'x');
  const Ptr keep = Textbufp;  // start-up's buffer, when a test before made one
  Textbufp = text.data();
  for (auto [len, taken] : {std::pair{32699, true}, std::pair{32700, false}, std::pair{1, true}}) {
    ClearCurrentScrap();
    ScrapRef s = nullptr;
    GetCurrentScrap(&s);
    std::vector<char> t(size_t(len), 'a');
    PutScrapFlavor(s, kScrapFlavorTypeText, 0, len, t.data());
    Whatsonclip = 0;
    Textbufsize = 0;
    Convertfromsystemclipboard();
    EXPECT_EQ(Whatsonclip == 6, taken) << len;
    if (taken) {
      EXPECT_EQ(Textbufsize, len);
    }
  }
  Textbufp = keep;
  Textbufsize = 0;
}

TEST_F(UndoTest, SmallRulesOfPasteAndTheUndoOptions) {
  image("p", 10, 10, 0);
  Info->NColors = 256;
  Info->LutStart = 0;
  Info->LutEnd = 255;
  ForegroundIndex = 77;
  EXPECT_EQ(Getpseudocolorindex(), 77);
  ForegroundIndex = 255;
  SInt32 w, h;
  Bordersizefor(3, 50, 200, 100, w, h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  Bordersizefor(0, 0, 3, 4, w, h);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(Undolevelsfor(1), 1);
  EXPECT_EQ(Undolevelsfor(2), 1);
  EXPECT_EQ(Undomaxforlevels(1), 1);
  EXPECT_EQ(Undomaxforlevels(2), 3);
  EXPECT_EQ(Undomaxforlevels(999), 1000);
  EXPECT_EQ(Undoneededkb(1048576, 1), 2048);
  EXPECT_EQ(Undoneededkb(1048576, 3), 5120);
  EXPECT_FALSE(Undooptionsok(0, 1, 1));
}

}  // namespace

// An image that memory refuses at any step of its making (its pixels, its
// port, its window) leaves nothing of itself behind: what is in use after
// the refusal is what was before it.
TEST_F(UndoTest, AnImageMemoryRefusesLeavesNothingBehind) {
  const SInt64 saved = MemoryBudget();
  // The memory message's first showing loads what later ones share.
  SetMemoryBudget(MemoryInUse() + 65536);
  dialogdrive::ClickAlertItem(1);
  ASSERT_FALSE(Newpicwindow("first", 512, 512));
  int refused = 0;
  for (SInt64 extra = 0; extra < (SInt64(1) << 20); extra += 4096) {
    SetMemoryBudget(MemoryInUse() + 512 * 512 + extra);
    dialogdrive::ClickAlertItem(1);
    const SInt16 n = Npics;
    const SInt64 inUse = MemoryInUse();
    if (Newpicwindow("x", 512, 512)) {
      SetMemoryBudget(saved);
      Closeallimagesquietly();
      continue;
    }
    ++refused;
    EXPECT_EQ(Npics, n) << extra;
    EXPECT_EQ(Info, NoInfo) << extra;
    EXPECT_EQ(MemoryInUse(), inUse) << extra;
  }
  SetMemoryBudget(saved);
  EXPECT_GT(refused, 0);
}
