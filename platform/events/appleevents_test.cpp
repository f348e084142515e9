/*
 * Runs Apple events through the shared event queue and checks what reaches an installed handler.
 * Events enter through command-line start-up, raw input or the AEPost calls, are taken with
 * GetNextEvent and go to AEProcessAppleEvent, which calls the handler. The common handler writes
 * what it receives into one global, which the tests compare afterwards. An event has to be taken
 * from the queue just before it is processed.
 */
#include "platform/events/appleevents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frontend/frontend.h"
#include "platform/frontend/testing/driver.h"

namespace {

// Adds up over all handler calls of one test, except refCon, which keeps the value of the latest
// call.
struct Seen {
  std::vector<AEEventID> ids;
  std::vector<std::string> paths;
  std::vector<std::string> macRomanPaths;
  SInt32 refCon = 0;
};
Seen gSeen;

// The ID is stored before the files are looked for, so an event that carries no documents is still
// counted.
OSErr record(const AppleEvent* event, AppleEvent*, SInt32 refCon) {
  AEEventID id = 0;
  DescType type;
  Size size;
  if (AEGetAttributePtr(event, keyEventIDAttr, typeType, &type, &id, sizeof id, &size) != noErr) return -1;
  gSeen.ids.push_back(id);
  gSeen.refCon = refCon;
  AEDescList list;
  if (AEGetParamDesc(event, keyDirectObject, typeAEList, &list) != noErr) return noErr;
  SInt32 n = 0;
  AECountItems(&list, &n);
  // Item indexes start at 1, so the loop includes n: two files are read as items 1 and 2.
  for (SInt32 i = 1; i <= n; ++i) {
    char buf[256];
    AEKeyword kw;
    if (AEGetNthPtr(&list, i, typeUTF8Text, &kw, &type, buf, sizeof buf, &size) == noErr)
      gSeen.paths.emplace_back(buf, size_t(size));
    if (AEGetNthPtr(&list, i, typeChar, &kw, &type, buf, sizeof buf, &size) == noErr)
      gSeen.macRomanPaths.emplace_back(buf, size_t(size));
  }
  // The descriptor owns its data, so it is freed once the last item has been copied out.
  AEDisposeDesc(&list);
  return noErr;
}

// Drains the queue until GetNextEvent has only a null event to give. Events of other kinds are
// taken and dropped.
void processAll() {
  EventRecord e;
  while (GetNextEvent(everyEvent, &e))
    if (e.what == kHighLevelEvent) AEProcessAppleEvent(&e);
}

class AppleEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset();
    gSeen = Seen{};
  }
};

TEST_F(AppleEventsTest, CommandLineFilesArriveAfterOpenApplication) {
  for (AEEventID id : {kAEOpenApplication, kAEOpenDocuments})
    ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, id, record, 7, false), noErr);
  // The second path holds the UTF-8 bytes C2 B5. The escape \xB5 stops before the m because m is
  // no hex digit.
  const char* argv[] = {"orvane", "--headless", "/data/a b.tif", "/data/\xC2\xB5m.tif"};
  FrontEndOptions options;
  std::string error;
  ASSERT_TRUE(ParseFrontEndArgs(4, argv, options, error)) << error;
  auto fe = StartFrontEnd(options, error);
  ASSERT_TRUE(fe) << error;
  processAll();
  // This has to follow processAll, because GetNextEvent pumps whichever front end is current.
  SetFrontEnd(nullptr);

  EXPECT_EQ(gSeen.ids, (std::vector<AEEventID>{kAEOpenApplication, kAEOpenDocuments}));
  EXPECT_EQ(gSeen.paths, (std::vector<std::string>{"/data/a b.tif", "/data/\xC2\xB5m.tif"}));
  // The two bytes C2 B5 become the single Mac Roman byte B5.
  EXPECT_EQ(gSeen.macRomanPaths[1], "/data/\xB5m.tif");
  EXPECT_EQ(gSeen.refCon, 7);
}

