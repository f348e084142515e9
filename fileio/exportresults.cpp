/*
 * Gathers the results table as text in memory, block by block, and then replaces the target file
 * in one step.
 */
#include "fileio/exportresults.h"

#include "fileio/export/textexport.h"

#include <algorithm>
#include <string>

#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/resultrecords.h"
#include "base/textservices.h"
#include "display/clipboard.h"
#include "measure/resultstext.h"
#include "text/textwindows.h"

void Exportmeasurements(const FSSpec& target) {
  if (!Checktexttarget(target)) return;
  Showwatch();
  const bool headings = ShowHeadings || OptionKeyWasDown;
  std::string text;
  // Rows built before a Command-period are written.
  for (SInt32 first = 1; first <= std::max<SInt32>(Mcount, 1); first += 25) {
    // With Mcount 60 the blocks are 1-25, 26-50 and 51-60. An empty table still makes one pass,
    // with the range 1 to 0. The text is appended at once because the next pass uses the same
    // buffer.
    Copyresultstobuffer(first, std::min<SInt32>(first + 24, Mcount), headings);
    if (Textbufp && Textbufsize > 0) text.append(Textbufp, size_t(Textbufsize));
    if (Commandperiod()) break;
  }
  // Text for other programs: UTF-8 with LF line ends.
  Err = Writereplacing(target, TextToDisk(text), Vireziz, Textost);
  if (Err != noErr) {
    Checkio(Err);
    return;
  }
  UnsavedResults = false;
  Sessionlog("Export Measurements");
}
