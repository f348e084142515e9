/*
 * Writes the LEED I-V analysis as text files with carriage-return line ends: the calibration, the
 * extraction parameters, the intensity curves and a summary; it also saves the tracked stack under
 * a free name. A report is opened by Openleedivfile, filled line by line through Writeleedivline
 * and ended by Closeleedivfile, which share one file reference and one stored write error, so one
 * report must be closed before the next is opened. Results pass between the reports through
 * globals: Saveleedivexlog sets the spot totals, and Saveleedivdata builds the sorted surface list
 * and counts visible and zero curves. The summary prints all of these, so it has to come after
 * both.
 */
#include "diffraction/leedfiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/filespecs.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

constexpr char kDash = '\xD1';  // the em dash of Mac OS Roman
const char* const kRoot = "\xC3";  // the square-root sign

// Set by Openleedivfile and used by the line writes until Closeleedivfile. A second open before
// the close would overwrite it and leave the first file open.
SInt16 Leedfref = 0;
// Failures of the open file's writes, so that a full disk is reported.
OSErr Leedwriteerr = noErr;

std::string rule(int n) { return std::string(size_t(n), kDash); }

// n:w, x:w:0 and x:w:1 of the file conventions.
std::string num(long n, int w) {
  char b[32];
  // The width is a minimum: -5 in 4 places gives two blanks and -5, while 12345 in 4 places keeps
  // its five digits and pushes the rest of the line to the right.
  std::snprintf(b, sizeof b, "%*ld", w, n);
  return b;
}
std::string real0(double x, int w) { return num(Roundaway(x), w); }
std::string real1(double x, int w) {
  char b[48];
  // The clamp keeps the text within the buffer, since 1e12 with one decimal has 15 characters;
  // infinite or undefined values are written as 0.0.
  std::snprintf(b, sizeof b, "%*.1f", w, std::isfinite(x) ? std::clamp(x, -1e12, 1e12) : 0.0);
  return b;
}

// One of the two must be set, as Writeleedivcalibration reads the result directly.
const PicInfo* stack() { return Leedivinfo ? Leedivinfo : Info; }

// The fewest decimals (0 to 3) that write v to a thousandth.
int decimalsof(double v) {
  // Takes the first d at which v times 10^d is whole: 2 gives 0, 0.5 gives 1, 1.25 gives 2, and a
  // third falls through to 3. The tolerance absorbs the rounding error of the multiplication.
  for (int d = 0; d < 3; ++d)
    if (std::fabs(v * std::pow(10.0, d) - std::round(v * std::pow(10.0, d))) < 1e-6) return d;
  return 3;
}
// v with d decimals, right-aligned in w characters.
std::string realfield(double v, int w, int d) {
  char b[48];
  std::snprintf(b, sizeof b, "%*.*f", w, d, std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0.0);
  return b;
}

// The decimals the rows' energies need: none when every point of the
// curves is a frame of a whole eV.
int rowdecimals() {
  // The largest need of all points decides, so that the rows of a table line up: 40, 40.5 and 41
  // are written as 40.0, 40.5 and 41.0.
  int d = 0;
  for (int e : Extractionenergies()) d = std::max(d, decimalsof(Leedpointenergy(e)));
  return d;
}
// A row's energy: the own energy of the frame measured for it.
std::string rowenergy(int e, int decimals) {
  // The width of 5 + decimals leaves four places before the point, as num does for whole energies.
  return decimals == 0 ? num(e, 4) : realfield(Leedpointenergy(e), 5 + decimals, decimals);
}


// These two give bulk and surface records the same signature, so that Zerointensity, Writtenaszero
// and spotblock serve both kinds of curve.
Leedspotrec& bulkat(int e, int h, int k) { return Bulkspot(e, h, k); }
Leedspotrec& surfat(int e, int h, int k) { return Surfspot(e, h, k); }

std::string shortdate() {
  Str255 d, l, t;
  Getdatetimestrs(d, l, t);
  return d.str();
}

// Tests by opening the data fork for reading, and closes it again at once so that a long search
// for a name leaves no files open.
bool exists(const FSSpec& s) {
  SInt16 ref = 0;
  if (FSpOpenDF(&s, fsRdPerm, &ref) != noErr) return false;
  FSClose(ref);
  return true;
}

// The number after the first '#' of a name, as the string reader takes it.
SInt32 numberafterhash(const std::string& name, size_t hash) {
  SInt32 v = 0;
  Gpcstrtonum(Str255(name.substr(hash + 1)), v);
  return v;
}

}  // namespace

// Empty when no frame was left out, which the callers test to drop the line. For 40 to 80 eV in
// half steps it reads 41 of the 81 frames measured. The step is taken without its sign, as it is
// negative for a stack with falling energies.
std::string Leedframesleftouttext() {
  int frames = 0;
  const int left = Extractionframesleftout(frames);
  if (left <= 0) return "";
  const double step = std::fabs(Leedframestep());
  return "Frames " + realfield(step, 1, decimalsof(step)) + " eV apart: " + std::to_string(frames - left) +
         " of the " + std::to_string(frames) + " frames measured, the one nearest each whole eV";
}

