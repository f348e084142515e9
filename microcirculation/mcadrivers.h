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
// The memory failures (Memoryfailures) counted when the current video's
// steps began (-1 before), and those counted when its report rows were
// written (-1 before): a work image a step could not make leaves the later
// steps nothing to measure, and the video's log and rows say so.
inline SInt32 Mcamemorystart = -1;
inline SInt32 Mcamemoryatrows = -1;
// The work images the current video's steps could not make so far.
SInt32 Mcamemoryshort();
// "N work images could not be made" for the log.
Str255 Mcamemorynote(SInt32 n);
// The alert of a single run whose video's steps could not make n work
// images; found when that was only after its results were found.
Str255 Mcamemorymessage(SInt32 n, bool found);
// Vessels whose centre lines ran longer than kMaxvesselpoints points and were
// left unmeasured; the log line and the report rows say how many.
inline SInt16 Mcalongvessels = 0;
constexpr SInt16 kMaxvesselpoints = 500;
// "N vessels not measured: centre lines of more than 500 points" for the log
// and the report rows; empty when there were none.
Str255 Mcalongvesselnote();
// Vessels the cross profile cannot judge: wider at half height than
// kWidestvessel pixels (the profile is judged 9 pixels each side of its
// middle, and 6 from its peak), rising above the tissue as vessels do, but
// not taken; the log line and the report rows say how many.
inline SInt16 Mcawidevessels = 0;
constexpr double kWidestvessel = 18;
// "N vessels not measured: wider than 18 pixels" for the log and the report
// rows; empty when there were none.
Str255 Mcawidevesselnote();
// A line of the video's log while the analysis keeps the session log quiet
// (between its preamble and its postamble).
void Mcalogline(const Str255& text);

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
// A video whose tissue shows no texture in a registration square: it cannot
// be followed, so neither triaged nor stabilised.
void Refuseuntexturedvideo();
inline const char* const kNotexturemessage =
    "The video shows no tissue texture to follow: it cannot be stabilised for microcirculation analysis.";
SInt16 Getmcaver();
void Setsquarecalibration();
// The title of the video window without a ".mov" and then a ".tiff" ending.
Str255 Mcavideoname(const Str255& title);
// The per-video log beside the video: "MCA-" + the date-time suffix + ".txt",
// followed by -2, -3, ... when a log of that minute exists already.
FSSpec Mcalogspec(const FSSpec& video);
