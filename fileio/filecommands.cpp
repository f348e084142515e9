#include "base/keys.h"
#include "base/navservices.h"
#include "fileio/import/import.h"
#include "fileio/filecommands.h"

#include "base/fspecs.h"
#include "base/keys.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "measure/results.h"
#include "text/afterload.h"
#include "text/textwindows.h"

void Fileopencommand(SInt16) { Doopennavserv(); }

void Fileimportcommand(SInt16) {
  if (OptionKeyWasDown) Importoptions();
  else SOK = Importnavserv();
}

void Filesavecommand(SInt16) {
  if (OptionKeyWasDown && Currentwindow() != kTextWindowKind) {
    Saveall();
    Doautoaftersave();
    return;
  }
  Savefile();
  Sessionlog("Save");
  Doautoaftersave();
}

void Filesaveascommand(SInt16) {
  const bool text = Currentwindow() == kTextWindowKind;
  Saveas(Emptyfspec);
  if (!text) Doautoaftersave();
}

bool Filesaveavailable(SInt16) {
  const SInt16 front = Currentwindow();
  if (front == kResultsWindowKind) return false;  // the results table saves itself
  return Info != NoInfo || front == kTextWindowKind;
}
