// Pictures: drawing recorded into a 'PICT' (version 2) and played back.
//
// A picture handle holds the 10-byte header as a native Picture record,
// followed by the big-endian opcodes of the version 2 format, exactly as a
// PICT file holds them after its 512-byte file header. picSize is the low 16
// bits of the whole size; the handle's size is what counts.
//
// While a picture is open on a port, the drawing calls that pictures hold
// (lines, rectangles, ovals, text, CopyBits into the port's pixels) go into
// the picture and draw nothing; other shapes are not drawn either.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

struct Picture {
  SInt16 picSize = 0;
  Rect picFrame;
};
static_assert(sizeof(Picture) == 10, "the picture header is 10 bytes");
using PicPtr = Picture*;
using PicHandle = Picture**;

// A picture whose data is damaged, truncated or of a kind we do not read.
constexpr OSErr pictureDataErr = -11005;

// Starts recording on the current port; null (QDError says why) when a
// picture is already open on it or memory is short.
PicHandle OpenPicture(const Rect* picFrame);
// Ends the recording of the current port and completes its picture.
void ClosePicture();
void KillPicture(PicHandle pic);
// Draws the picture scaled from its frame to dst, clipped to dst. A damaged
// picture draws nothing and QDError answers pictureDataErr.
void DrawPicture(PicHandle pic, const Rect* dst);
// The colour table of the picture's first indexed pixel map (what a bits
// procedure sees first): resNotFound when it has none, pictureDataErr when
// the picture is damaged.
OSErr GetPictureColorTable(PicHandle pic, ColorTable* table);
// A comment in the picture being recorded (dataHandle may be nil).
void PicComment(SInt16 kind, SInt16 dataSize, Handle dataHandle);

// noErr when every opcode, count and length of the picture lies inside it
// and the pixel data decodes; pictureDataErr otherwise.
OSErr ValidatePicture(PicHandle pic);

// A PICT file: 512 bytes of file header, then the picture (files that lack
// the file header are read too). A damaged file answers nil, *err pictureDataErr.
PicHandle ReadPictFile(const FSSpec& spec, OSErr* err);
// Saved through FSpReplaceFile: the old file stays whole until the new one is complete.
OSErr WritePictFile(const FSSpec& spec, PicHandle pic);
// A picture from file-order bytes (all big-endian, no file header); nil when damaged.
PicHandle PictureFromBytes(const void* bytes, size_t size, OSErr* err);
// The file-order bytes of a picture.
std::vector<UInt8> PictureToBytes(PicHandle pic);

// PackBits, as the picture rows use it: 0..127 literal n+1 bytes follow,
// -1..-127 the next byte repeats 1-n times, -128 is skipped.
void PackBitsEncode(const UInt8* src, size_t count, std::vector<UInt8>& out);
// Decodes exactly dstLen bytes from at most srcLen; false when the data ends
// early or a run would pass dstLen. *used gets the bytes taken.
bool PackBitsDecode(const UInt8* src, size_t srcLen, UInt8* dst, size_t dstLen, size_t* used);