TEST_F(AppleEventsTest, ListAccessChecksIndexSizeAndType) {
  AEPostOpenDocuments({"/tmp/long-name.tif"});
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(highLevelEventMask, &e));
  // Static storage lets the lambda reach these without a capture, which it needs to convert to a
  // plain handler pointer.
  static OSErr results[5];
  static std::string truncated;
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments,
                        [](const AppleEvent* ev, AppleEvent*, SInt32) -> OSErr {
                          AEDescList list;
                          results[0] = AEGetParamDesc(ev, keyDirectObject, typeWildCard, &list);
                          char buf[4];
                          Size size = 0;
                          results[1] = AEGetNthPtr(&list, 1, typeUTF8Text, nullptr, nullptr, buf, 4, &size);
                          // The path has 18 characters and the buffer holds 4, so this gives
                          // "/tmp", a slash and "18".
                          truncated = std::string(buf, 4) + "/" + std::to_string(size);
                          // Indexes 0 and 2 lie just either side of the only item.
                          results[2] = AEGetNthPtr(&list, 0, typeUTF8Text, nullptr, nullptr, buf, 4, &size);
                          results[3] = AEGetNthPtr(&list, 2, typeUTF8Text, nullptr, nullptr, buf, 4, &size);
                          results[4] = AEGetNthPtr(&list, 1, typeFSS, nullptr, nullptr, buf, 4, &size);
                          AEDisposeDesc(&list);
                          AEDesc missing;
                          return AEGetParamDesc(ev, FOUR_CHAR("xxxx"), typeWildCard, &missing);
                        },
                        0, false);
  EXPECT_EQ(AEProcessAppleEvent(&e), errAEDescNotFound);  // the handler's own answer
  EXPECT_EQ(results[0], noErr);
  EXPECT_EQ(results[1], noErr);
  EXPECT_EQ(truncated, "/tmp/18");  // 4 bytes copied, the whole length told
  EXPECT_EQ(results[2], errAEIllegalIndex);
  EXPECT_EQ(results[3], errAEIllegalIndex);
  EXPECT_EQ(results[4], errAECoercionFail);
}

TEST_F(AppleEventsTest, HandlersAreFoundRemovedAndMissingOnesReported) {
  EventRecord e;
  AEPostEvent(kCoreEventClass, kAEQuitApplication);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(AEProcessAppleEvent(&e), errAEEventNotHandled);

  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, record, 1, true);  // system table
  // DeliverRawInput turns this kind into the same class and ID that AEPostEvent queued above, so
  // the handler now installed matches it.
  RawInput closeWindow;
  closeWindow.kind = RawInput::Quit;
  DeliverRawInput(closeWindow);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(AEProcessAppleEvent(&e), noErr);
  EXPECT_EQ(gSeen.ids, (std::vector<AEEventID>{kAEQuitApplication}));

  EXPECT_EQ(AERemoveEventHandler(kCoreEventClass, kAEQuitApplication, record, false),
            errAEHandlerNotFound);  // it is in the system table
  EXPECT_EQ(AERemoveEventHandler(kCoreEventClass, kAEQuitApplication, record, true), noErr);
  EXPECT_EQ(AERemoveEventHandler(kCoreEventClass, kAEQuitApplication, record, true), errAEHandlerNotFound);
}

TEST_F(AppleEventsTest, AFlushedEventsFilesDoNotReachALaterEvent) {
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, record, 0, false);
  AEPostOpenDocuments({"/old.tif"});
  // High-level events are flushed only when the mask is exactly highLevelEventMask; everyEvent
  // would leave the old one queued. A stop mask of 0 matches nothing, so the whole queue is
  // scanned.
  FlushEvents(highLevelEventMask, 0);
  AEPostOpenDocuments({"/new.tif"});
  processAll();
  EXPECT_EQ(gSeen.paths, (std::vector<std::string>{"/new.tif"}));
}

}  // namespace
