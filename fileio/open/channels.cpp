#include "fileio/open/channels.h"

#include "state/activity.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

// The file whose channels the choice passed over, and how many.
FSSpec declinedFile;
SInt32 declined = 0;

bool choose(SInt16 n, const Str255& name);

}  // namespace

bool Oktodisplay(SInt16 n, const Str255& name) {
  const bool ok = Reimportchannel > 0 ? n == Reimportchannel : choose(n, name);
  if (!ok) {
    const bool same = declined > 0 && declinedFile.parID == FileSpec.parID && declinedFile.vRefNum == FileSpec.vRefNum &&
                      declinedFile.name.view() == FileSpec.name.view();
    declined = same ? declined + 1 : 1;
    declinedFile = FileSpec;
  }
  return ok;
}

void Forgetdeclinedchannels() { declined = 0; }

bool Channelsdeclined() {
  return declined > 0 && declinedFile.parID == FileSpec.parID && declinedFile.vRefNum == FileSpec.vRefNum &&
         declinedFile.name.view() == FileSpec.name.view();
}

namespace {

bool choose(SInt16 n, const Str255& name) {
  const SInt16 choice = Browsing ? MultiImage[1] : Batch ? MultiImage[2] : MultiImage[0];
  // The first letter is left out so that capitals and small letters both match.
  auto has = [&](std::string_view part) { return !part.empty() && name.view().find(part) != std::string_view::npos; };
  switch (choice) {
    case 1: return !Stacking || n == 1;
    case 3: return has("mplitude");
    case 4: return has("urrent");
    case 5: return has("eflection");
    case 6: return has("requency");
    case 7: return has("riction");
    case 8: return has("eight");
    case 9: return has("hase");
    case 11: case 12: case 13: case 14: return n == choice - 10;
    case 16: return has(CustomImageData.view());
    default: return false;
  }
}

}  // namespace

void Alertifnoimagesloaded() {
  const bool byChoice = Channelsdeclined();
  if (Numimagesloaded != 0) return;
  // A file none of whose channels the choice passed over holds nothing that
  // could be read: that is said whatever MultiFails is.
  if (MultiFails != 0 && byChoice) return;
  Messagestr = "No images loaded from file \"";
  Messagestr += Natostr(FileSpec.name);
  Messagestr += "\".";
  Putmessage(Messagestr);
}
