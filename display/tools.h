// The tool palette's mouse tools acting on the active image while the button
// is held: the rubber band of the rectangle, oval and line tools, the spray
// can, pencil, eraser and brush, the paint bucket and the text tool, and the
// prompts for their sizes.
#pragma once
#include "display/picinfo.h"

// Tool numbers (Currenttool).
enum : SInt16 {
  kZoomTool = 0,
  kRectTool = 1,
  kScrollTool = 2,
  kOvalTool = 3,
  kPencilTool = 4,
  kPolygonTool = 5,
  kEraserTool = 6,
  kFreehandTool = 7,
  kBrushTool = 8,
  kLineSelectTool = 9,
  kLineDrawTool = 10,
  kFillTool = 12,
  kTextTool = 13,
  kProfileTool = 14,
  kSprayTool = 15,
  kPickerTool = 17,
  kAngleTool = 18,
  kPointTool = 19
};

// Rubber-band kinds of Doobject.
enum : SInt16 { kBandLine = 0, kBandOval = 2, kBandRect = 4 };

inline SInt16 BrushWidth = 10;
inline SInt16 Brushheight = 10;
inline SInt16 SprayCanDiameter = 32;
inline SInt16 Spraycanradius = 16;
inline SInt32 Spraycanradius2 = 256;
// Rubber band state: an FFT image with Shift held, the kind of symmetric
// line being drawn on an FFT image, the start's distance from the centre,
// and the pause between drawing and erasing the band.
inline bool FFTandSKD = false;
inline SInt32 Lineinfft = 0;
inline single Fixedlen = 0.0f;
inline bool G4 = false;

// start in window coordinates of the active image. Tracks the mouse with a
// rubber band, then makes the selection or draws the line; the two ends
// (window coordinates) are left in Bandstart and Bandend.
void Doobject(SInt16 kind, Point start);
inline Point Bandstart{0, 0};
inline Point Bandend{0, 0};
// kind 2 (oval) or 4 (rectangle), between two window points.
void Makeshaperoi(SInt16 kind, Point p, Point q);
void Swaplineends();
void Dospraycan();
// One burst of dots around (x, y), image coordinates.
void Spraydots(SInt16 x, SInt16 y);
// Pencil, eraser and brush, by Currenttool; start in window coordinates.
void Dobrush(Point start);
// Flood fill of the area of the clicked pixel's value with the foreground.
void Dofill(Point where);
void Dotext(Point where);
void Drawcharacter(char ch);
// Makes tool the current one, as a click on its place in the palette does.
void Choosetool(SInt16 tool);
void Setspraycansize();
void Setbrushsize();
void Setlinewidth();
// The line selection tool's click: a straight line with the rubber band, or a
// freehand or segmented line by Loitype.
void Makelineroi(Point start);
// The polygon and freehand tools' click (start in window coordinates).
void Makepolygonroi(Point start);
// Follows the button held from the last point in Xcoordinates/Ycoordinates,
// adding each new mouse position (window coordinates).
void Traceoutline();
// Vertices at each release, with a rubber band, until the line is closed or
// ended; six points also set the image's grid corners.
void Trackpolyline(Point start);
// Four points put in anticlockwise order on the screen, from the first.
void Reorderclicks(Point corners[4]);
// The profile tool's click: a straight line and its profile plot.
void Profileclick(Point start);
// A click in the content of the active image window (global coordinates)
// by the current tool: undo is set up first, a session-log line after.
void Doimageclick(Point where);
