// The per-image record and the globals that hold and list the records.
// One PicInfo exists for each open image window; NoInfo is the template that
// stands for "no image" and carries the calibration new images inherit.
#pragma once
#include <memory>
#include <vector>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"
#include "platform/windows/windows.h"

// The stack record of a stack image; its layout belongs to the stack code.
struct StackInfo;

constexpr SInt32 MaxPics = 1000;
constexpr SInt32 MaxPicWidth = 16382;
constexpr SInt32 MaxPicHeight = 16382;
constexpr SInt32 MaxSlices = 16384;
constexpr SInt32 MaxTitle = 31;
constexpr SInt32 MaxLine = 16382;
constexpr SInt32 MaxOrvStack = 2048;
constexpr SInt32 InfoVersionNumber = 203;

// What an instrument reader takes from its file's header, one record for
// all formats: Get Info shows it, the comment builder quotes it and the own
// TIFF header stores it.
struct Instrumentinfo {
  Str31 OperatingMode;  // "  Op Mode: " (an OPD's "Meas Mode: ")
  Str31 AFMMode;        // " AFM Mode: "
  Str31 DataType;       // "Data Type: "
  Str255 ImageData;     // "    Image: ": the channel as the file names it
  Str255 ScanNumber;
  Str255 VersionText;       // the instrument software's version
  SInt16 VersionNumber = 0;  // the same times 100; 0 when unknown
  Str31 Date;               // acquisition date and time
  Str255 Note;              // the file's note
  single Rotation = -999.0f;  // scan rotation in degrees; -999: none given
  single Bias = 0.0f;         // V
  single Setpoint = 0.0f;
  single Current = 0.0f;  // tunnelling current, nA
  double ScanRate = 0.0;  // lines per second
  SInt16 TimePerPoint = 0;  // µs
  SInt16 Feedback = 0;      // ms
  // The instrument's acquisition value: a force microscope's force (nN), a
  // camera frame's exposure.
  single Value = 0.0f;
};

// Where a planetary image lies on its body (PDS map projections).
struct Maprecord {
  SInt32 Projection = 2;     // 0 sinusoidal, 1 Mercator, 2 none
  double Resolution = 0;     // pixels per degree
  double MinLatitude = 0;    // degrees
  double WestLongitude = 0;  // degrees
  bool Georeferenced = false;
};

// The pixel of a sample that holds no value: no value is scaled to it (the
// values take 1 .. 254), and every table shows it black.
constexpr UInt8 kMissingpixel = 255;

struct PicInfo {
  // Identity and geometry
  SInt32 InfoVersion = InfoVersionNumber;
  SInt32 ImageHeight = 0;
  SInt32 ImageWidth = 0;
  SInt32 PixelCount = 0;
  SInt32 RowBytes = 0;
  Ptr PixelBase = nullptr;
  Handle PixelHandle = nullptr;
  single* RealData = nullptr;
  Handle RealHandle = nullptr;  // the block RealData lies in
  ::StackInfo* StackInfo = nullptr;
  CGrafPtr OffscreenPort = nullptr;
  Rect PicRect;

  // Selection
  Rect RoiRect;
  RgnHandle RoiRgn = nullptr;
  RgnHandle SpsRgn = nullptr;
  SInt32 RoiType = 6;
  bool RoiShowing = false;
  SInt16 StraightenLength = 0;
  SInt16 StraightenWidth = 0;

  // Display
  Rect SrcRect;
  Rect wRect;
  Rect initwRect;
  double XScale = 1.0;
  double YScale = 1.0;
  double ZScale = 1.0;
  double PixelAspectRatio = 1.0;
  // The image's units: of its width and height, and of its calibrated
  // values (the density unit; a reader's Z unit).
  Str11 XYUnit;
  Str15 ZUnit;
  SInt32 DiffractionValues[5] = {0, 0, 0, 0, 0};  // [0] is cleared by an instrument reset

  // Density calibration
  SInt32 DensityFunction = 10;
  SInt32 UndoDensityFunction = 0;
  SInt16 NCoefficients = 0;
  double Coefficients[6] = {0, 0, 0, 0, 0, 0};
  double UndoCoefficients[6] = {0, 0, 0, 0, 0, 0};
  bool ZeroClip = false;