// Choice 4 and numbers outside 1 to 5 give Orvn. The numbering must agree with creatorline, which
// names the same choices in the parameter log.
OSType Leedcreatorcode(SInt16 choice) {
  switch (choice) {
    case 1: return FOUR_CHAR("BOBO");
    case 2: return FOUR_CHAR("XCEL");
    case 3: return FOUR_CHAR("IGR0");
    case 5: return FOUR_CHAR("TBB6");
    default: return FOUR_CHAR("Orvn");
  }
}

// Turns 3/4/99 into 3-4-99, and gives an empty name or one of the two dot names a leading dash.
// The cut to 63 characters comes last, so it also holds after the dash was added; it can take off
// a number that was just appended, which Openleedivfile has to notice.
std::string Leedsafename(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c == '/' || c == ':' || c == '\\' || (unsigned char)c < 32) c = '-';
  if (s.empty() || s == "." || s == "..") s = "-" + s;
  if (s.size() > 63) s.resize(63);
  return s;
}

// On success Leedivfilename, Leedfilespec and Leedfref describe the new file for the writers and
// the close. On failure the user has already had a message, and the callers just stop.
bool Openleedivfile(const std::string& kind, const std::string& description, const FSSpec& folder) {
  std::string name = kind + " " + shortdate();
  if (Doingextractoneiv) {
    name = Oneleedivspot.str();
    Leedfilenum = 0;
  }
  // Leedfilenum outlives the file: once the search below has reached #3, the next report of a full
  // extraction starts its search at #3. A one-spot file resets the number and begins with the bare
  // spot name.
  if (Leedfilenum >= 1) name += " #" + std::to_string(Leedfilenum);
  // A date or a typed spot name may hold a separator: the file stays in
  // the chosen folder.
  name = Leedsafename(name);
  const SInt32 dir = Getdirid(folder);
  FSSpec spec;
  FSMakeFSSpec(folder.vRefNum, dir, Str255(name), &spec);
  // Every turn takes a new number or a new " #2", so the search ends; a
  // name that cannot be changed any more is refused rather than looped on.
  for (int tries = 0; exists(spec); ++tries) {
    // A taken name X becomes X #2, then X #3, and so on. The number after the first # is raised by
    // one and whatever followed it is dropped. A # at the very end of the name does not count as a
    // number.
    const size_t hash = name.find('#');
    std::string next;
    if (hash != std::string::npos && hash + 1 < name.size()) {
      Leedfilenum = numberafterhash(name, hash) + 1;
      next = name.substr(0, hash + 1) + std::to_string(Leedfilenum);
    } else {
      next = name + " #2";
    }
    next = Leedsafename(next);
    // A name already 63 characters long loses the added #2 again in Leedsafename, so it comes back
    // unchanged; without this test the loop would keep trying the same name.
    if (next == name || tries > 10000) {
      Putmessage(Str255("Error creating log of LEED I-V " + description + ".\r\rNo free file name."));
      return false;
    }
    name = next;
    FSMakeFSSpec(folder.vRefNum, dir, Str255(name), &spec);
  }
  Leedivfilename = Str255(name);
  Leedfilespec = spec;
  // The file gets whatever creator Leedivcreator holds at this moment. The parameter log and the
  // summary set it from the settings before opening; the calibration and data files take it as
  // they find it.
  Err = FSpCreate(&spec, Leedivcreator, Textost ? Textost : FOUR_CHAR("TEXT"), smSystemScript);
  if (Err == noErr) Err = FSpOpenDF(&spec, fsRdWrPerm, &Leedfref);
  if (Err == noErr) Err = SetFPos(Leedfref, fsFromStart, 0);
  if (Err != noErr) {
    Messagestr = Str255("Error creating log of LEED I-V " + description + ".\r\rNo idea why. Sorry.");
    Putmessage(Messagestr);
    return false;
  }
  // Cleared once the file is open, so that a failure in an earlier report is not charged to this
  // one.
  Leedwriteerr = noErr;
  return true;
}

void Writeleedivline(const std::string& text) {
  // The text and its line end in one write, whatever its length.
  std::string line = text;
  line += '\r';
  // FSWrite takes the length wanted in count and returns the length written there. A short write
  // without an error code is therefore recorded as ioErr.
  SInt32 count = SInt32(line.size());
  const OSErr e = FSWrite(Leedfref, &count, line.data());
  // Keeps the first failure. Nothing is reported here and the later lines are still tried;
  // Closeleedivfile tells the user once.
  if (e != noErr && Leedwriteerr == noErr) Leedwriteerr = e;
  if (e == noErr && count != SInt32(line.size()) && Leedwriteerr == noErr) Leedwriteerr = ioErr;
}

