// Opening files: File > Open (one file, several, or all as one stack), the
// open of one given file by its kind, and the reader of own and plain TIFF
// files and the older raw image files (type "VODI").
#pragma once
#include "platform/files/files.h"
#include "platform/types.h"

bool Doopennavserv();
bool Doopen(FSSpec spec);
void Doopenasstack();
// Reads FileSpec by Whattoopen into a new image window; false (after a
// message) when it can't, with no window left behind.
bool Openfile(const FSSpec& spec);
// "File "name" is damaged or not in the expected format."
void Filedamagedmessage(const FSSpec& spec);
// True, after "File format not recognised.", when an image of this size
// can't be opened (5 to 16,381 pixels each way).
bool Checkimagesize(SInt32 width, SInt32 height, const FSSpec& spec);