  // Line selection and view history
  double LineX1 = -1.0;
  double LineY1 = -1.0;
  double LineX2 = -1.0;
  double LineY2 = -1.0;
  double LineAngle = 0.0;
  Rect SavewRect;
  Rect sSrcRect;
  double SavedMagnification = 1.0;
  SInt16 InitialLeft = 0;
  SInt16 InitialTop = 0;
  Str31 Title = "<< none >>";
  Str31 UndoTitle;
  bool NewPic = false;
  double Magnification = 1.0;
  SInt32 PictureType = 6;
  WindowPtr Wptr = nullptr;
  SInt16 PicNumber = 1;
  SInt32 PicID = 0;
  bool ScaleToFitWindow = false;
  bool Changes = false;

  // Look-up table and colour table
  UInt8 RedLut[256] = {};
  UInt8 GreenLut[256] = {};
  UInt8 BlueLut[256] = {};
  SInt32 NColors = 256;
  SInt32 LutStart = 0;
  SInt32 LutEnd = 255;
  SInt32 SavedLutStart = 0;
  SInt32 SavedLutEnd = 255;
  RGBColor FillColor1;
  RGBColor FillColor2;
  RGBColor SavedFillColor1;
  RGBColor SavedFillColor2;
  SInt32 LutMode = 3;
  SInt32 ColorTableID = 0;
  bool InvertedColorTable = false;
  ColorSpec CTable[256];
  bool IdentityFunction = false;

  // Source, import and state
  SInt32 ImageSize = 0;
  SInt32 HeaderOffset = -1;
  SInt32 DataOffset = -1;
  SInt32 SpareOffset = -1;
  bool SpatiallyCalibrated = false;
  bool BinaryPic = false;
  SInt32 ZoomBoxState = 0;
  bool Revertable = false;
  bool Thresholding = false;
  SInt32 ImportKind = 0;
  SInt32 DataKind = 0;  // 63: a frame grabbed from the video preview
  SInt32 RawMin = 0;
  SInt32 RawMax = 0;
  SInt32 RescaleLow = 0;
  SInt32 RescaleHigh = 0;
  // Samples of the file that hold no value (pixels kMissingpixel), and the
  // lines that hold none, of every slice of a stack: measurements leave them out.
  SInt64 Missingsamples = 0;
  SInt32 Missinglines = 0;
  SInt64 Infinitesamples = 0;  // of the Missingsamples, those that were infinite
  // How the import made the pixels of raw data (RescaleLow and RescaleHigh
  // are the raw values that became pixel values 254 and 1).
  SInt32 RawDataOffset = 0;
  SInt32 RawDataDepth = 0;
  SInt32 RawSliceHeader = 0;  // bytes of a frame header between two slices' data
  SInt32 RawRowprefix = 0, RawRowsuffix = 0;  // bytes before and after each row's data
  std::vector<SInt64> RawSliceOffsets;  // where each slice lies, when not one after another
  bool RawDataDecoded = false;  // compressed TIFF strips, decoded again to rescale
  bool RawOffsetintegers = false;  // 32-bit integers taken from a base (Importcontext::Offsetintegers)
  SInt16 RawDataReal = 0;          // 32-bit data: 1 reals, 2 the reals of a FITS file; 0 integers
  SInt32 FoundMin = 0;
  SInt32 FoundMax = 0;
  SInt32 PrevScaleMin = 0;
  SInt32 PrevScaleMax = 0;
  SInt32 DataMin = 0;
  SInt32 DataMax = 0;
  SInt32 DataRange = 0;
  SInt32 ReaderValues1[2] = {0, 0};
  UInt8 ReaderBytes1[12] = {};
  bool FileNotNative = false;
  bool InvertedImage = false;
  SInt16 CloneClearedValue = 0;  // cleared in every clone

