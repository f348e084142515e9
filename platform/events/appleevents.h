// Apple events, as far as the program uses them: the four required events
// (open application, open and print documents, quit) and preferences, with
// handlers installed by class and ID. An open- or print-documents event
// carries its files as a list of UTF-8 paths in the direct object; read them
// with AECountItems and AEGetNthPtr(typeUTF8Text) and make FSSpecs from the
// paths with the file layer.
#pragma once
#include <string>
#include <vector>

#include "platform/events/events.h"

using DescType = OSType;
using AEKeyword = OSType;
using AEEventClass = OSType;
using AEEventID = OSType;

struct AEDesc {
  DescType descriptorType = FOUR_CHAR("null");
  void* dataHandle = nullptr;  // owned; free with AEDisposeDesc
};
using AEDescList = AEDesc;
using AERecord = AEDesc;
using AppleEvent = AEDesc;

using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent* event, AppleEvent* reply, SInt32 refCon);
using AEEventHandlerUPP = AEEventHandlerProcPtr;
inline AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr proc) { return proc; }
inline void DisposeAEEventHandlerUPP(AEEventHandlerUPP) {}

constexpr AEEventClass kCoreEventClass = FOUR_CHAR("aevt");
constexpr AEEventID kAEOpenApplication = FOUR_CHAR("oapp");
constexpr AEEventID kAEOpenDocuments = FOUR_CHAR("odoc");
constexpr AEEventID kAEPrintDocuments = FOUR_CHAR("pdoc");
constexpr AEEventID kAEQuitApplication = FOUR_CHAR("quit");
constexpr AEEventID kAEShowPreferences = FOUR_CHAR("pref");

constexpr AEKeyword keyDirectObject = FOUR_CHAR("----");
constexpr AEKeyword keyMissedKeywordAttr = FOUR_CHAR("miss");
constexpr AEKeyword keyEventClassAttr = FOUR_CHAR("evcl");
constexpr AEKeyword keyEventIDAttr = FOUR_CHAR("evid");

constexpr DescType typeNull = FOUR_CHAR("null");
constexpr DescType typeWildCard = FOUR_CHAR("****");
constexpr DescType typeAEList = FOUR_CHAR("list");
constexpr DescType typeAppleEvent = FOUR_CHAR("aevt");
constexpr DescType typeUTF8Text = FOUR_CHAR("utf8");
constexpr DescType typeChar = FOUR_CHAR("TEXT");
constexpr DescType typeFSS = FOUR_CHAR("fss ");
constexpr DescType typeAlias = FOUR_CHAR("alis");
constexpr DescType typeType = FOUR_CHAR("type");

constexpr OSErr errAECoercionFail = -1700;
constexpr OSErr errAEDescNotFound = -1701;
constexpr OSErr errAEWrongDataType = -1703;
constexpr OSErr errAENotAEDesc = -1704;
constexpr OSErr errAEEventNotHandled = -1708;
constexpr OSErr errAEHandlerNotFound = -1717;
constexpr OSErr errAEIllegalIndex = -1719;

// Installing a handler for a class and ID already handled replaces it.
OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler, SInt32 refCon,
                            Boolean isSysHandler);
// With a handler given, removes only that handler.
OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler);
// Calls the handler of a high-level event just taken from the queue and
// answers its result (errAEEventNotHandled when none is installed).
OSErr AEProcessAppleEvent(const EventRecord* event);

OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result);
// The attributes: the event's class and ID (typeType), and keyMissedKeywordAttr,
// which is never there (handlers read every parameter the event has).
OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                        void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AECountItems(const AEDescList* list, SInt32* count);
// Item index is 1-based. Paths come as typeUTF8Text (also for typeWildCard)
// or, converted to Mac Roman, as typeChar; at most maximumSize bytes are
// copied and actualSize gets the full length.
OSErr AEGetNthPtr(const AEDescList* list, SInt32 index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AEDisposeDesc(AEDesc* desc);

// Posting: the front ends and start-up put these events in the queue.
OSErr AEPostEvent(AEEventClass eventClass, AEEventID eventID);
OSErr AEPostOpenDocuments(const std::vector<std::string>& paths, AEEventID eventID = kAEOpenDocuments);
// Forgets every installed handler and unread payload (a fresh start for tests).
void AEResetForTesting();
