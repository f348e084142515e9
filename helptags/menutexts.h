// The help texts of the menus, as data: one table a menu, rows in the order
// their tags are set. A row stands for one tag on each item from first to
// last, in increasing order.
#pragma once
#include <span>

#include "platform/types.h"

namespace helptags {

struct Menutagrow {
  SInt16 first, last;
  const char* text;    // UTF-8 here; Mac Roman once installed
  const char* second;  // "" for none: the longer form repeats the text
  bool numbered = false;  // the item's number in decimal ends the text
};
using Menutags = std::span<const Menutagrow>;

// Apple, File and Edit menus.
extern const Menutags kApplemenutags, kFilemenutags, kEditmenutags;
// Options menu and its submenus.
extern const Menutags kOptionsmenutags, kColortablesmenutags, kPropagatemenutags, kSaveroitags, kRestoreroitags;
// Process menu and its submenus.
extern const Menutags kProcessmenutags, kBinarymenutags, kArithmeticmenutags, kFftmenutags, kBackgroundmenutags;
// Analyze menu and its submenus.
extern const Menutags kAnalyzemenutags, kPresetmenutags, kSpecialistmenutags;
// The polarisation and cell-analysis module menus.
extern const Menutags kKestramenutags, kBriscamenutags, kKestramasktags, kKestramoitags, kKestragraintags;
// Special, Video, Macros and Stacks menus.
extern const Menutags kSpecialmenutags, kVideomenutags, kMacromenutags, kStacksmenutags;
// The instrument menus, the SPM submenus and the three multi-image menus.
extern const Menutags kLeedmenutags, kSemmenutags, kSpmmenutags, kSpmfilestags, kSpmcomptags, kSpmdimstags,
    kSpmimagestags, kSpmcalctags, kSpmcalibtags, kSpmspectratags, kSpmparamstags, kMultiimagemenutags;

}  // namespace helptags