// Goes through all its steps even after one has failed, so that the file is closed in any case,
// and e keeps the first error met. False is returned after a message.
bool Closeleedivfile(const std::string& description) {
  Writeleedivline("End of file");
  Writeleedivline("");
  SInt32 at = 0;
  OSErr e = GetFPos(Leedfref, &at);
  // Ends the file at the last byte written, so that nothing can remain behind the closing lines.
  if (e == noErr) e = SetEOF(Leedfref, at);
  const OSErr c = FSClose(Leedfref);
  if (e == noErr) e = c;
  // Flushes the volume before success is reported, so that an error in writing out the buffers is
  // still caught.
  const OSErr f = FlushVol(nullptr, Leedfilespec.vRefNum);
  if (e == noErr) e = f;
  // A failed line write counts as much as a failed close.
  if (e == noErr) e = Leedwriteerr;
  Err = e;
  if (e != noErr) {
    Messagestr = Str255("Error writing LEED I-V " + description + " to disk.\rNo idea why. Sorry.");
    Putmessage(Messagestr);
    return false;
  }
  return true;
}

void Writeleedivheader() {
  Writeleedivline("");
  Writeleedivline(Leedivfilename.str());
  Writeleedivline(rule(32));
  Writeleedivline("");
  Writeleedivline("FileName: " + Leedivqtmovie.str());
  Writeleedivline("");
  Writeleedivline("FileDate: " + Leedivqtdate.str());
  Writeleedivline("");
}

namespace {

std::string offsets(Leedpoint p, Leedpoint q) {
  return real0(p.x, 4) + real0(p.y, 5) + real0(p.x - q.x, 5) + real0(p.y - q.y, 5);
}
// Multiplies the vector by the root of its own energy over Rootcalibe[2]. With 10 there and an
// energy of 400 eV the factor is 2, and a vector of 30 pixels is written as 60. A zero
// Rootcalibe[2] gives zeros instead of a division by zero, and a negative energy counts as 0.
std::string scaled(Leedpoint p, Leedpoint q, SInt16 energy) {
  const double r2 = Rootcalibe[2];
  const double f = r2 != 0 ? std::sqrt(double(std::max<SInt16>(energy, 0))) / r2 : 0;
  return real0(f * (p.x - q.x), 4) + real0(f * (p.y - q.y), 5);
}

}  // namespace

void Writeleedivcalibration() {
  const PicInfo* p = stack();
  const int n = p->StackInfo ? p->StackInfo->nSlices : 1;
  // The lower and higher energy of the stack; the step from one frame to
  // the next, negative when the frames fall, as fine as it is.
  const double step = Leedframestep();
  Writeleedivline(rule(32));
  Writeleedivline("Emin  = " + num(std::min(p->StartEnergy, p->EndEnergy), 3) + " eV    SurfE = " + num(SurfE, 3) + " eV");
  Writeleedivline("Emax  = " + num(std::max(p->StartEnergy, p->EndEnergy), 3) + " eV    Low E = " + num(LowE, 3) + " eV");
  Writeleedivline("Estep = " + realfield(step, 3, decimalsof(step)) + " eV    HighE = " + num(HighE, 3) + " eV");
  Writeleedivline("Num   = " + num(n, 3));
  Writeleedivline(rule(32));
  Writeleedivline("");
  Writeleedivline("                 x    y   dx   dy");
  Writeleedivline("               " + rule(18));
  // Whole-number halves: a picture 255 pixels wide has its centre at 127.
  const Leedpoint centre{double(p->ImageWidth / 2), double(p->ImageHeight / 2)};
  // The labels as the files have always carried them, two without the blank.
  static const char* const kLabels[4][5] = {
      {},
      {"RLV[SuE,+A] = ", "RLV[SuE,+B] =", "RLV[SuE,-A] = ", "RLV[SuE,-B] = ", "RLV[SuE, C] = "},
      {"RLV[LoE,+A] =", "RLV[LoE,+B] = ", "RLV[LoE,-A] = ", "RLV[LoE,-B] = ", "RLV[LoE, C] = "},
      {"RLV[HiE,+A] = ", "RLV[HiE,+B] = ", "RLV[HiE,-A] = ", "RLV[HiE,-B] = ", "RLV[HiE, C] = "}};
  const SInt16 energies[4] = {0, SurfE, LowE, HighE};
  // Sets 1, 2 and 3 are the surface, low and high energy, and index 0 of the tables stays unused.
  // Within a set Plvat takes 1 and 2 for +A and +B, their negatives for -A and -B, and 0 for the
  // centre. The vectors are measured from that centre, the centre itself from the middle of the
  // picture.
  for (int s = 1; s <= 3; ++s) {
    const Leedpoint c = Plvat(s, 0);
    Writeleedivline(kLabels[s][0] + offsets(Plvat(s, 1), c));
    Writeleedivline(kLabels[s][1] + offsets(Plvat(s, 2), c));
    Writeleedivline(kLabels[s][2] + offsets(Plvat(s, -1), c));
    Writeleedivline(kLabels[s][3] + offsets(Plvat(s, -2), c));
    Writeleedivline(kLabels[s][4] + offsets(c, centre));
    Writeleedivline("");
    Writeleedivline(std::string("RLV A * ") + kRoot + "E  = " + scaled(Plvat(s, 1), c, energies[s]));
    Writeleedivline(std::string("RLV B * ") + kRoot + "E  = " + scaled(Plvat(s, 2), c, energies[s]));
    Writeleedivline("");
  }
  Writeleedivline(rule(32));
  Writeleedivline("");
}

