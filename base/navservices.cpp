#include "base/navservices.h"

#include <string>

#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/textservices.h"
#include "fileio/fileioglobals.h"
#include "platform/navigation/navigation.h"

namespace {

// The save pop-up in its order, with the format of each item.
struct Saveitem {
  const char* name;
  SInt32 format;
};
constexpr Saveitem kSaveItems[] = {{" PICT", 1},        {" TIFF", 0},    {" QuickTime Movie", 2},
                                   {" PICT Stack", 3},  {" Palette", 4}, {" Outline", 5},
                                   {" Raw Pixel Data", 6}, {" MCID", 7}};

Str255 oneShotTitle(const char* own) {
  Str255 title = Navservwintitle.empty() ? Str255(own) : Navservwintitle;
  Navservwintitle = "";
  return title;
}

}  // namespace

SInt32 Saveformatofitem(SInt16 item) {
  return item >= 1 && item <= SInt16(std::size(kSaveItems)) ? kSaveItems[item - 1].format : 0;
}

SInt16 Saveitemofformat(SInt32 format) {
  for (size_t i = 0; i < std::size(kSaveItems); ++i)
    if (kSaveItems[i].format == format) return SInt16(i + 1);
  return 2;
}

SInt32 Saveformatofname(const Str255& name, SInt32 format) {
  const std::string_view n = name.view();
  if (n.find('.') == std::string_view::npos) return format;
  // The last suffix found wins, as the tests run in this order.
  SInt32 code = 0;
  if (n.find(".pic") != n.npos || n.find(".pct") != n.npos) code = 1;
  if (n.find(".tif") != n.npos) code = 2;
  if (n.find(".txt") != n.npos || n.find(".tex") != n.npos) code = 4;
  if (n.find(".mov") != n.npos) code = 8;
  switch (code) {
    case 1: return 1;
    case 2: return 0;
    case 8: return 2;
    default: return format;
  }
}

bool Navservopenfiles(SInt32& count) {
  count = 0;
  Numfilesselected = 0;
  Openasstack = false;
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags = kNavAllowMultipleFiles | kNavAllowPreviews | kNavAllowStationery | kNavDontAddTranslateItems;
  options.windowTitle = oneShotTitle("Open Image Files");
  NavReplyRecord reply;
  Err = NavGetFile(nullptr, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr);
  Capslockkeywasdown = Capslockkeydown();
  if (Err != noErr || !reply.validRecord) return false;
  const SInt32 chosen = NavReplyCount(reply);
  for (SInt32 i = 1; i <= chosen && count < kMaxSelectedFiles; ++i) {
    FSSpec s;
    if (NavReplyItem(reply, i, &s) != noErr) continue;  // an unreadable item is left out
    Fspecarray[count++] = s;
  }
  NavDisposeReply(&reply);
  if (chosen > kMaxSelectedFiles) {
    Messagestr = "Only the first ";
    Messagestr += Long2str(kMaxSelectedFiles);
    Messagestr += " of the ";
    Messagestr += Long2str(chosen);
    Messagestr += " files chosen are opened.";
    Putmessage(Messagestr);
  }
  Numfilesselected = count;
  return count > 0;
}

bool Navservsavefile(const Str255& defaultName, OSType fileType, FSSpec& spec) {
  spec = Errorfspec;
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags = kNavAllowPreviews | kNavAllowStationery | kNavDontAddTranslateItems;
  options.windowTitle = oneShotTitle("Save Image File");
  options.savedFileName = defaultName;
  for (const Saveitem& item : kSaveItems) options.popupExtension.push_back(Str255(item.name));
  options.popupInitialItem = Saveitemofformat(Saveaswhat);
  NavReplyRecord reply;
  Err = NavPutFile(nullptr, &reply, &options, nullptr, fileType, Vireziz, nullptr);
  if (Err != noErr || !reply.validRecord || NavReplyCount(reply) < 1) return false;
  FSSpec chosen;
  if (NavReplyItem(reply, 1, &chosen) != noErr) return false;
  const SInt16 item = NavReplyPopupItem(reply);
  if (item > 0) Saveaswhat = Saveformatofitem(item);
  Saveaswhat = Saveformatofname(Str255(chosen.name), Saveaswhat);
  NavDisposeReply(&reply);
  spec = chosen;
  return true;
}

bool Navservchoosefolder(FSSpec& spec) {
  spec = Errorfspec;
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.windowTitle = oneShotTitle("Select Folder");
  NavReplyRecord reply;
  Err = NavChooseFolder(nullptr, &reply, &options, nullptr, nullptr, nullptr);
  if (Err != noErr || !reply.validRecord || NavReplyItem(reply, 1, &spec) != noErr) {
    spec = Errorfspec;
    return false;
  }
  NavDisposeReply(&reply);
  return true;
}
