// The browse data file: a browse window's table of thumbnails and the
// browsed folder's path, kept beside the image the window was saved as, so
// that the thumbnails open their files again when the image is reopened.
#pragma once
#include <vector>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// The stored form: a 256-byte path field, the 16-bit count, 10,000 records
// of 92 bytes; 920,258 bytes in all.
constexpr SInt32 kBrowsePathField = 256;
constexpr SInt32 kBrowseRecordSize = 92;
constexpr SInt32 kBrowseRecordBytes = 920000;
constexpr SInt32 kBrowseFileSize = kBrowsePathField + 2 + kBrowseRecordBytes;

// "Data " and the saved image's name from its first double quote on.
Str63 Browsedataname(const Str63& imagename);
// The bytes of the file for the browse folder's path and the records.
std::vector<UInt8> Packbrowsedata(const Str255& path);
// Reads the file's bytes into the records; false (Numbrrecords 0) for a
// damaged file. path gets the stored path.
bool Unpackbrowsedata(const UInt8* bytes, size_t size, Str255& path);

// After a browse window was saved as image.
void Savebrowsedata(const FSSpec& image);
// After a browse image was opened (it is Info).
void Loadbrowsedata(const FSSpec& image);