void Writeleedivreconstruction() {
  // Without a reconstruction the surface cell is the substrate's own: the
  // matrix the setting keeps for later and the surface spots it once had
  // are not this analysis's.
  const SInt16 one[4] = {1, 0, 0, 1};
  const SInt16* m = IntegerOrderOnly ? one : Reconmatrix;
  Writeleedivline("Surface Recon   a' = " + num(m[0], 2) + " a + " + num(m[1], 2) + " b");
  Writeleedivline("PLV Matrix      b' = " + num(m[2], 2) + " a + " + num(m[3], 2) + " b");
  Writeleedivline("");
  if (IntegerOrderOnly) {
    Writeleedivline("No surface reconstruction: integer orders only");
  } else {
    Writeleedivline("        Surfindex    Bulkindex");
    Writeleedivline("        " + rule(9) + "  " + rule(13));
    // The bulk indices are numerators over Detm, printed behind the slash: 2 and 1 with /4 stand
    // for the spot (1/2, 1/4).
    for (int s = 0; s < 4; ++s)
      Writeleedivline("Spot " + num(s + 1, 1) + num(Indexh(Fracosurf[s]), 5) + num(Indexk(Fracosurf[s]), 5) +
                      num(Indexh(Fracobulk[s]), 6) + num(Indexk(Fracobulk[s]), 5) + "  /" + num(Detm, 2));
  }
  Writeleedivline("");
  Writeleedivline(rule(32));
  Writeleedivline("");
  Writeleedivline("");
}

// Draws the pattern in a grid of characters, first the frame, then the centre, then the spots. A
// later mark replaces an earlier one in the same cell, so the order of drawing decides what is
// seen.
void Writeleedivpattern() {
  if (Doingextractoneiv) {
    Writeleedivline("");
    Writeleedivline("");
    return;
  }
  // Rows 4..47, columns 1..80 (index 0 unused).
  std::vector<std::string> grid(48, std::string(81, ' '));
  for (int r = 4; r <= 47; ++r) {
    if (r == 4 || r == 47) {
      for (int c = 2; c <= 79; ++c) grid[size_t(r)][size_t(c)] = kDash;
    } else {
      grid[size_t(r)][1] = '|';
      grid[size_t(r)][80] = '|';
    }
  }
  // A column stands for about 7 pixels and a row for about 14. An offset of 100 pixels right and
  // 100 down gives column 54 and row 18. Rows are printed from 47 to 4, so a smaller row number
  // appears lower on the page, as on the screen. The clamps hold far spots just inside the frame.
  auto place = [&](double dx, double dy, char mark) {
    const int col = std::clamp<long>(40 + Roundaway(dx * 0.14), 2, 79);
    const int row = std::clamp<long>(25 - Roundaway(dy * 0.07), 5, 46);
    grid[size_t(row)][size_t(col)] = mark;
  };
  grid[25][40] = 'O';
  const char marks[4] = {0, 'S', 'L', 'H'};
  for (int n = 1; n <= 3; ++n) {
    // Spot distances shrink with the root of the energy, so this factor brings the three sets to
    // the scale of set 2, whose own factor is 1. Sets that agree fall into the same cells, where H
    // is drawn last.
    const double g = Rootcalibe[2] != 0 ? Rootcalibe[n] / Rootcalibe[2] : 0;
    for (int j : {1, 2, -1, -2}) {
      const Leedpoint d{Plvat(n, j).x - Plvat(n, 0).x, Plvat(n, j).y - Plvat(n, 0).y};
      place(d.x * g, d.y * g, marks[n]);
    }
  }
  const double dm = Detm != 0 ? double(Detm) : 1;
  for (int s = 0; s < 4 && !IntegerOrderOnly; ++s) {
    // Predicted at LowE, the energy of set 2, so these offsets need no further scaling.
    const Leedpoint P = Lvtopixel(Indexh(Fracobulk[s]) / dm, Indexk(Fracobulk[s]) / dm, LowE);
    place(P.x - Plvat(2, 0).x, P.y - Plvat(2, 0).y, '+');
  }
  Writeleedivline("");
  Writeleedivline("");
  for (int r = 47; r >= 4; --r) Writeleedivline(grid[size_t(r)].substr(1, 80));
  Writeleedivline(" O = centre of LEED pattern / A = RLV a / B = RLV b / * = -RLVs / + = surf spots");
  Writeleedivline("");
  Writeleedivline("");
}

