#include "measure/corruption.h"

#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "base/messages.h"
#include "base/strings.h"
#include "importers/headertext/headertext.h"
#include "text/logcontext.h"

SInt16 Linendfault(const UInt8* t, SInt32 n, bool crlfRequired) {
  // Pairs (c, d) start within the first 32 bytes. The LF of a CR LF pair is
  // passed over: otherwise a good header whose first line is followed by an
  // empty one (CR LF CR LF) would read as LF CR, swapped.
  for (SInt32 i = 0; i < 32 && i + 1 < n; ++i) {
    const UInt8 c = t[i], d = t[i + 1];
    if (c == 10 && d == 13) return 1;
    if (c == 10 && d == 10) return 2;
    if (c == 13 && d == 13) return 3;
    if (c == 13 && d == 10) {
      ++i;
      continue;
    }
    if (c == 13 && crlfRequired) return 4;
  }
  return 0;
}

void Checkforcorruption() {
  Fileiscorrupt = false;
  if (SuppressCorruptMessage) return;
  static const char* const kWhat[] = {"", "CRs and LFs have been swapped.", "CRs have been changed to LFs.",
                                      "LFs have been changed to CRs.",
                                      "LF characters have been stripped from the file."};
  const SInt16 fault = Linendfault(Charbuffer + 1, 33, Orvtoopen == kFormatNanoscope3);
  if (fault == 0) return;
  if (fault == 1) Fileiscorrupt = true;
  Messagestr = "The file \"";
  Messagestr += Natostr(FileSpec.name);
  Messagestr += "\" has been corrupted, possibly by FTP transfer.";
  Messagestr += char(13);
  Messagestr += kWhat[fault];
  Putcaution(Messagestr);
}
