#include "morphology/morphshared.h"

#include "base/keys.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/open/open.h"
#include "platform/files/files.h"

bool Openforrun(const FSSpec& spec) {
  PicInfo* before = Info;
  const SInt16 npics = Npics;
  SOK = Doopen(spec) && Info != NoInfo && (Info != before || Npics > npics);
  return SOK;
}

Str63 Safefilename(const Str255& name) {
  std::string s = name.str();
  for (char& c : s)
    if (c == '/' || c == ':' || c == '\0') c = '-';
  if (s.find_first_not_of('.') == std::string::npos) s.insert(0, "_");
  if (s.size() > 63) s.resize(63);
  return Str63(s);
}
