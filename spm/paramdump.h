// The parameter dumps: for the front image, the full parameter set of the
// file it was read from, in a text window, by the image's format.
#pragma once
#include <memory>
#include <vector>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

struct PicInfo;

// Set while a reader runs to list its file's header instead of making images.
inline bool Doingparamdump = false;

// What a reader keeps with each of its images for the dump, when the dump
// cannot read it from the file again (the directory lines of a Wyko file,
// the note of an Asylum file, the instrument constants of a WA Technology
// file). The format and the file say whose they are: a record cloned from
// another image's never passes for this image's own.
struct Savedparams {
  SInt32 format = 0;
  FSSpec source;
  std::vector<Str255> lines;
  std::vector<double> values;
};
// Strbuffer[first .. last] of the file being read (FileSpec), for format.
std::shared_ptr<const Savedparams> Keepparamlines(SInt32 format, SInt32 first, SInt32 last);
// What p keeps for format from its own source file; nil when it keeps nothing.
const Savedparams* Savedparamsof(const PicInfo* p, SInt32 format);

// The formats whose dump is built (the item then reads "Dump All
// Parameters", or "List All Time Stamps" for HIS sequences).
bool Hasparamdump(SInt32 format);
// The dump of the front image's format, of the file the image came from;
// images of any other format get the printed parameter table.
// With no image open it lists a file the user chooses (an RHK SM4 file:
// files of spectra alone give no image to start from).
void Doprintordumpparams();
// The macro command paramdump: the dump of the front image's format, a beep
// for any format without one.
void Paramdumpmacro();

// The dumps, each of the current image (Info) and its own source file.
void Dodiparamdump();
void Donanotecparamdump();
void Dowatechdump();
void Dowykoparamdump();
void Doasylumparamdump();
void Doleicaparamdump();
void Dohistimestampdump();

// The dumps stop at this much text, short of the text window's limit.
constexpr SInt32 kDumpTextLimit = 32500;
