// Globals of the image-window subsystem that the drawing, pixel and
// look-up-table code share.
#pragma once
#include "display/picinfo.h"
#include "platform/quickdraw/quickdraw.h"

// The offscreen devices of 8-bit and 32-bit image ports. Every 8-bit image
// port shares the 8-bit device's colour table, so loading a table there is
// all a look-up-table change needs before the next copy to the screen.
inline GDHandle Osgdevice = nullptr;
inline GDHandle Osgdevice32 = nullptr;

inline SInt16 ForegroundIndex = 255;
inline SInt16 BackgroundIndex = 0;

inline RGBColor Whitergb{65535, 65535, 65535};
inline RGBColor Blackrgb{0, 0, 0};
inline RGBColor Highlight1{65535, 0, 0};
inline RGBColor Highlight254{65535, 65535, 0};
inline bool HighlightMode = false;
inline SInt16 nExtraColors = 0;
inline RGBColor Extracolors[7] = {{},
                                  {65535, 0, 0},
                                  {0, 65535, 0},
                                  {0, 0, 65535},
                                  {65535, 65535, 0},
                                  {0, 65535, 65535},
                                  {65535, 0, 65535}};  // 1-based

inline SInt16 Linewidth = 1;
inline RgnHandle Maskrgn = nullptr;
inline SInt32 Roiupdatetime = 0;
inline bool Macroupdatesoff = false;

// Undo state read here; the undo code sets it.
inline SInt32 Whattoundo = 0;
inline bool OpPending = false;
inline SInt32 Currentop = 0;
inline bool UndoFromClip = false;
inline SInt32 Undobufsize = 0;
// Start-up asked for an undo buffer and could not have it (and said so);
// the caution of an image found larger than the buffer is then once a run.
inline bool Undobufmissing = false;
// That caution has been given in this run.
inline bool Undobufmissingtold = false;
inline SInt32 Clipbufsize = 0;

// Making windows.
inline bool Newwindow24 = false;
inline bool ORVwindow = false;
inline bool OpeningPlugInWindow = false;
inline bool Stacking = false;
inline bool SuppressDiamonds = false;
inline bool InvertPixelValues = false;
inline PicInfo* BlankFieldInfo = nullptr;

// Density slicing and thresholding options read by the look-up-table code.
inline bool DensitySlicing = false;
inline SInt16 Slicestart = 100;
inline SInt16 Sliceend = 150;
inline bool SetSliceForLUT = false;
inline bool ThresholdToForeground = true;
inline bool NonThresholdToBackground = true;

inline double Prevgamma = 1.0;
inline PicInfo Saveinforec;

// Line buffers of the row-by-row routines.
inline UInt8 Aline[16384];
inline UInt8 Maskline[16384];
inline UInt8 Templine[16384];

// The current front window, as Currentwindow leaves it.
inline WindowPtr Currentwptr = nullptr;
inline SInt16 Currentkind = 0;

constexpr SInt16 kImageWindowKind = 88;

// The tool palette: each tool's rectangle in the tool window, by tool number
// (the palette code lays them out).
constexpr SInt16 kLutTool = 11;
constexpr SInt16 kWandTool = 16;
constexpr SInt16 kMaxToolNumber = 31;
inline Rect Toolrect[kMaxToolNumber + 1] = {};

// Makes the offscreen devices once; every routine that needs them calls it.
void Setupoffscreendevices();
