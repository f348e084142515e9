// Outline tracing: the boundary of one particle of a thresholded, density-
// sliced or binary image followed from pixel corner to pixel corner and closed
// into the current image's selection; the wand that finds where to start it.
#pragma once
#include "display/selections.h"  // Maxcoordinates
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

#include <array>
#include <vector>

struct PicInfo;

// How pixels are told apart from the background (Findthresholdingmode):
// 0 density slicing, 1 thresholded at Graymapthreshold, 2 binary (255 is
// inside), 3 plain image (nothing is inside). They belong with the
// thresholding code of the display; they live here until it has them.
inline SInt16 Thresholdingmode = 3;
inline SInt16 Graymapthreshold = 128;
void Findthresholdingmode();

// Settings of the measurement options that the tracer and the wand read.
inline bool IgnoreParticlesTouchingEdge = false;
inline bool InvertYCoordinates = false;
inline bool LabelParticles = false;

// Every corner point the tracer records, in image coordinates, each outline
// after a separator (0, 0); the particle analysis empties it before it starts.
inline SInt16 ApxcoordsStore[Maxcoordinates] = {};
inline SInt16 ApycoordsStore[Maxcoordinates] = {};
inline SInt16* Apxcoords = ApxcoordsStore;
inline SInt16* Apycoords = ApycoordsStore;
inline SInt32 Apxycount = 0;

// Bounding box of the current image's selection right after the last outline
// was closed (before it was combined with an earlier selection).
inline SInt16 Bboxlocx = 0;
inline SInt16 Bboxlocy = 0;
inline SInt16 Bboxsizx = 0;
inline SInt16 Bboxsizy = 0;

// The wand's measurement of a new selection when WandAutoMeasure is set:
// histogram, result row (areas adjusted by WandAdjustAreas), the Info window,
// the results and, with LabelParticles, the label. The measuring code
// registers it; while it is nil the wand only selects.
inline void (*Wandmeasureproc)() = nullptr;

// Whether pixel value v lies inside a particle by Thresholdingmode.
bool Isparticlepixel(SInt32 v);

// Traces the boundary through corner (x, y), at which the outline arrives
// moving in startDirection ('U', 'D', 'L' or 'R'). The result becomes the
// current image's selection (combined by Selectionmode) and its outline the
// coordinate list; false, with the message given, when no selection results.
bool Traceoutline(SInt16 x, SInt16 y, char startDirection, bool& touchesEdge);

// The common precondition of the wand and the particle analysis.
bool Oktotrace(bool clickedBlackOrWhite);
// True when every pixel of the current image is 0 or 255; also kept in its
// BinaryPic flag.
bool Isbinaryimage();

// The wand: traces the particle at or right of the clicked pixel (image
// coordinates).
void Autooutline(Point where);

// Turns a one-pixel-wide skeleton of the current image, from its first end
// point, into a free-line selection of at most 1,025 points; the walked
// pixels become 127.
void Skeletontoroi();