  // Instrument parameters
  single ScanSizeX = 20.0f;
  single ScanSizeY = 20.0f;
  single ReaderLength = 0.0f;
  single ScanStepX = 1.0f;
  single ScanStepY = 1.0f;
  SInt16 ScanPoints = 400;
  SInt16 ScanLines = 400;
  SInt32 ReaderParams[5] = {0, 0, 0, 0, 0};
  single ZScaleFactor = 0.01f;
  single ReaderFactors[2] = {1.0f, 1.0f};
  // Spectroscopy descriptors: one 32-bit value, then a 32-byte block whose
  // first field is the current per sample unit of the spectra.
  SInt32 StsDescriptor = 0;
  single StsCurrentScale = 0.0f;
  UInt8 StsBlockRest[28] = {};
  bool hasSTS = false;
  bool STSloaded = false;
  std::shared_ptr<struct Stsrecord> Sts;  // the grid spectra (plots/spectra.h)
  // What a reader kept of its file for the parameter dump (spm/paramdump.h).
  std::shared_ptr<const struct Savedparams> Keptparams;
  bool isSTSmap = false;
  bool hasSPS = false;
  bool SPSloaded = false;
  bool SPSdIdVloaded = false;
  SInt16 StsValues[2] = {0, 0};
  // How many times the stored spectrum samples exceed the raw samples
  // (1 unless a reader or the averaging sets it).
  SInt16 StsDivisor = 1;
  SInt32 ReaderInt1 = 0;
  SInt32 ZOffsetValue = 0;  // takes part in the height calibration
  Str255 FileComment = "<< none >>";  // the image's comment (Get Info shows it)
  SInt16 ImageClass = 99;
  SInt16 DistHistNumber = 0;  // a distribution histogram's quantity: 1 size, 2 area, 3 height
  // The counts a histogram plot shows: bin i covers (i + UserHistFirst) x UserHistWidth.
  std::vector<SInt32> UserHistCounts;
  SInt16 UserHistFirst = 0;
  double UserHistWidth = 0.0;
  Str255 UserHistLabel;
  SInt32 OrvFormat = 0;
  bool isSPM = false;
  bool isFFT = false;
  bool wasFFT = false;
  bool FFTSource = false;
  SInt32 CompType = 0;
  SInt32 UndoCompType = 0;
  // How raw values became levels and heights before a compensation, for its Undo.
  struct Rawlevels {
    SInt32 RawMin = 0, RawMax = 0, RescaleLow = 0, RescaleHigh = 0;
    SInt32 FoundMin = 0, FoundMax = 0, PrevScaleMin = 0, PrevScaleMax = 0;
    SInt32 DataMin = 0, DataMax = 0, DataRange = 0;
    Str15 ZUnit;
    single ZScaleFactor = 0.01f;
    single ZOffset = 0.0f;
    SInt32 ZOffsetValue = 0;
  } UndoRawlevels;
  FSSpec SourceFile;
  // Which channel of its file the image is (1-based); 0 when the reader does not say.
  SInt16 SourceChannel = 0;
  Str31 HeightLabel;
  double ChannelFactor = 1.0;
  bool SPMstack = false;
  bool LEEDIVstack = false;
  bool LIVplotStack = false;
  bool ROIstack = false;
  // A correlation plot's two source images (x axis, y axis); nil when none.
  PicInfo* CorrSourceX = nullptr;
  PicInfo* CorrSourceY = nullptr;
  SInt16 PlotAxisValues[3] = {0, 0, 0};
  // A plot whose x axis does not start at 0 (Plothasxoffset): the x value
  // of its first point; and the x extent of ramp data (dC/dV curves).
  double PlotXOffset = 0;
  double RampSize = 0;
  SInt16 ModuleInt16a = 0;
  SInt32 ModuleInt32a = 0;
  UInt8 ReaderBlock1[64] = {};
  bool DigiScan = false;
  bool CCD = false;
  bool isGradHistogram = false;
  bool isGradient = false;
  UInt8 ReaderBlock2[64] = {};
  bool CommentIsCaption = false;
  SInt16 ModuleInt16b = 0;
  double GridX[4] = {0, 0, 0, 0};  // corners of a grid overlay selection
  double GridY[4] = {0, 0, 0, 0};
  SInt16 GridCellsX = 0;
  SInt16 GridCellsY = 0;
  SInt16 PlotPrecision[3] = {0, 0, 0};
  UInt8 WykoBlock[64] = {};
  SInt32 Plot3dSourceID = 0;
  SInt32 Plot3dSourceID2 = 0;
  SInt16 Plot3dParams[7] = {0, 0, 0, 0, 0, 0, 0};  // theta, phi, light theta, light phi, height scale, two more
  bool pDraw3dAxes = false;
  bool pShow3dGeom = false;
  // ln of the least and greatest power of the spectrum shown (0 below 1).
  single PowerLogMin = 0.0f;
  single PowerLogMax = 0.0f;
  bool ImageHasCaption = false;
  double AstroPosition[3] = {0, 0, 0};
  SInt32 AstroInt = 2;
  bool LatLongValid = false;
  double LivValue = 0.0;
  SInt16 LivInts[5] = {0, 0, 0, 0, 0};
  SInt32 CaptionLength = 0;
  UInt8 CaptionText[256] = {};
  UInt8 CameraBlock[32] = {};
  double ExposureTime = 0.0;
  SInt16 IsoSpeed = 0;
  Str32 AstroHistory[5];
  // The astronomical processing record, one entry a line (astro/procrecord.h).
  std::vector<Str31> AstroProcData;
  UInt8 McaBlock[128] = {};
  double UndoValues[2] = {0, 0};
  SInt32 KestraKind = 0;  // polarisation kind
  SInt32 KestraValue = 0;
  PicInfo* KestraLinks[7] = {};
  bool isPreStack = false;
  bool isKVPstack = false;
  SInt16 KestraRotations = 0;
  SInt16 KestraTilts = 0;
  SInt32 KestraModuleValue = 0;
  SInt32 FtirPoints = 0;
  UInt8 PlotExportBlock[64] = {};

