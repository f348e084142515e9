#include "display/testing/images.h"

#include "base/closing.h"
#include "display/picinfo.h"
#include "display/records.h"

void Closeallimagesquietly() {
  while (Npics > 0) {
    const SInt16 before = Npics;
    Getridofwindow(Getinfoforwin(Picwindow[Npics]));
    if (Npics == before) break;  // not a registered image: leave it to the test to notice
  }
  Info = NoInfo;
}