void Saveleedivcalib() {
  if (!Openleedivfile("LEED I-V calib", "calibration", SLogFSpec)) return;
  Writeleedivheader();
  Writeleedivcalibration();
  Writeleedivreconstruction();
  Writeleedivpattern();
  Closeleedivfile("calibration data");
  Sessionlog("Save LEED I-V calib");
}

// ---- extraction parameter log and summary ----

namespace {

// Null for a number outside 1 to 5, in which case Writeleedivparameters leaves out the line and
// the blank after it.
const char* creatorline(SInt16 c) {
  switch (c) {
    case 1: return "File creator = AppleWorks (BOBO)";
    case 2: return "File creator = Excel (XCEL)";
    case 3: return "File creator = Igor (IGR0)";
    case 4: return "File creator = Orvane (Orvn)";
    case 5: return "File creator = Tex-Edit (TBB6)";
    default: return nullptr;
  }
}

void energyrange() {
  Writeleedivline(rule(32));
  Writeleedivline("");
  Writeleedivline("Extract from E = " + num(LEEDIVmin, 3) + " eV");
  Writeleedivline("          to E = " + num(LEEDIVmax, 3) + " eV");
  const std::string left = Leedframesleftouttext();
  if (!left.empty()) Writeleedivline(left);
  Writeleedivline("");
}

// The number of index pairs from -n to n in both directions, the origin included: 25 for n = 2,
// while the loops that write spots pass over (0,0).
SInt16 square(int n) { return SInt16((2 * n + 1) * (2 * n + 1)); }

}  // namespace

void Writeleedivparameters() {
  energyrange();
  if (Doingextractoneiv) {
    Writeleedivline("Extracting one spot I-V");
    Writeleedivline("");
  } else if (ExtractAllVisible) {
    Writeleedivline("Extract all visible spots = true");
    Writeleedivline("");
  } else {
    Writeleedivline("Extract all visible spots = false");
    Writeleedivline("");
    Writeleedivline("Max integer order     = " + num(MaxIntegerOrder, 2));
    Writeleedivline("Max fractional order  = " + real1(MaxFracOrder, 4));
    Writeleedivline("=> Max surface vector = " + num(Maxfracordersurf, 2));
    Writeleedivline("");
  }
  Writeleedivline("Mean spot radius from calib = " + num(Meanspotradius, 1));
  Writeleedivline("Spot radius used in extract = " + num(SpotRadiusFixSize, 1));
  Writeleedivline("");
  if (DisplayIVcurves) {
    Writeleedivline("Display IV curves = true");
    Writeleedivline(DisplayAllSpots ? "Display all spots = true" : "Display all spots = false");
    Writeleedivline("");
    Writeleedivline("Plot width  = " + num(PlotLEEDwidth, 3));
    Writeleedivline("Plot height = " + num(PlotLEEDheight, 3));
    Writeleedivline("");
  } else {
    Writeleedivline("Display IV curves = false");
    Writeleedivline("");
  }
  // A one-spot extraction is reported as one file whatever the setting says, by the same condition
  // with which Saveleedivdata chooses.
  Writeleedivline(Doingextractiv && SpotsInSepFiles ? "Spot data saved in separate files" : "Spot data saved in one file");
  Writeleedivline(OutputIVonly ? "Spot data saved as IV only" : "Spot data saved as full output");
  if (const char* c = creatorline(LEEDexpCreator)) {
    Writeleedivline(c);
    Writeleedivline("");
  }
  if (Doingextractoneiv) {
    Writeleedivline(rule(32));
    Writeleedivline("");
    return;
  }
  Writeleedivline("Num bulk spots  = " + num(Bulkivcount, 4));
  Writeleedivline("Num surf spots  = " + num(Surfivcount, 4));
  Writeleedivline("Total num spots = " + num(Totalivcount, 4));
  Writeleedivline("");
  Writeleedivline(rule(32));
  Writeleedivline("");
  Writeleedivline("");
  Writeleedivline("Bulk spots to be extracted");
  Writeleedivline(rule(32));
  for (int h = -Extrbulk; h <= Extrbulk; ++h)
    for (int k = -Extrbulk; k <= Extrbulk; ++k)
      if (h || k) Writeleedivline(num(h, 4) + num(k, 4));
  Writeleedivline("");
  Writeleedivline("Surface spots to be extracted");
  Writeleedivline(rule(32));
  for (int h = -Extrsurf; h <= Extrsurf; ++h) {
    for (int k = -Extrsurf; k <= Extrsurf; ++k)
      if (h || k) Writeleedivline(num(h, 4) + num(k, 4));
    Writeleedivline(" ");
  }
  Writeleedivline(rule(32));
  Writeleedivline("");
}

