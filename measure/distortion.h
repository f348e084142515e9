// Geometric (perspective) distortion: calibrated from four clicks on the
// corners of a feature known to be rectangular, kept as four points and the
// feature's aspect ratio, stored in a small fixed-layout text file, and
// corrected by resampling an image into a new window. Distort To Fit warps
// one image onto four points of another by the same construction.
#pragma once
#include <string>

#include "fileio/import/importcalib.h"  // Clickpoint, Click
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"
#include "process/neighbourhood.h"  // Pixelplane, Rowdone

// A valid geometric-distortion calibration is held.
inline bool DistortionCalibrated = false;

// The range of an aspect ratio, which Aspect Ratio... asks for and a
// calibration file may hold.
constexpr double kMinaspectratio = 0.1;
constexpr double kMaxaspectratio = 10.0;
// The range of a calibration point: any position in an image.
constexpr double kMaxdistcoordinate = 32767.0;
// The file's length as written, and the least a reader needs (data up to
// the aspect ratio).
constexpr SInt32 kDistcalibfilesize = 216;
constexpr SInt32 kDistcalibneeded = 164;
inline const char* const kDistcalibfilename = "Orvane Geom Dist Calib";

struct Dpoint {
  double x = 0, y = 0;
};

// The crossing of line a-b with line c-d; lines of one slope meet at the far
// point (1e10, slope x 1e10).
Dpoint Intersectlines(Dpoint a, Dpoint b, Dpoint c, Dpoint d);

// The calibration: points 1..4 (lower left, lower right, upper right, upper
// left as seen), in image pixels.
const Dpoint* Distortionpoints();  // [1..4]

// One calibration as a file or text window holds it.
struct Distcalib {
  Dpoint p[5];          // [1..4]
  double aspect = 1;
  Str255 date;          // "Saved:  ..." or "Saved:  ??"
  bool complete = false;  // every field was there to read
  bool valid = false;     // complete, and every value in its range
};
// Reads the fields at their fixed places; bytes past the aspect ratio are ignored.
Distcalib Parsedistcalib(const UInt8* bytes, size_t size);
// The 216 bytes of the file for the current calibration, dated secs.
std::string Distcalibtext(UInt32 secs);

// Takes a parsed calibration: the points and the aspect ratio, valid or not,
// and DistortionCalibrated; then the message or the Info-window summary.
// origin names the file (in quotes) or is empty for the text window.
bool Takedistcalib(const Distcalib& c, const Str255& origin);
bool Loaddistcalibdata(const FSSpec& spec, SInt16 refNum);
void Getdefaultdistcalib();
void Getdistcalibfromfile();
void Getdistcalibfromwindow();
void Savedefaultdistcalib();
void Savedistcalibtofile();
// The default file beside the preferences file; false when there is no such folder.
bool Distcalibfspec(FSSpec& spec, bool createFolder);

// Puts clicks[1..4] into anticlockwise order from the lower left and sets
// the correction centre.
void Reorderclicks(Clickpoint clicks[5]);
// Four clicks on the current image, in image coordinates and ordered; false
// when one falls outside the image. The prompt is in Messagestr.
bool Get4clicks(Clickpoint clicks[5]);

// The source point that output pixel (x, y) shows, for points p[1..4], the
// output rectangle's side lengths s1 (along P1-P2) and s2, the rotation
// kept (degrees) and the output centre.
struct Distortionmap {
  Dpoint p[5];
  Dpoint v1, v2;  // vanishing points of the sides P1-P2/P4-P3 and P1-P4/P2-P3
  double s1 = 1, s2 = 1, sine = 0, cosine = 1;
  double cx = 0, cy = 0;
  double inv1 = 1, inv2 = 1;  // 1 / s1, 1 / s2
  Dpoint e12, e14;            // the sides P1-P2 and P1-P4
  Dpoint at(double x, double y) const;
};
// The map the correction uses for the calibration points, the aspect ratio,
// and keep (Option: the feature's measured proportions).
Distortionmap Makedistortionmap(const Dpoint p[5], double aspect, bool keep);
// Resamples the whole of dst from src through the map; background outside src.
void Correctdistortionplane(const Pixelplane& src, const Pixelplane& dst, const Distortionmap& m, UInt8 background,
                            const Rowdone& done = nullptr);

void Calibdistortion();
void Applycorrection();

// Distort To Fit: the map from a pixel of image B's frame to the point of
// image A that lands there, for A's points p[1..4] and B's q[1..4].
struct Fitmap {
  Dpoint p[5], q[5];
  Dpoint va1, va2, vb1, vb2;
  Dpoint at(double x, double y) const;
};
Fitmap Makefitmap(const Dpoint p[5], const Dpoint q[5]);
// Where e lies along the side a -> b, as a fraction of its length (negative behind a).
double Sideposition(Dpoint e, Dpoint a, Dpoint b);
void Distorttofit();
