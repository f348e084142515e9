// The scrap: what Cut and Copy leave for Paste, one entry per flavour
// ('TEXT', 'PICT'). Text is shared with the desktop's clipboard through the
// front end: putting 'TEXT' sets the desktop's text (Mac Roman to UTF-8, CR
// to LF), and text the desktop got from elsewhere becomes the scrap's 'TEXT'
// (and TextEdit's scrap) when the program next looks: on GetCurrentScrap or
// when SyncScrapWithDesktop is called on a resume event.
#pragma once
#include "platform/types.h"

struct OpaqueScrapRef;
using ScrapRef = OpaqueScrapRef*;
using ScrapFlavorType = OSType;
using ScrapFlavorFlags = UInt32;

constexpr ScrapFlavorType kScrapFlavorTypeText = FOUR_CHAR("TEXT");
constexpr ScrapFlavorType kScrapFlavorTypePicture = FOUR_CHAR("PICT");

enum : ScrapFlavorFlags {
  kScrapFlavorMaskNone = 0,
  kScrapFlavorMaskSenderOnly = 1,  // stays inside the program: not given to the desktop
  kScrapFlavorMaskTranslated = 2
};

struct ScrapFlavorInfo {
  ScrapFlavorType flavorType = 0;
  ScrapFlavorFlags flavorFlags = 0;
};

constexpr OSStatus noScrapErr = -100;
constexpr OSStatus noTypeErr = -102;
constexpr OSStatus scrapFlavorNotFoundErr = -102;
constexpr OSStatus duplicateScrapFlavorErr = -4989;
constexpr OSStatus badScrapRefErr = -4990;
constexpr OSStatus nilScrapFlavorDataErr = -4994;
constexpr OSStatus scrapFlavorSizeMismatchErr = -4996;
constexpr OSStatus illegalScrapFlavorSizeErr = -4999;

// Empties the scrap (and the desktop's text). Scrap references taken before are stale afterwards.
OSStatus ClearCurrentScrap();
OSStatus GetCurrentScrap(ScrapRef* scrap);
// A flavour already on the scrap answers duplicateScrapFlavorErr.
OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags flags, Size flavorSize,
                        const void* flavorData);
OSStatus GetScrapFlavorFlags(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags* flags);
OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount);
// *byteCount: in, the room at destination; out, the bytes copied (at most the flavour's size).
OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount, void* destination);
OSStatus GetScrapFlavorCount(ScrapRef scrap, UInt32* infoCount);
// *infoCount: in, the entries info has room for; out, the entries filled.
OSStatus GetScrapFlavorInfoList(ScrapRef scrap, UInt32* infoCount, ScrapFlavorInfo info[]);
// Goes up by one with every change of the scrap's contents.
SInt32 GetScrapChangeCount();
// The scrap lives in memory: nothing to load or unload.
OSErr LoadScrap();
OSErr UnloadScrap();

// Takes the desktop's text when it changed since the program last looked;
// answers whether it did. Called by GetCurrentScrap, and on resume events.
bool SyncScrapWithDesktop();

// The bridge to TextEdit's private scrap: its text from the scrap's 'TEXT'
// (what TEFromScrap does), and the scrap's 'TEXT' from it (TEToScrap).
OSErr TEScrapFromCurrentScrap();
OSErr CurrentScrapFromTEScrap();
