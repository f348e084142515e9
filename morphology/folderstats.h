// Folder statistics of the parasite count and the particulate-matter
// analysis: the per-image results of the current folder, each folder's
// arithmetic and geometric mean with its spread, the summary blocks of the
// run log, the run summary, and the two result tables in the save folder.
// The mean-and-spread arithmetic and the table export are general, for any
// analysis that keeps one value per image and one row per folder.
#pragma once
#include <array>
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt16 kFolderSlots = 51;   // folder indices 0 to 50
constexpr SInt16 kImageSlots = 256;   // images 1 to 256 of one folder

// What became of image i of the current folder. A file that did not open, or
// whose analysis did not finish, is Absent: no statistic reads its entries.
enum class Imagestate : UInt8 { Absent, Accepted, Rejected };

// Per-image results of the current folder, 1-based.
inline std::array<SInt32, kImageSlots + 1> Imagecellscount{}, Imageerrorcount{}, Imageparacount{},
    Imagerejectcount{}, Imagetouchcount{};
inline std::array<double, kImageSlots + 1> Imagepmpercent{};
inline std::array<Imagestate, kImageSlots + 1> Imagestatus{};

// Per-folder results of the run.
inline std::array<double, kFolderSlots> Folderparamean{}, Folderparaspread{}, Folderparagmean{}, Folderparagspread{};
inline std::array<double, kFolderSlots> Folderpmmean{}, Folderpmspread{}, Folderpmgmean{}, Folderpmgspread{};
inline std::array<SInt32, kFolderSlots> Numcellscount{};

// Sets every per-image entry of image i to 0 and marks it Absent.
void Clearimageentries(SInt16 i);
// Clears the entries of the whole folder (before its first image).
void Clearfolderentries();

// The arithmetic mean of values and the spread sqrt(sum (v - mean)^2) / n;
// zeros when there are none.
struct Meanspread {
  double mean = 0, spread = 0;
  SInt32 n = 0;
};
Meanspread Arithmeanspread(const std::vector<double>& values);
// The geometric mean of the values above 0 and the spread of those values
// about it (taken on the values, not their logarithms).
Meanspread Geomeanspread(const std::vector<double>& values);

// The accepted images' values of the current folder (Imagestatus Accepted).
std::vector<double> Acceptedparacounts();
std::vector<double> Acceptedpmpercents();

void Summarisepcafolder(SInt16 k);
void Summarisepmafolder(SInt16 k);
void Writepcageomean(SInt16 k);
void Writepmageomean(SInt16 k);
void Writepcasummary();
void Writepmasummary();
// Both result tables of a folder run; returns the date-time suffix the run
// names its final log with.
Str255 Savepcaresults();
Str255 Savepmaresults();
// One row per folder that held images into the results table, then the table
// to name in the save folder; nothing is written when no folder held images.
void Exportfoldertable(const Str255& name, const std::array<double, kFolderSlots>& values,
                       const std::array<double, kFolderSlots>& spreads);
