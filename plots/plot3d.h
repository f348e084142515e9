// The 3-D surface plot of an 8-bit height image: every pixel stands at a
// height given by its value (0 at the top, 255 on the floor), coloured by the
// image's own colours, by an illumination image, or by a mixture of both; the
// 4-D variant tints what a density-sliced image of the same size marks.
// Drawn with the program's own indexed rasteriser into the plot window's
// off-screen port, so the window, a screenshot and a print agree.
// A plot window keeps the ids of its source and shading image, so that its
// keys and mouse turn it without repeating the command.
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

constexpr SInt32 MaxImage3dPlot = 5120;
constexpr SInt16 kPlot3dKind = 100;        // a 3-D plot window without shading
constexpr SInt16 kPlot3dShadedKind = 101;  // with its own shading image
constexpr SInt16 kPlot3dDialog = 360;

// Settings not kept in state/settings.h.
inline bool Do4dPlot = false;
inline bool Better = false;  // high quality; cleared after every plot

// The module's state (one set for the program).
inline PicInfo* Plot3dorigin = nullptr;
inline PicInfo* Plot3dsource = nullptr;
inline PicInfo* Plot3dwindow = nullptr;
inline PicInfo* Plot3dshade = nullptr;
inline PicInfo* Plot3dtint = nullptr;
inline PicInfo* Plot3dpreview = nullptr;
inline bool Previewing3d = false;
inline bool Shading3d = false;
inline SInt32 Plot3dwidth = 0, Plot3dheight = 0;
inline SInt32 Plot3dcentrex = 0, Plot3dcentrey = 0;
inline SInt16 Plot3dbackground = 0;
inline Rect Sketchrect3d, Viewhandlerect, Lighthandlerect;
// The dialog's last preview, which a click in the sketch square brings back.
inline SInt16 Lastpreview3d[5] = {45, 20, 45, 300, 5};

// SPM > 3D Plot… and the macro's "plot3d".
void Doplot3d();
// The options dialog (360); 1 Draw, 2 Cancel.
SInt16 Dlogfor3d(bool withpreview);

// The plot window's keys and mouse.
bool Is3dplotwindow(const PicInfo* p);
void Change3dplot(SInt16 keyCode);
void Do3dplotaxes();
void Domousedownin3dplot();

// Closes the shading image with that id once no open plot window uses it
// (the closing of a plot window calls it).
void Release3dshade(SInt32 shadeId);
// Whether an image is the hidden shading image of an open plot window; such
// an image is not the user's to sweep away with other off-screen work images.
bool Isowned3dshade(const PicInfo* p);

// The renderer, shared by the plot, the preview and the interaction.
void Setupprojection(bool newwindow);
void Rendersurface();
bool Calcshading(bool newwindow);
bool Handle3dkey(SInt16 keyCode);
// The pure renderer on buffers: the source (w x h), its shading (nil when
// none), the tint (nil when none) into out (W x H, rowbytes orb). Used by
// Rendersurface and the benchmark.
struct Surfacebuffers {
  const UInt8* src = nullptr;
  SInt32 srb = 0;
  const UInt8* shade = nullptr;
  SInt32 shrb = 0;
  const UInt8* tint = nullptr;
  SInt32 trb = 0;
  SInt32 w = 0, h = 0;
  UInt8* out = nullptr;
  SInt32 orb = 0;
  SInt32 W = 0, H = 0;
};
void Rendersurfacebuffers(const Surfacebuffers& b);
