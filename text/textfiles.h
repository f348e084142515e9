// Text files in text windows and the commands of the current text window:
// Find (and Find Again, and going to a line), font and size, saving under a
// path given as text, and the conversion of line ends between the Mac (CR),
// Unix (LF) and PC (CR LF) conventions.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"

// A text file larger than this is offered cut to its first kTextFileHead bytes.
constexpr SInt32 MaxTextBufSize = 32700;
constexpr SInt32 kTextFileHead = 30000;
constexpr SInt16 kFindDialog = 170;
constexpr SInt16 kFindDialogText = 3;

// The text last searched for; Find Again uses it.
inline Str31 Searchstring;

// Opens the file in a new text window (or imports it as x-y-z data when its
// name says so and the import works).
bool Opentextfile(const FSSpec& spec);
// Looks for the file beside the application, in the folder of that name
// beside it, then in that folder of the documentation folder; result in SOK.
void Openfileinfolder(const Str255& fileName, const Str255& folderName);
// Find; with Option latched, Find Again.
void Dofind();
void Changefontorsize();
// Saves the current text window to the file the path names; a path that
// names no file in an existing folder is refused with a message.
void Savetextusingpath(const Str255& path);
void Translateunixtomac();
void Translatemactounix();
void Translatepctomac();
void Translatemactopc();

// The case-insensitive search of Find (A-Z as a-z, other characters
// exactly): the first start at or after from where the whole of what fits,
// or -1.
SInt32 Findintext(std::string_view text, std::string_view what, SInt32 from);
// The offset of the start of line n (counted from 1, ended by CR), or -1
// when the text has fewer lines.
SInt32 Lineoffset(std::string_view text, SInt32 n);
