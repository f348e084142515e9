// Selections: the region of interest of the active image, its outline
// points, lengths and perimeters, the animated outline, the selection kept
// for Restore, the ready-made selections, the small geometric helpers the
// tools share and the decimals the read-outs show.
#pragma once
#include <vector>
#include "display/picinfo.h"
#include "display/selection.h"  // Undobuf, Undoroibuf, Undoroibufsize, Killroi, Selectall, Dooperation
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// Selection kinds (RoiType).
enum : SInt32 {
  kRoiPolygon = 0,
  kRoiRectangle = 1,
  kRoiOval = 2,
  kRoiStraightLine = 3,
  kRoiFreeLine = 4,
  kRoiSegmentedLine = 5,
  kRoiNone = 6,
  kRoiFreehand = 7,
  kRoiTraced = 8,
  kRoiGrid = 9
};

constexpr SInt32 Maxcoordinates = 99999;

// The outline points of the active image's selection, relative to the top-left
// corner of RoiRect. The count is 32-bit: a traced outline of a large image
// can have more points than a 16-bit count holds.
inline SInt16 XcoordinatesStore[Maxcoordinates] = {};
inline SInt16 YcoordinatesStore[Maxcoordinates] = {};
inline SInt16* Xcoordinates = XcoordinatesStore;
inline SInt16* Ycoordinates = YcoordinatesStore;
inline SInt32 Ncoordinates = 0;
inline SInt16 Coordinateswidth = 0;
inline SInt16 Coordinatesheight = 0;
inline SInt32 Coordinatesroitype = 6;

// The outline of the selection kept for Restore (its other fields live in NoInfo).
inline SInt16 SavexcoordsStore[Maxcoordinates] = {};
inline SInt16 SaveycoordsStore[Maxcoordinates] = {};
inline SInt16* Savexcoords = SavexcoordsStore;
inline SInt16* Saveycoords = SaveycoordsStore;
inline SInt32 Savencoords = 0;

// Drawing state of the animated outline.
inline SInt32 Currentundosize = 0;  // bytes of the image held in Undoroibuf (0: no valid copy)
// The animated outline's patterns: a diagonal stripe, five on and three off,
// moved one row from each pattern to the next.
inline Pattern Antpattern[8] = {
    {{0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F}},
    {{0x8F, 0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7}},
    {{0xC7, 0x8F, 0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3}},
    {{0xE3, 0xC7, 0x8F, 0x1F, 0x3E, 0x7C, 0xF8, 0xF1}},
    {{0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E, 0x7C, 0xF8}},
    {{0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E, 0x7C}},
    {{0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E}},
    {{0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F}}};
inline SInt16 Patindex = 0;
inline Rect Oldroirect;
// Checks of the outline drawing only: the next outline stays in the pixels,
// as a full redraw of the image would show it.
inline bool Leaveoutlineinimage = false;
inline SInt32 Mousestate = 0;  // 2 while a selection is dragged
inline bool RoiNudged = false;
inline SInt32 Selectionmode = 0;  // 0 replace, 1 add, 2 subtract

// Display precision of the read-outs.
inline SInt16 Precx = 0;
inline SInt16 Precy = 0;
inline SInt16 Precz = 0;
inline bool Fixedprec = false;

// State of the tool palette, measurement and analyses that the selection code
// reads and sets. Their owners' headers do not exist yet; move them there.
inline SInt16 Currenttool = 1;
inline SInt16 Previoustool = 1;
inline bool Isselectiontool = true;
inline WindowPtr Toolwindow = nullptr;
inline bool Isinsertionpoint = false;
inline bool Makingloi = false;
inline SInt16 Loitype = 0;
inline bool Measuring = false;
inline bool Analyzingparticles = false;
inline bool Doingmca = false;
inline bool Redoselection = false;

void Makeregion();
void Makeoutline(SInt32 kind);
// Whether the outline points, closed, hold a pixel: three clicks that go out
// and back along one line hold none.
bool Outlineholdspixels();
void Convertcoordinates();
void Makecoordinatesrelative();
void Makecoordinatesglobal();
bool Coordinatesavailable();

void Getlengthorperimeter(double& length, double& calibratedLength);
void Getpolylinelength(bool closed, double& length, double& calibratedLength);
void Getsmoothedlength(bool closed, double& length, double& calibratedLength);
void Gettracedperimeter(double& length, double& calibratedLength);
// The same for any list of n corners.
void Gettracedperimeter(const SInt16* xs, const SInt16* ys, SInt32 n, double& length, double& calibratedLength);

// Moves the corner points of the current image's grid overlay by (dx, dy).
void Offsetgridroi(SInt16 dx, SInt16 dy);
void Showroi();
void Saveroi();
void Restoreroi();

// The current image's selection set aside while a command works on the
// whole image (which removes it), and given back, shown, afterwards.
class Heldselection {
 public:
  Heldselection();
  ~Heldselection();
  Heldselection(const Heldselection&) = delete;
  Heldselection& operator=(const Heldselection&) = delete;
  // Back on the image it came from, when that is the current image.
  void Giveback();

 private:
  PicInfo* from_ = nullptr;
  PicInfo* kept_ = nullptr;
  std::vector<SInt32> x_, y_;
};
void Invertroi();
void Drawroi();
// The outline pen for a scaled-to-fit image at magnification m (0 < m < 1).
SInt16 Outlinepensize(double magnification);
// Keeps the clean copy of the image's pixels that the outline is taken out
// from; copiedinpass when the pass that changed the pixels has just written
// them into Undoroiforpass() itself, row by row while each was in the cache.
void Setupundoroi(bool copiedinpass = false);
// Undoroibuf when it can take this image's copy in a pass, else nil.
Ptr Undoroiforpass();
// Ends a command that made a selection of its own for the run and has just
// redrawn `redrawn`: the state Setuproirect then Killroi leave, without the
// clean copy for an outline that is never drawn (the next outline makes its
// own) nor a second redraw of what was just redrawn.
void Endmadeselection(const Rect& redrawn);
void Selectsquare(SInt16 side);
void Selectbiggestsquare();
void Selectlongestline();
bool Rgnnottoobig(RgnHandle r1, RgnHandle r2);

double Getangle(double dx, double dy);
single Distfromcentre(double x, double y);
bool Pointsclose(Point p, Point q, SInt16 tolerance);
SInt16 Hreflect(double x);
SInt16 Vreflect(double y);

SInt16 Setprecision(double x);
SInt16 Setprecfromrange(double range);
void Changedisplayprecision();