void Saveleedivexlog() {
  Leedivcreator = Leedcreatorcode(LEEDexpCreator);
  if (!Openleedivfile("LEED I-V exlog", "extraction parameters", SLogFSpec)) return;
  // Counted after the open and before Writeleedivparameters prints the numbers. They stay in the
  // globals, where the summary reads them as its totals.
  Bulkivcount = square(Extrbulk);
  Surfivcount = square(Extrsurf);
  Totalivcount = SInt16(Bulkivcount + Surfivcount);
  Writeleedivheader();
  Writeleedivcalibration();
  Writeleedivreconstruction();
  Writeleedivpattern();
  Writeleedivparameters();
  Closeleedivfile("parameters");
  Sessionlog("Save LEED I-V extr par");
}

// A single smoothed value above 10 makes the curve count as visible; exactly 10, or negative
// values from the smoothing, still count as zero. With no energies in the range the answer is
// true.
bool Zerointensity(Leedspotrec& (*at)(int, int, int), int h, int k) {
  if (!Leedspots) return true;
  for (int e : Extractionenergies())
    if (at(e, h, k).smoothed > 10) return false;
  return true;
}

// A curve with a crowded point is written in full even when its intensities are negligible, so
// that those points are not hidden behind a bare zero-intensity line.
bool Writtenaszero(Leedspotrec& (*at)(int, int, int), int h, int k) {
  if (!Zerointensity(at, h, k)) return false;
  for (int e : Extractionenergies())
    if (at(e, h, k).crowded) return false;
  return true;
}

bool Isbulkposition(SInt16 hs, SInt16 ks) {
  const Leedpoint b = Surftobulkindexvec(hs, ks);
  auto whole = [](double v) { return std::fabs(v - std::round(v)) < 0.01; };
  return whole(b.x) && whole(b.y);
}

void Writeleedivsummarytables() {
  energyrange();
  if (Doingextractoneiv) {
    Writeleedivline(rule(32));
    Writeleedivline("");
    return;
  }
  // The visible and zero columns come from the counts spotblock made while the data were written,
  // the totals from Saveleedivexlog.
  const Leedivcounts& c = Leedcounts;
  Writeleedivline("            Visible  Zero  Total");
  Writeleedivline("            " + rule(20));
  Writeleedivline("Num bulk IV  = " + num(c.bulkvisible, 4) + num(c.bulkzero, 6) + num(Bulkivcount, 7));
  Writeleedivline("Num surf IV  = " + num(c.surfvisible, 4) + num(c.surfzero, 6) + num(Surfivcount, 7));
  Writeleedivline("Total num IV = " + num(c.allvisible, 4) + num(c.allzero, 6) + num(Totalivcount, 7));
  Writeleedivline("");
  Writeleedivline(rule(32));
  Writeleedivline("");
  Writeleedivline("");
  Writeleedivline("Bulk spots extracted");
  Writeleedivline(rule(32));
  for (int h = -Extrbulk; h <= Extrbulk; ++h)
    for (int k = -Extrbulk; k <= Extrbulk; ++k)
      if (h || k) Writeleedivline(num(h, 4) + num(k, 4) + (Writtenaszero(bulkat, h, k) ? "    *" : ""));
  Writeleedivline("");
  Writeleedivline("");
  Writeleedivline("Surface spots extracted");
  Writeleedivline(rule(32));
  for (int i = 1; i <= Surfspotcount; ++i) {
    const Surfspotentry& s = Surfspotlist[i];
    std::string line = num(s.hs, 4) + num(s.ks, 4);
    // A surface spot on a bulk position is marked B whether or not its curve is zero; the star is
    // tried for the others.
    if (Isbulkposition(s.hs, s.ks)) line += "    B";
    else if (Writtenaszero(surfat, s.hs, s.ks)) line += "    *";
    Writeleedivline(line);
  }
  Writeleedivline(rule(32));
  Writeleedivline("");
}

void Saveleedivsummary() {
  Leedivcreator = Leedcreatorcode(LEEDexpCreator);
  if (!Openleedivfile("LEED I-V sumlog", "extraction summary", SLogFSpec)) return;
  Writeleedivheader();
  Writeleedivcalibration();
  Writeleedivreconstruction();
  Writeleedivpattern();
  Writeleedivsummarytables();
  Closeleedivfile("summary");
  Sessionlog("Save LEED I-V summary");
}

// ---- I-V data files and the tracked stack ----

SInt32 Surfspotdistance(SInt16 hs, SInt16 ks) {
  // Distance in pixels from the (0,0) spot at the low calibration energy. Rounding to whole pixels
  // makes symmetric spots compare equal, which is why the list is sorted stably.
  const Leedpoint c = Lvtopixel(0, 0, LowE);
  const Leedpoint b = Surftobulkindexvec(hs, ks);
  const Leedpoint p = Lvtopixel(b.x, b.y, LowE);
  return SInt32(Roundaway(std::hypot(p.x - c.x, p.y - c.y)));
}

