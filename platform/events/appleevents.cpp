/*
 * Keeps a table of Apple event handlers and delivers events to them. Posting an open-documents
 * event parks its parameters under a reference number, and only that number travels through the
 * event queue. Processing takes the parameters out again by the number, finds a handler and calls
 * it with the event. The handler reads them through the descriptor calls, which hand out copies. A
 * descriptor filled by AEGetParamDesc belongs to its caller and ends with AEDisposeDesc.
 */
#include "platform/events/appleevents.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"  // paramErr

namespace {

// What an AEDesc's dataHandle points to: an event (class, ID, parameters),
// a list of items, or one value.
struct DescData {
  AEEventClass eventClass = 0;
  AEEventID eventID = 0;
  // Values are held by shared pointer, so copying a DescData copies its items and bytes but shares
  // its parameters' values.
  std::map<AEKeyword, std::pair<DescType, std::shared_ptr<DescData>>> params;
  std::vector<std::pair<DescType, std::string>> items;
  std::string bytes;
};

// isSys is part of the key, so an application handler and a system handler for the same event can
// be installed side by side.
struct HandlerKey {
  AEEventClass eventClass;
  AEEventID eventID;
  bool isSys;
  auto operator<=>(const HandlerKey&) const = default;
};
struct HandlerEntry {
  AEEventHandlerUPP handler;
  SInt32 refCon;
};

std::map<HandlerKey, HandlerEntry>& handlers() {
  static std::map<HandlerKey, HandlerEntry> table;
  return table;
}

// Payloads of posted events that were not processed yet, by ref.
std::map<UInt32, std::unique_ptr<DescData>>& payloads() {
  static std::map<UInt32, std::unique_ptr<DescData>> table;
  return table;
}
// Reference 0 stands for an event without a payload, as AEPostEvent sends it, so it is not handed
// out.
UInt32 gNextRef = 1;

void dropPayload(UInt32 ref) { payloads().erase(ref); }

void ensureDisposer() {
  static bool done = false;
  if (!done) {
    SetHighLevelEventDisposer(dropPayload);
    done = true;
  }
}

DescData* dataOf(const AEDesc* d) { return d ? static_cast<DescData*>(d->dataHandle) : nullptr; }

OSErr copyOut(const std::string& bytes, void* dataPtr, Size maximumSize, Size* actualSize) {
  // The full length is reported even when less is copied, so a caller can notice a short buffer:
  // 10 bytes into room for 4 copies 4 and reports 10. A null dataPtr asks for the size alone.
  if (actualSize) *actualSize = Size(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
  if (dataPtr && maximumSize > 0) std::memcpy(dataPtr, bytes.data(), std::min<size_t>(bytes.size(), size_t(maximumSize)));
  return noErr;
}

std::string typeBytes(OSType t) {
  // The bytes of the OSType value, so reading into an OSType gives it back.
  UInt32 v = t;
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

}  // namespace

OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler, SInt32 refCon,
                            Boolean isSysHandler) {
  if (!handler) return paramErr;
  // Installing again for the same key replaces the earlier handler.
  handlers()[HandlerKey{eventClass, eventID, isSysHandler}] = HandlerEntry{handler, refCon};
  return noErr;
}

OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler) {
  auto it = handlers().find(HandlerKey{eventClass, eventID, isSysHandler});
  // A null handler removes whichever one is installed; otherwise it must match the installed one.
  if (it == handlers().end() || (handler && it->second.handler != handler)) return errAEHandlerNotFound;
  handlers().erase(it);
  return noErr;
}

OSErr AEProcessAppleEvent(const EventRecord* event) {
  if (!event || event->what != kHighLevelEvent) return errAEEventNotHandled;
  AEEventClass cls = event->message;
  // The event ID travels in the where field, high half in v and low half in h. The UInt16 casts
  // stop sign extension: an h of 0x8001 would otherwise overwrite the high half with ones.
  AEEventID id = (UInt32(UInt16(event->where.v)) << 16) | UInt16(event->where.h);

  // The payload of the event just taken, when it is this one; else an event without parameters.
  std::unique_ptr<DescData> data;
  auto found = payloads().find(LastHighLevelEventRef());
  if (found != payloads().end() && found->second->eventClass == cls && found->second->eventID == id) {
    // The payload leaves the table before a handler is sought, so it is delivered at most once and
    // is freed on return even if no handler exists.
    data = std::move(found->second);
    payloads().erase(found);
  } else {
    data = std::make_unique<DescData>();
    data->eventClass = cls;
    data->eventID = id;
  }

  // An application handler takes precedence over a system one.
  auto it = handlers().find(HandlerKey{cls, id, false});
  if (it == handlers().end()) it = handlers().find(HandlerKey{cls, id, true});
  if (it == handlers().end()) return errAEEventNotHandled;
  HandlerEntry entry = it->second;  // the handler may remove itself

  // The event is only lent to the handler: data still owns it and frees it on return, so the
  // handler must not dispose of it or keep its handle.
  AppleEvent ae{typeAppleEvent, data.get()};
  AppleEvent reply{typeNull, nullptr};
  OSErr err = entry.handler(&ae, &reply, entry.refCon);
  AEDisposeDesc(&reply);
  return err;
}

OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result) {
  if (!result) return paramErr;
  *result = AEDesc{};
  DescData* d = dataOf(event);
  if (!d || event->descriptorType != typeAppleEvent) return errAENotAEDesc;
  auto it = d->params.find(keyword);
  if (it == d->params.end()) return errAEDescNotFound;
  // Parameters are not converted; the type must match exactly or be the wildcard.
  if (desiredType != typeWildCard && desiredType != it->second.first) return errAECoercionFail;
  result->descriptorType = it->second.first;
  result->dataHandle = new DescData(*it->second.second);
  return noErr;
}

OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                        void* dataPtr, Size maximumSize, Size* actualSize) {
  DescData* d = dataOf(event);
  if (!d || event->descriptorType != typeAppleEvent) return errAENotAEDesc;
  if (keyword != keyEventClassAttr && keyword != keyEventIDAttr) return errAEDescNotFound;
  if (desiredType != typeWildCard && desiredType != typeType) return errAECoercionFail;
  if (typeCode) *typeCode = typeType;
  return copyOut(typeBytes(keyword == keyEventClassAttr ? d->eventClass : d->eventID), dataPtr, maximumSize,
                 actualSize);
}

OSErr AECountItems(const AEDescList* list, SInt32* count) {
  DescData* d = dataOf(list);
  if (!d || list->descriptorType != typeAEList) return errAEWrongDataType;
  if (count) *count = SInt32(d->items.size());
  return noErr;
}

OSErr AEGetNthPtr(const AEDescList* list, SInt32 index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize) {
  DescData* d = dataOf(list);
  if (!d || list->descriptorType != typeAEList) return errAEWrongDataType;
  if (index < 1 || size_t(index) > d->items.size()) return errAEIllegalIndex;
  const auto& [type, bytes] = d->items[size_t(index - 1)];
  // List items have no keyword of their own, so the wildcard is returned.
  if (keyword) *keyword = typeWildCard;
  if (desiredType == typeWildCard || desiredType == type) {
    if (typeCode) *typeCode = type;
    return copyOut(bytes, dataPtr, maximumSize, actualSize);
  }
  // The one conversion offered is UTF-8 to Mac Roman text. The size reported is that of the
  // converted text, which can be shorter than the stored bytes.
  if (desiredType == typeChar && type == typeUTF8Text) {
    if (typeCode) *typeCode = typeChar;
    return copyOut(Utf8ToMacRoman(bytes), dataPtr, maximumSize, actualSize);
  }
  // No FSSpecs or aliases here: the caller makes them from the path.
  return errAECoercionFail;
}

OSErr AEDisposeDesc(AEDesc* desc) {
  if (!desc) return paramErr;
  // A descriptor with a null handle is accepted, since deleting null does nothing; the unused
  // reply of a handler relies on this.
  delete static_cast<DescData*>(desc->dataHandle);
  *desc = AEDesc{};
  return noErr;
}

OSErr AEPostEvent(AEEventClass eventClass, AEEventID eventID) {
  return PostHighLevelEvent(eventClass, eventID, 0);
}

OSErr AEPostOpenDocuments(const std::vector<std::string>& paths, AEEventID eventID) {
  ensureDisposer();
  auto data = std::make_unique<DescData>();
  data->eventClass = kCoreEventClass;
  data->eventID = eventID;
  auto list = std::make_shared<DescData>();
  for (const std::string& p : paths) list->items.emplace_back(typeUTF8Text, p);
  data->params[keyDirectObject] = {typeAEList, list};
  UInt32 ref = gNextRef++;
  // After the counter wraps it skips 0.
  if (gNextRef == 0) gNextRef = 1;
  // The payload is stored before the event is posted, so it can be found as soon as the event is
  // taken.
  payloads()[ref] = std::move(data);
  return PostHighLevelEvent(kCoreEventClass, eventID, ref);
}

// The reference counter runs on, so an event still queued from before finds no payload of a later
// one.
void AEResetForTesting() {
  handlers().clear();
  payloads().clear();
}
