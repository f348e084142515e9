// The entry of the microcirculation analysis: the command, the folder batch,
// one video from opening to its log, and the order of the steps.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// The calibration of the videos: µm per pixel across and down.
constexpr single kMcaXsize = 1.748f;
constexpr single kMcaYsize = 1.597f;

// The steps the drivers call, in their order. Each file that builds a step
// sets its entry when the program starts (an entry left empty is passed
// over), so the drivers never depend on how far the later steps are built.
struct Mcasteptable {
  // Video preparation.
  void (*triagepass)() = nullptr;
  void (*extractgoodvideo)() = nullptr;
  void (*cleanupvideo)() = nullptr;
  void (*stabilisevideo)() = nullptr;
  void (*savevideoasstack)() = nullptr;
  void (*setframerect)() = nullptr;
  void (*savevalidrects)() = nullptr;
  // The analysis of a prepared video.
  void (*findvessels)() = nullptr;
  void (*makeflowmap)() = nullptr;
  void (*getvesselcoords)() = nullptr;
  void (*getvesselcentrelines)() = nullptr;
  void (*makespacetime)() = nullptr;
  void (*getflowspeeds)() = nullptr;
  void (*calculateperfusion)() = nullptr;
  void (*getvasculardensities)() = nullptr;
  void (*calculatescores)() = nullptr;
  void (*fillflowmap)() = nullptr;
  // The reports of a batch and the heterogeneity of a folder.
  void (*createmcareport)(SInt16 limit, SInt16 version) = nullptr;
  void (*savemcareport)(SInt16 limit) = nullptr;
  void (*zeroheterovalues)() = nullptr;
  void (*calcheterogeneity)(SInt16 n) = nullptr;
};
// Constant-initialised, so that the files of the steps may fill it during start-up.
inline constinit Mcasteptable Mcasteps;
// Each step file's entries (each file also sets them when the program starts).
void Registertriagesteps();
void Registergoodvideosteps();
void Registerstabilisesteps();
void Registersavestacksteps();
void Registerframesteps();
void Registeranalysissteps();
void Registerflowmapsteps();
void Registerreportsteps();
// All of them: the analysis sets them before it runs, which also keeps
// every step file in a program linked from a static library (the linker
// leaves out a file nothing names, start-up registration and all).
void Registermcasteps();

// The good run of frames the triage found (set by the triage step).
inline SInt16 Firstgoodframe = 25;
inline SInt16 Lastgoodframe = 25;
inline SInt16 Numgoodframes = 0;
// Why the current video was refused (empty when it was not): the log line
// and the report rows of a batch say it.
inline Str255 Mcarefusal;

// Brisca > Microcirculation Analysis...: a folder of videos (batch) or one video.
void Microcircanalysis(bool batch);
void Runmcabatch();
// One video: false when it could not be opened as a stack (it is skipped).
bool Analysevideo(const FSSpec& spec);
void Setmcaoptions();
void Startmcalog();
void Endmcalog();
void Setmcacalibration();
void Refusevideo();
SInt16 Getmcaver();
void Setsquarecalibration();
// The title of the video window without a ".mov" and then a ".tiff" ending.
Str255 Mcavideoname(const Str255& title);
// The per-video log beside the video: "MCA-" + the date-time suffix + ".txt",
// followed by -2, -3, ... when a log of that minute exists already.
FSSpec Mcalogspec(const FSSpec& video);
