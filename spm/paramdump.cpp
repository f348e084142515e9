#include "spm/paramdump.h"

#include "base/navservices.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "text/logcontext.h"
#include "importers/gatan/gatan.h"
#include "importers/rhksm4.h"

bool Hasparamdump(SInt32 format) { return format == 13 || format == 68; }

void Doprintordumpparams() {
  if (Info == NoInfo) {
    Navservwintitle = "Choose an RHK SM4 File";
    SInt32 count = 0;
    const bool chosen = Navservchoosefiles(count) && count > 0;
    Navservwintitle = "";
    if (!chosen) return;
    FileSpec = Fspecarray[0];
    Dorhksm4paramdump();
    return;
  }
  switch (Info->OrvFormat) {
    case 68:
      // The file the image came from, whatever was opened since.
      FileSpec = Info->SourceFile;
      Dorhksm4paramdump();
      break;
    case 13: Dogatanparamdump(); break;
    default: break;
  }
}
