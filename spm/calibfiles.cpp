// The per-maker XY calibration files beside the preferences file: 60 bytes
// of header text, then rotation, X scaling, Y scaling and skewness as
// right-aligned numbers of 12 characters each.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/messages.h"
#include "base/numbers.h"
#include "platform/files/files.h"
#include "shell/prefs.h"
#include "spm/spmservices.h"

namespace {

constexpr size_t kHeaderBytes = 60;
constexpr size_t kFieldBytes = 12;
constexpr size_t kFileBytes = kHeaderBytes + 4 * kFieldBytes;

struct Maker {
  SInt16 code;
  const char* shortName;
  const char* displayName;
};
constexpr Maker kMakers[] = {
    {2, "Omicron", "Omicron"},      {3, "Burleigh", "Burleigh"},    {5, "WATech", "WA Tech"},
    {7, "Omicron", "Omicron"},      {8, "Digital", "Digital Instr"}, {9, "Digital", "Digital Instr"},
    {10, "TopoMetrix", "TopoMetrix"}, {11, "ParkSci", "Park Sci"},  {14, "ParkSci", "Park Sci"},
    {15, "DME", "DME"},             {18, "RHK", "RHK SM2"},         {20, "OxTOPS", "Oxford Instr"},
    {22, "JEOL", "JEOL"},           {24, "MolecZavo", "Molec Imaging"}, {34, "Quesant", "Quesant"},
    {36, "Klocke", "Klocke"},       {43, "Nanotec", "Nanotec"},     {46, "NTMDT", "NT-MDT"},
    {48, "JPK", "JPK"},             {51, "Unisoku", "Unisoku"},     {52, "Seiko", "Seiko"},
    {54, "Omicron", "Omicron"},     {55, "SIF", "SIF"},             {56, "Nanonics", "Nanonics"},
    {58, "SPECS", "SPECS"},         {59, "RHKXPM", "RHK SM3"},      {60, "Nanonis", "Nanonis"},
    {61, "Asylum", "Asylum"},       {62, "NanoSurf", "NanoSurf"},   {68, "RHKXPM", "RHK SM4"},
};

bool hasDigit(const UInt8* p, size_t n) {
  return std::any_of(p, p + n, [](UInt8 c) { return c >= '0' && c <= '9'; });
}

// One maker's file: false (with the message when the file is there but
// unreadable or damaged) leaves the maker uncalibrated.
bool readCalibfile(const Calibrec& r, single values[4]) {
  if (PrefsFSpec.name.empty()) return false;  // no preferences folder to look in
  const FSSpec spec{PrefsFSpec.vRefNum, PrefsFSpec.parID, Str63(Calibfilename(r.Shortname).view())};
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsCurPerm, &ref) != noErr) return false;  // no file: simply uncalibrated
  std::vector<UInt8> bytes(kFileBytes);
  SInt32 count = SInt32(kFileBytes);
  const OSErr readErr = FSRead(ref, &count, bytes.data());
  const OSErr closeErr = FSClose(ref);
  const size_t got = size_t(std::clamp<SInt32>(count, 0, SInt32(kFileBytes)));
  const bool ok = (readErr == noErr || readErr == eofErr) && closeErr == noErr && Parsecalibfile(bytes.data(), got, values);
  if (!ok)
    Putmessage(Str255("Error reading ") + Str255(r.Displayname.view()) +
               " SPM calibration data from disk. No idea why. Sorry.");
  return ok;
}

}  // namespace

Str31 Calibfilename(const PStr<15>& name) {
  if (name.empty()) return Str31("Orvane Calib");
  return Str31((Str255("Orvane Calib ") + Str255(name.view())).view());
}

void Setcalibnames() {
  for (SInt16 c = 0; c <= kCalibStartupFormats; ++c) {
    Calibspmrec[c].Shortname = PStr<15>();
    Calibspmrec[c].Displayname = PStr<15>();
    Calibspmrec[c].Calibrated = false;
  }
  for (const Maker& m : kMakers) {
    Calibspmrec[m.code].Shortname = PStr<15>(m.shortName);
    Calibspmrec[m.code].Displayname = PStr<15>(m.displayName);
  }
}

bool Parsecalibfile(const UInt8* bytes, size_t size, single values[4]) {
  for (int k = 0; k < 4; ++k) {
    const size_t at = kHeaderBytes + kFieldBytes * size_t(k);
    if (size < at + kFieldBytes) return false;  // a short file: the values read so far stay
    // A field without a digit is damage, not the number 808080.
    if (!hasDigit(bytes + at, kFieldBytes)) return false;
    const double v = Stringtoreal(Str255(std::string_view(reinterpret_cast<const char*>(bytes + at), kFieldBytes)));
    if (!std::isfinite(v)) return false;
    values[k] = single(v);
  }
  return true;
}

void Getcalibinfo() {
  for (SInt16 c = 0; c <= kCalibStartupFormats; ++c) {
    Calibrec& r = Calibspmrec[c];
    r.Calibrated = readCalibfile(r, r.Values);
  }
}
