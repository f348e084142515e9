/*
 * Passes the first file chosen in the dialog to Splitspecsfile through the shared FileSpec, after
 * testing the last four characters of its lower-cased name; true means the split was started, not
 * that it succeeded.
 */
#include "fileio/open/splitmulti.h"

#include <cctype>
#include <string>

#include "base/navservices.h"
#include "base/strings.h"
#include "fileio/fileioglobals.h"
#include "text/logcontext.h"
#include "importers/specs.h"

bool Splitmultiimagefile() {
  Navservwintitle = "Split Multi-Image File";
  SInt32 count = 0;
  const bool chosen = Navservopenfiles(count);
  Navservwintitle = "";
  if (!chosen || count < 1) return false;
  FileSpec = Fspecarray[0];
  std::string name(FileSpec.name.view());
  for (char& c : name) c = char(std::tolower(UInt8(c)));
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".mul") != 0) return false;
  Splitspecsfile();
  return true;
}