void Makesurfspotlist() {
  int counted = 0, n = 0;
  for (int hs = -Extrsurf; hs <= Extrsurf; ++hs)
    for (int ks = -Extrsurf; ks <= Extrsurf; ++ks) {
      if (!hs && !ks) continue;
      ++counted;
      // Entries beyond the limit are counted but not stored, so the message can give the true
      // number. The list is filled from index 1, and the counter stored with an entry keeps its
      // place in index order after the sort.
      if (n < kMaxSurfSpotList) {
        ++n;
        Surfspotlist[n] = {SInt16(counted), SInt16(hs), SInt16(ks), Surfspotdistance(SInt16(hs), SInt16(ks))};
      }
    }
  if (counted > kMaxSurfSpotList)
    Putmessage(Str255("Number of spots extracted (" + std::to_string(counted) + ") exceeds maximum (2048)."));
  // No surface spot extracted: the list is empty, not a stale first entry.
  Surfspotcount = SInt16(n);
  // Stable: equal distances keep index order.
  std::stable_sort(Surfspotlist + 1, Surfspotlist + 1 + n,
                   [](const Surfspotentry& a, const Surfspotentry& b) { return a.distance < b.distance; });
}

namespace {

// Interpolated is tested first: Fillgaps leaves ok false on the points it fills, so they would
// otherwise get the star of a missing point.
char mark(const Leedspotrec& r) { return r.interpolated ? '<' : r.ok ? ' ' : '*'; }

// Writes one curve and adds it to either the zero or the visible counts, and to the matching
// total. The caller must have cleared Leedcounts before the first curve and must have a file open.
void spotblock(Leedspotrec& (*at)(int, int, int), const char* what, int h, int k, bool bulk) {
  // The curve of a one-spot extraction is kept in bulk record (0,0), which the full extraction
  // passes over. Its indices mean nothing there, so the heading and the End line are left out.
  const bool single = bulk && Doingextractoneiv && h == 0 && k == 0;
  if (Writtenaszero(at, h, k)) {
    Writeleedivline(std::string(what) + num(h, 4) + num(k, 4) + "    Zero intensity");
    if (bulk) ++Leedcounts.bulkzero;
    else ++Leedcounts.surfzero;
    ++Leedcounts.allzero;
    return;
  }
  if (bulk) ++Leedcounts.bulkvisible;
  else ++Leedcounts.surfvisible;
  ++Leedcounts.allvisible;
  Writeleedivline("");
  Writeleedivline("");
  if (!single) {
    Writeleedivline(std::string(what) + num(h, 4) + num(k, 4));
    Writeleedivline("");
  }
  if (OutputIVonly) {
    Writeleedivline(" E  iSpot  OK");
    Writeleedivline(rule(32));
  } else {
    Writeleedivline("  E  \tiSpot\tXprd\tYprd\tXpos\tYpos\tdX\tdY\trSpot\tiRaw\tiBack\tiSpot\tOK");
    Writeleedivline(rule(74));
  }
  // A row for each frame of the range, at the frame's own energy.
  const int decimals = rowdecimals();
  for (int e : Extractionenergies()) {
    const Leedspotrec& r = at(e, h, k);
    const std::string m(1, mark(r));
    // The first intensity column is the smoothed value. In the full output the second one, before
    // the mark, is the unsmoothed intensity.
    std::string row = rowenergy(e, decimals) + "\t" + num(r.smoothed, 6);
    if (OutputIVonly) {
      row += "\t" + m;
    } else if (r.found.h == 0 && r.found.v == 0) {
      // A position of (0,0) means that no spot was found. The nine tabs skip the eight measured
      // columns, so the mark still lands in the thirteenth.
      row += "\t" + num(r.predicted.h, 6) + "\t" + num(r.predicted.v, 6) + std::string(9, '\t') + m;
    } else {
      row += "\t" + num(r.predicted.h, 6) + "\t" + num(r.predicted.v, 6) + "\t" + num(r.found.h, 6) + "\t" +
             num(r.found.v, 6) + "\t" + num(r.found.h - r.predicted.h, 6) + "\t" + num(r.found.v - r.predicted.v, 6) +
             "\t" + num(r.radius, 6) + "\t" + num(r.raw, 6) + "\t" + num(r.background, 6) + "\t" +
             num(r.intensity, 6) + "\t" + m;
    }
    Writeleedivline(row);
  }
  Writeleedivline(rule(OutputIVonly ? 32 : 74));
  if (single) {
    Writeleedivline("");
    Writeleedivline("");
  } else {
    Writeleedivline("End" + num(h, 4) + num(k, 4));
    Writeleedivline("");
    Writeleedivline("");
  }
}

void writeallspots() {
  Leedcounts = {};
  Openprogressbox("Writing I-V Data To File...", Surfivcount > 20);
  for (int h = -Extrbulk; h <= Extrbulk; ++h)
    for (int k = -Extrbulk; k <= Extrbulk; ++k)
      if (h || k) spotblock(bulkat, "Bulk spot", h, k, true);
  // Follows Surfspotlist, so the surface curves come out from the centre outwards, while the bulk
  // curves keep index order.
  for (int i = 1; i <= Surfspotcount; ++i) {
    Updateprogressbar(SInt16(i), Surfspotcount);
    spotblock(surfat, "Surface spot", Surfspotlist[i].hs, Surfspotlist[i].ks, false);
  }
  Closeprogressbox();
}

// These files hold one curve and the closing line, without header or calibration. A file that
// cannot be opened ends the whole run, so the remaining spots are neither written nor counted.
void writeseparatefiles() {
  Leedcounts = {};
  for (int h = -Extrbulk; h <= Extrbulk; ++h)
    for (int k = -Extrbulk; k <= Extrbulk; ++k) {
      if (!h && !k) continue;
      if (!Openleedivfile("Bulk " + std::to_string(h) + " " + std::to_string(k), "data", LEEDfolderSpec)) return;
      spotblock(bulkat, "Bulk spot", h, k, true);
      Closeleedivfile("data");
    }
  for (int h = -Extrsurf; h <= Extrsurf; ++h)
    for (int k = -Extrsurf; k <= Extrsurf; ++k) {
      if (!h && !k) continue;
      if (!Openleedivfile("Surf " + std::to_string(h) + " " + std::to_string(k), "data", LEEDfolderSpec)) return;
      spotblock(surfat, "Surface spot", h, k, false);
      Closeleedivfile("data");
    }
}

}  // namespace