// Outlines traced by the particle analysis ahead of its measuring, several
// threads at once: each particle's corners and the spans of the pixels they
// enclose go into its worker's pool; nothing else is written.
struct Outlinepool {
  std::vector<SInt16> cx, cy;     // the corners, in image coordinates: the first `corners`
  size_t corners = 0;
  std::vector<UInt32> starts;     // each outline's rows + 1 row starts into its span edges
  std::vector<SInt32> xs;         // each outline's span edges
  std::vector<SInt64> crossings, scratch;  // scratch of one walk
  std::vector<UInt32> counts;
};
struct Tracedoutline {
  bool ok = false;  // closed, within the corner limit and enclosing something
  bool touchesEdge = false;
  SInt32 top = 0, rows = 0;
  UInt32 startFirst = 0;  // its rows + 1 row starts in the pool, counted from spanFirst
  UInt32 spanFirst = 0;
  UInt32 corners = 0, cornerFirst = 0;
};
// Which pixels of an image are inside, one bit each, with a border of
// pixels that are not inside around it: the tracer's walks read it without
// bounds checks, and its rows lie closer than the image's.
class Insidemask {
 public:
  // Made from the image as it is now, with the tracer's inside values.
  void build(const PicInfo* p, const std::array<bool, 256>& inside);
  // The same, its rows made from the image only when first read, a band at
  // a time: a scan that walks each particle as it meets it then finds the
  // rows below it in the cache. For one thread only.
  void buildasread(const PicInfo* p, const std::array<bool, 256>& inside);
  bool at(SInt32 x, SInt32 y) const {  // x in [-1, width], y in [-1, height]
    if (y + 2 > made_) make(y + 2);
    const UInt32 i = UInt32(x + 1);
    return (words_[size_t(y + 1) * stride_ + (i >> 6)] >> (i & 63)) & 1;
  }
  // The four pixels round corner (x, y), x in [0, width], y in [0, height]:
  // bit 0 pixel (x - 1, y), 1 (x, y), 2 (x - 1, y - 1), 3 (x, y - 1).
  UInt32 quad(SInt32 x, SInt32 y) const {
    if (y + 2 > made_) make(y + 2);
    const UInt64* above = words_.data() + size_t(y) * stride_;
    const UInt64* below = above + stride_;
    const size_t k = size_t(x) >> 6, s = size_t(x) & 63;  // pixel x - 1 is bit x
    UInt64 a = above[k] >> s, b = below[k] >> s;
    if (s == 63) {  // pixel x is in the next word, which the border keeps in the row
      a |= above[k + 1] << 1;
      b |= below[k + 1] << 1;
    }
    return UInt32((a & 3) << 2 | (b & 3));
  }
  // From corner (x, y) moving right along a top edge (or left along a
  // bottom edge), how many more moves the walk makes the same way.
  SInt32 runright(SInt32 x, SInt32 y) const;
  SInt32 runleft(SInt32 x, SInt32 y) const;
  // The first inside pixel of row y in [x, end), or end.
  SInt32 next(SInt32 y, SInt32 x, SInt32 end) const;
  // Pixels [x0, x1) of row y are inside no more.
  void clear(SInt32 y, SInt32 x0, SInt32 x1) {
    x0 = x0 > 0 ? x0 : 0;
    x1 = x1 < width_ ? x1 : width_;
    if (y < 0 || y >= height_ || x0 >= x1) return;
    if (y + 2 > made_) make(y + 2);
    UInt64* row = words_.data() + size_t(y + 1) * stride_;
    const size_t a = size_t(x0) + 1, b = size_t(x1) + 1;  // bits [a, b)
    const size_t ka = a >> 6, kb = (b - 1) >> 6;
    const UInt64 lowA = ~UInt64(0) << (a & 63);                // bits from a up, in word ka
    const UInt64 highB = ~UInt64(0) >> (63 - ((b - 1) & 63));  // bits up to b - 1, in word kb
    if (ka == kb) {
      row[ka] &= ~(lowA & highB);
      return;
    }
    row[ka] &= ~lowA;
    for (size_t k = ka + 1; k < kb; ++k) row[k] = 0;
    row[kb] &= ~highB;
  }

 private:
  void setup(const PicInfo* p, const std::array<bool, 256>& inside);
  void makeRows(SInt32 first, SInt32 last) const;  // image rows [first, last)
  void make(SInt32 rows) const;  // mask rows [0, rows) made

  // Made as they are read: the rows of the mask made so far, with its
  // border row above.
  mutable std::vector<UInt64> words_;
  mutable SInt32 made_ = 0;
  size_t stride_ = 0;  // words a row
  SInt32 width_ = 0, height_ = 0;
  const PicInfo* p_ = nullptr;
  std::array<bool, 256> inside_{};
  bool range_ = false;
  UInt8 lo_ = 0, span_ = 0;
};

class Outlinetracer {
 public:
  // Reads the image and the thresholding mode as they are now.
  explicit Outlinetracer(const PicInfo* p);
  // Traces from the top-left corner of pixel (x, y) as Traceoutline does in
  // a particle analysis; false, with t.ok false, where Traceoutline would
  // fail or stop. Safe on several threads at once, each with its own pool.
  bool trace(SInt32 x, SInt32 y, bool checkEdge, Outlinepool& pool, Tracedoutline& t) const;
  // The same, reading which pixels are inside from mask, made of this image.
  bool trace(SInt32 x, SInt32 y, bool checkEdge, Outlinepool& pool, Tracedoutline& t, const Insidemask& mask) const;
  const std::array<bool, 256>& inside() const { return table_; }

 private:
  bool trace(SInt32 x, SInt32 y, bool checkEdge, Outlinepool& pool, Tracedoutline& t, const Insidemask* mask) const;
  const PicInfo* p_;
  std::array<bool, 256> table_;
  bool range_ = false;  // inside is [lo_, lo_ + span_]
  UInt8 lo_ = 0, span_ = 0;
};
// The pixels a traced outline encloses, as a region; false when it cannot be made.
bool Outlineregion(const Outlinepool& pool, const Tracedoutline& t, RgnHandle rgn);
// Makes a traced outline the current image's selection, with its corners in
// the coordinate lists and, when recording, in the particle list, as
// Traceoutline leaves them; false (nothing changed) when it cannot.
bool Installoutline(const Outlinepool& pool, const Tracedoutline& t, bool recording = true);
// Adds a traced outline's corners to the particle list, after a separator,
// as Traceoutline does.
void Recordoutlinepoints(const Outlinepool& pool, const Tracedoutline& t);
