// The microcirculation analysis: the vessel table, the run state every step
// shares, the work images of one video, the set-up and tear-down of a video,
// the abort test, window placing, the Info-window and progress texts, the
// report-column formatters and the mean of a vessel quantity by class.
#pragma once
#include <array>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"
#include "text/logcontext.h"  // DoingMCA

struct PicInfo;

constexpr SInt16 kMaxVessels = 256;
constexpr SInt16 kMaxCentrePoints = 512;
constexpr SInt16 kMaxSpeedRows = 64;
// The longest video analysed (longer ones are analysed on their first frames).
constexpr SInt16 kMcaMaxFrames = 2048;
// A video needs more frames than this, before and after triage.
constexpr SInt16 kMcaMinFrames = 85;

struct Mcapoint {
  double x = 0, y = 0;
};

struct Vesselrec {
  Point EndA{0, 0};
  Point EndB{0, 0};
  bool StraightenFailed = false;
  // Points of the straightened centre line, also of a line too long to keep.
  SInt16 StraightenedPoints = 0;
  bool Accepted = false;
  bool HasFlow = false;
  SInt16 NumCentrePoints = 0;
  std::array<Mcapoint, kMaxCentrePoints + 1> CentrePoint{};  // 1-based
  double Length = 0;
  double Diameter = 0;
  double ProfileContrast = 0;
  double ProfileAsymmetry = 0;
  PicInfo* SpaceTimeInfo = nullptr;
  SInt16 NumSpeedCols = 0;
  SInt16 NumSpeedRows = 0;
  double Speed[4][kMaxSpeedRows + 1] = {};
  double MeanSpeed = 0;
  double AbsSpeedMean = 0;
  double GeoSpeedMean = 0;
  SInt16 PerfusionClass = -1;
  SInt16 FlowScore = 0;
};

// One record per vessel segment of the current video, 1-based.
inline std::array<Vesselrec, kMaxVessels + 1> Vessel;
inline SInt16 Numvessels = 0;

inline bool Mcasavevideo = true;
inline SInt16 Numframes = 0;
inline SInt16 Numendpoints = 0;
inline SInt16 Numtimesteps = 0;
inline Rect Mcavalidrect{0, 0, 0, 0};
inline double Mcavalidrectarea = 0;
inline Str255 Origmcavideo;
// The file of the current video: the results are saved beside it.
inline FSSpec Mcavideofspec;
inline Str255 Mcamessagetext;
inline UInt32 Mcabatchstart = 0;
inline UInt32 Mcabatchticks = 0;
inline SInt16 Numvideosinbatch = 0;
inline SInt16 Videosdoneinprevfolders = 0;
inline SInt16 Videoindexinthisfolder = 1;

// Class counts, means and scores over the vessels: "all", below 20 µm, below 10 µm; -1 not computed.
inline SInt16 Numvess99 = 0, Numvess20 = 0, Numvess10 = 0;
inline double Meandiam99 = -1, Meandiam20 = -1, Meandiam10 = -1;
inline double Diam99sd = -1, Diam20sd = -1, Diam10sd = -1;
inline double Avd99 = -1, Avd20 = -1, Avd10 = -1, Tvd99 = -1;
inline double Ppv99 = -1, Ppv20 = -1, Ppv10 = -1;
inline double Pvd99 = -1, Pvd20 = -1, Pvd10 = -1;
inline double Svd20 = -1, Svd10 = -1, Tvd99sd = -1, Svd20sd = -1, Svd10sd = -1;

// The text windows of the two reports (vessels below 20 µm and below 10 µm).
inline WindowPtr Mcareportlog20 = nullptr;
inline WindowPtr Mcareportlog10 = nullptr;

// The work images of one video; nil when absent.
inline PicInfo* Mcavideoinfo = nullptr;
inline PicInfo* Mcavessinfo = nullptr;
inline PicInfo* Mcausminfo = nullptr;
inline PicInfo* Mcanetinfo = nullptr;
inline PicInfo* Mcaskelinfo = nullptr;
inline PicInfo* Mcamaskinfo = nullptr;
inline PicInfo* Mcamvessinfo = nullptr;
inline PicInfo* Mcamapinfo = nullptr;
inline PicInfo* Mcaflowinfo = nullptr;

void Mcapreamble();
void Mcapostamble();
// True once Command-period or Escape was typed; stays true until a driver clears Abortanalysis.
bool Abortmca();
void Movetostaggerpos();
void Movesessionlog();
// The offset of the next staggered work window.
SInt16 Mcastaggeroffset();

// Report columns: a negative value is a dash.
Str255 Value40(double x);
Str255 Value41(double x);
Str255 Value50(double x);
Str255 Value51(double x);
Str255 Valpcorblank(double x);
// The time since the batch began, "2h 5m" or "1d 1h 3m".
Str255 Dhmelapsed();
// The same text for a number of seconds.
Str255 Dhmtext(UInt32 seconds);

void Updatemcainfowindow(const Str255& text);
void Updatemcaprogressbox(const Str255& text);
void Drawroiarray(SInt16 n);
void Fillroiarray(SInt16 n);
void Clearinvalidborder(SInt16 value, SInt16 n);
// kind 0 Diameter, 1 MeanSpeed, 2 PerfusionClass, 3 FlowScore; over the
// accepted vessels with flow whose diameter is below limit.
void Calcmeanforvessels(SInt32 kind, SInt16 limit, double& mean, double& sd, SInt16& n);

// True when p is an open image window of the program.
bool Mcaimageopen(const PicInfo* p);
// The pixels per µm across of a video or work image: its calibration in
// whatever length unit it is kept (a wide video is opened in mm), else the
// analysis's own 1.748 µm per pixel.
double Mcapixelspermicron(const PicInfo* p);
// Makes p the current image (nothing when it is not open).
void Mcamakecurrent(PicInfo* p);