  // What an instrument reader took from its file's header (the pixel size is
  // ScanStepX and ScanStepY, the Z scale ZScaleFactor, the raw range
  // ZOffsetValue, the channel's kind HeightLabel).
  Instrumentinfo Instrument;
  Maprecord Map;
  single ZOffset = 0.0f;      // a level some formats add to their heights
  Str31 NameStem;
  // Grey levels a renewed rescaling of the raw data is limited to (0: none).
  SInt32 ClipLow = 0;
  SInt32 ClipHigh = 0;
  // The comment built for (or read from) the image file's Finder comment.
  Str255 FinderComment = "<< none >>";
  // A LEED I-V stack's energies and frames.
  SInt16 StartEnergy = 0;
  SInt16 EndEnergy = 0;
  SInt16 EnergyStep = 0;
  SInt16 FirstFrame = 0;
  SInt16 LastFrame = 0;

  PicInfo();
};
using PicInfoPtr = PicInfo*;

// The raw-value levels and Z scale of p, and the same given back.
inline PicInfo::Rawlevels Keeprawlevels(const PicInfo& p) {
  return {p.RawMin,   p.RawMax,       p.RescaleLow, p.RescaleHigh, p.FoundMin,     p.FoundMax,
          p.PrevScaleMin, p.PrevScaleMax, p.DataMin,    p.DataMax,     p.DataRange,    p.ZUnit,
          p.ZScaleFactor, p.ZOffset,  p.ZOffsetValue};
}
inline void Putbackrawlevels(PicInfo& p, const PicInfo::Rawlevels& r) {
  p.RawMin = r.RawMin, p.RawMax = r.RawMax, p.RescaleLow = r.RescaleLow, p.RescaleHigh = r.RescaleHigh;
  p.FoundMin = r.FoundMin, p.FoundMax = r.FoundMax, p.PrevScaleMin = r.PrevScaleMin, p.PrevScaleMax = r.PrevScaleMax;
  p.DataMin = r.DataMin, p.DataMax = r.DataMax, p.DataRange = r.DataRange;
  p.ZUnit = r.ZUnit, p.ZScaleFactor = r.ZScaleFactor, p.ZOffset = r.ZOffset, p.ZOffsetValue = r.ZOffsetValue;
}

// The file an image stands for, in its file's folder: the file's whole name
// while the title is that name as the window shows it (cut to a title's 31
// characters), else the title, which then names a new file there.
Str255 Imagefilename(const PicInfo* p);
FSSpec Imagefilespec(const PicInfo* p);

// The template record: never freed, never has a window.
inline PicInfo NoInfoRecord;

inline PicInfo* Info = &NoInfoRecord;
inline PicInfo* NoInfo = &NoInfoRecord;
inline WindowPtr Picwindow[MaxPics + 1] = {};  // 1-based, Npics in use
inline SInt16 Npics = 0;
inline SInt32 Nextpid = -1;
inline PicInfo* TempInfo = nullptr;
inline PicInfo* OrigInfo = nullptr;
inline PicInfo* UndoInfo = nullptr;
inline PicInfo* UndoRoiInfo = nullptr;
inline PicInfo* ClipBufInfo = nullptr;
inline PicInfo* ZoomToInfo = nullptr;
inline PicInfo* Orvstackinfoptr[MaxOrvStack + 1] = {};  // 1-based

// Fills the template as start-up leaves it (its two empty regions included)
// and points Info and NoInfo at it, with no windows listed.
void Initnoinfo();
// The instrument defaults the module start-up gives the template.
void Initnoinfoorvdefaults();
