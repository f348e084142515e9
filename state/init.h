// Start-up defaults of the base library's shared state.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"

// When set, an 8-bit screen reports itself as depth 6 (a preference).
inline bool LUTFriendlyMode = false;
// True while the documents the Finder named at start-up are being opened.
inline bool OpeningFinderFiles = false;

// The colour port drawing to the whole screen.
inline CGrafPtr Cscreenport = nullptr;
// Nil: dialogs run the standard filtering.
inline ModalFilterProcPtr Filterproc = nullptr;
// -1: dialogs and the progress box open in front of all windows.
inline WindowPtr Behind = reinterpret_cast<WindowPtr>(-1);
inline SInt16 Hgrout = 0;
inline SInt16 Vgrout = 0;
inline SInt16 Titlebarheight = 22;

// System facts, found once at start-up.
inline SInt32 Actualram = 0;  // megabytes of memory
inline SInt32 Macos = 0;      // the system version, binary-coded decimal
inline bool Leopard = false;
inline SInt32 Carbonvers = 0;
inline bool PowerMac = false;
inline bool Intelimac = false;
inline bool Has32bitquickdraw = false;
inline SInt16 Systemrefnum = 0;

// The program's version.
inline char Orvverletter = 0;
inline Str31 Orvverdate;
inline bool Betarelease = false;
inline bool Usingfpu = false;

// The program's folder and the folders the program looks for in it; a
// folder that does not exist still has its FSSpec.
inline FSSpec LaunchFSpec;
inline FSSpec KernelsFSpec;
inline FSSpec MacrosFSpec;
inline FSSpec PlugInsFSpec;
inline FSSpec DocFSpec;

// File types and creators.
inline OSType Prefsost = 0;
inline OSType Noneost = 0;
inline OSType Iallost = 0;
inline OSType Clutost = 0;
inline OSType Ditlost = 0;
inline OSType TextCreator = 0;

// Window geometry worked out at start-up.
inline bool SaveWindowPos = false;
inline SInt16 Floatbarheight = 16;
inline SInt16 Floatvgrout = 16;
inline SInt16 Menubarheight = 20;
inline SInt16 Rright = 200;
inline SInt16 Fullscreenheight = 0;

// The choice of the last navigation dialog (its title lives with the file dialogs).
inline FSSpec Navservfspec;

// Character constants of text handling.
inline UInt8 Backspace = 8;
inline PStr<1> Crstr;
inline UInt8 Eofchr = 4;
inline UInt8 Ctrlz = 26;
inline UInt8 Apos = 39;

// Font numbers looked up by name at start-up.
inline SInt16 Appfont = applFont;
inline SInt16 Helvetica = 0;
inline SInt16 Courier = 0;
inline SInt16 Calibri = 0;
inline Str255 Sysfontname;
inline Str255 Appfontname;

// Tables computed once: sine and cosine of each whole degree, and the
// whole-degree angles of the cosines k / 1000 (entry k + 1000 for k = -1000..1000;
// for negative k the angle less 180, which no reader looks up).
inline double Sinlut[360] = {};
inline double Coslut[360] = {};
inline SInt16 Arccoslutstore[2001] = {};
inline SInt16* const Arccoslut = Arccoslutstore + 1000;
// The mark of a standard that was not given.
inline double Standardvalues[21] = {};  // 1-based
inline SInt32 Randomseed = 0;
inline Rect Zerorect;


// File-name labels that pair image, parameter, spectra and friction files.
inline Str31 Imageidstr;
inline Str31 Paramidstr;
inline Str31 Spectraidstr;
inline Str31 Frictionidstr;

// Cursor resources of the watch and the frames of the animated watch: the
// first frame has its own resource, frames 2 .. 8 follow from 130.
constexpr SInt16 kWatchCursorID = 4;
constexpr SInt16 kAnimatedWatchFirstID = 901;
constexpr SInt16 kAnimatedWatchSecondID = 130;
