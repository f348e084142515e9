#include "fileio/doopen.h"

#include <algorithm>
#include <string>

#include "base/filetypes.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/palettefiles.h"
#include "platform/events/appleevents.h"

bool Doopen(const FSSpec& spec) {
  const OSType type = Getfiletype(spec);
  if (Err != noErr) return false;
  // Colour tables open no image: they go onto the current one.
  if (type == FOUR_CHAR("ICOL")) {
    Opencolortable(spec);
  } else if (type == FOUR_CHAR("PX05") || type == FOUR_CHAR("CLUT") || type == FOUR_CHAR("drwC")) {
    Importpalette(type, spec);
  } else {
    // The readers of images are not part of the program yet.
    Beep();
  }
  return false;
}

OSErr Handleopendocuments(const AppleEvent* event, AppleEvent*, SInt32) {
  AEDescList list;
  OSErr e = AEGetParamDesc(event, keyDirectObject, typeAEList, &list);
  if (e != noErr) return e;
  SInt32 n = 0;
  AECountItems(&list, &n);
  for (SInt32 i = 1; i <= n; ++i) {
    char path[4096];
    Size got = 0;
    AEKeyword key;
    DescType type;
    if (AEGetNthPtr(&list, i, typeUTF8Text, &key, &type, path, sizeof path - 1, &got) != noErr) continue;
    if (got < 0 || size_t(got) >= sizeof path) continue;  // a path too long for the buffer is not cut short
    path[got] = 0;
    FSSpec spec;
    if (FSSpecFromPath(path, &spec) == noErr) Doopen(spec);
  }
  AEDisposeDesc(&list);
  return noErr;
}