// False means that there are no spot arrays or that no folder was chosen. A file that could not be
// opened still returns true, as Openleedivfile has already told the user.
bool Saveleedivdata() {
  if (!Leedspots) return false;
  // The folder is asked for when none is set yet, and then kept for later saves, among them
  // Savetrackedstack, which does nothing without it.
  if (Samefolder(LEEDfolderSpec, Emptyfspec)) {
    FSSpec chosen;
    if (!Navservchoosefolder(chosen)) return false;
    LEEDfolderSpec = chosen.name.empty() ? Getfolderspec(chosen) : chosen;
  }
  // Built before the branch, since both the single data file and the later summary walk this list.
  Makesurfspotlist();
  if (Doingextractiv && SpotsInSepFiles) {
    writeseparatefiles();
    return true;
  }
  if (!Openleedivfile("LEED I-V data", "data", LEEDfolderSpec)) return true;
  Writeleedivheader();
  Writeleedivcalibration();
  const std::string left = Leedframesleftouttext();
  if (!left.empty()) {
    Writeleedivline(left);
    Writeleedivline("");
  }
  Writeleedivreconstruction();
  if (Doingextractiv) writeallspots();
  if (Doingextractoneiv) {
    Leedcounts = {};
    spotblock(bulkat, "Bulk spot", 0, 0, true);
  }
  Closeleedivfile("data");
  Sessionlog("Save LEED I-V data");
  return true;
}

void Savetrackedstack() {
  if (!Leedivinfo || Samefolder(LEEDfolderSpec, Emptyfspec)) return;
  // The title below is set through Info, so the tracked stack has to be the current picture before
  // the save; it remains so afterwards.
  Info = Leedivinfo;
  // 31 characters is the longest file name of the classic Mac OS file system (HFS).
  auto cut31 = [](std::string s) {
    s = Leedsafename(s);
    if (s.size() > 31) s.resize(31);
    return s;
  };
  std::string title = cut31(Appendbeforesuffix(Leedivqtmovie, Str255("-Track")).str());
  const SInt32 dir = Getdirid(LEEDfolderSpec);
  FSSpec spec;
  FSMakeFSSpec(LEEDfolderSpec.vRefNum, dir, Str255(title), &spec);
  for (int tries = 0; exists(spec); ++tries) {
    const size_t hash = title.find('#');
    std::string next;
    if (hash != std::string::npos && hash + 1 < title.size())
      next = title.substr(0, hash + 1) + std::to_string(numberafterhash(title, hash) + 1);
    else
      next = Appendbeforesuffix(Str255(title), Str255(" #2")).str();
    // A title too long to carry a number gets one at its end instead, so
    // that the search always moves on.
    if (cut31(next) == title) next = title.substr(0, std::min<size_t>(title.size(), 27)) + " #2";
    // When the cut removes the new number from a 31-character title, the first 27 characters plus
    // a blank and #2 make 30, which fits. The next turn then finds the # and counts on from there.
    next = cut31(next);
    if (next == title || tries > 10000) {
      Putmessage("The tracked LEED stack was not saved: no free file name.");
      return;
    }
    title = next;
    FSMakeFSSpec(LEEDfolderSpec.vRefNum, dir, Str255(title), &spec);
  }
  // Takes the name finally found, so that the window and the saved file carry the same title.
  Info->Title = Str255(title);
  Updatetitlebar();
  Saveaswhat = 0;
  Saveas(spec);
  Sessionlog("Save LEED I-V tracked");
}
