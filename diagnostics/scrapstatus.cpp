/*
 * Asks the current scrap how many bytes it holds as a picture and as text, leaving each call's
 * result in the shared Stat, and joins these sizes with the program's own clipboard counts and
 * states into one message.
 */
#include "diagnostics/scrapstatus.h"

#include <string>

#include "base/fspecs.h"
#include "base/messages.h"
#include "base/ports.h"
#include "diagnostics/format.h"
#include "display/clipboard.h"
#include "display/undo.h"
#include "platform/scrap/scrap.h"

namespace {

SInt32 flavourSize(ScrapRef scrap, OSType type) {
  ScrapFlavorFlags flags = 0;
  Stat = GetScrapFlavorFlags(scrap, type, &flags);
  if (Stat == noTypeErr) return 0;
  Size size = 0;
  Stat = GetScrapFlavorSize(scrap, type, &size);
  // Zero stands for a failed size request as well as for an absent flavour.
  return Stat == noErr ? SInt32(size) : 0;
}

}  // namespace

Str255 Scrapstatustext() {
  ScrapRef scrap = nullptr;
  Stat = GetCurrentScrap(&scrap);
  const SInt32 pict = flavourSize(scrap, Pictost);
  const SInt32 text = flavourSize(scrap, Textost);
  // The old count as it stood, before the new count clears it.
  const SInt16 oldCount = Oldscrapcount;
  const SInt16 newCount = Getscrapcount();
  const char cr = diag::kCr;
  std::string s = "System scrap size (bytes)";
  // std::string is needed: cr plus a bare literal would only move the pointer 13 characters.
  s += cr + std::string("PICT = ") + diag::Rj(pict, 6);
  s += cr + std::string("TEXT = ") + diag::Rj(text, 6);
  s += cr + std::string("OldScrapCount = ") + std::to_string(oldCount);
  s += cr + std::string("NewScrapCount = ") + std::to_string(newCount);
  s += cr + std::string("WhatToCopy = ") + diag::Rj(UInt32(Whattocopy), 2);
  s += cr + std::string("WhatsOnClip = ") + diag::Rj(UInt32(Whatsonclip), 2);
  return Str255(s.substr(0, 255));
}

void Showscrapstatus() { Showmessage(Scrapstatustext()); }
