// Resource files by FSSpec, through the resource manager's paths.
#include <unistd.h>

#include "platform/files/files_internal.h"
#include "platform/resources/resources.h"

SInt16 FSpOpenResFile(const FSSpec* spec, SInt8 permission) {
  std::string path = spec ? FSSpecToPath(*spec) : std::string();
  // A file that has a resource fork keeps its resources there; the program's
  // own resource files are flat, their map in the data.
  const bool inFork = !path.empty() && files_internal::ResourceForkLength(path) > 0;
  return OpenResFileAtPath(path.c_str(), permission, inFork);
}

void FSpCreateResFile(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag) {
  std::string path = spec ? FSSpecToPath(*spec) : std::string();
  // The resource manager answers dupFNErr for a file that already has
  // contents; a file it writes anew is replaced whole, so its type and
  // creator are set once it is there.
  bool made = spec && FSpCreate(spec, creator, fileType, scriptTag) == noErr;
  CreateResFileAtPath(path.c_str());
  if (!made) return;
  if (ResError() == noErr)
    files_internal::WriteTypeCreator(path, fileType, creator);
  else
    unlink(path.c_str());  // no half-made file left behind
}
