// The two report tables of a microcirculation folder batch (vessels below
// 20 µm and below 10 µm): a header, a row per video, a heterogeneity row per
// folder and a closing block, shown in a text window and saved as a
// tab-separated text file in the chosen folder after every folder.
#pragma once
#include <string>

#include "platform/files/files.h"
#include "platform/types.h"

struct Mcareport {
  bool made = false;
  std::string text;  // the whole report, also past what its window can show
  FSSpec file;       // the last file saved
};
inline Mcareport Mcareport20, Mcareport10;

void Createmcareport(SInt16 k, SInt16 version);
void Addvideorow(SInt16 k);
void Addheterogeneityrow(SInt16 k);
void Savemcareport(SInt16 k);
