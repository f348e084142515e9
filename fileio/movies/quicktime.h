// Movies opened as stacks, one slice a frame, and stacks saved as movies.
#pragma once
#include "platform/files/files.h"
#include "platform/types.h"

// The codec and rate Save As offers for movies; kept from one save to the next.
// 0 lossless (FFV1), 1 uncompressed, 2 MPEG-4.
inline SInt32 Moviecodec = 0;
inline double Movierate = 15.0;
inline SInt32 Moviequality = 75;

// The dialog in which the codec, rate and quality are chosen.
constexpr SInt16 kMovieCompressionDialog = 5113;

// True when the whole movie became a new stack; false when nothing opened or
// the read stopped early (memory, Command-period), the frames read so far
// staying open. A read stopped by the size limits counts as whole.
bool Openquicktime(const FSSpec& spec);
// The caution of a movie cut short: the frames before the cut are open.
void Putmovieendsearly(const FSSpec& spec, SInt32 frames);
// The first bytes of a file are those of a container the movie reader reads
// (GIF, MPEG program and elementary streams, Ogg, FLV, ASF, Matroska,
// QuickTime/MP4, AVI).
bool Ismoviecontainer(const UInt8* head, size_t n);
// The current image (a stack or a single image) as a movie. The old file is
// replaced only once the new one is complete.
void Saveasquicktime(const FSSpec& spec);
