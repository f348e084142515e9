// The planes of one camera raw frame and of the master dark and flat frames,
// sized to the frame and made when a raw frame first needs them, and the
// colour of the filter over each photosite.
#pragma once
#include <vector>

#include "platform/types.h"

// The largest frame the planes take: wider or taller frames are refused.
constexpr SInt32 kMaxRawWidth = 9000;
constexpr SInt32 kMaxRawHeight = 7000;

// One plane of width × height elements, row-major.
template <typename T>
struct Rawplane {
  SInt32 width = 0, height = 0;
  std::vector<T> v;
  bool exists() const { return !v.empty(); }
  T& at(SInt32 row, SInt32 col) { return v[size_t(row) * size_t(width) + size_t(col)]; }
  T at(SInt32 row, SInt32 col) const { return v[size_t(row) * size_t(width) + size_t(col)]; }
};

inline Rawplane<SInt16> Mosaic;
inline Rawplane<SInt16> Dark;
inline Rawplane<SInt32> Dark32;
inline Rawplane<SInt16> Flat;
inline Rawplane<SInt32> Flat32;
inline Rawplane<SInt16> Astroimager, Astroimageg, Astroimageb;
// The processing chain's planes, red, green and blue (1 to 3).
inline Rawplane<SInt16>* Astroimagearray[4] = {nullptr, &Astroimager, &Astroimageg, &Astroimageb};
// The dark and the flat planes exist (not that a frame is loaded in them).
inline bool Darkisvalid = false;
inline bool Flatisvalid = false;

// The raw open in progress is for astronomical processing: darks, flats and
// the processing planes are needed too.
inline bool OpeningAstroDSLR = false;

// Makes sure the planes the current open needs hold a frame of width ×
// height photosites; false after a reported refusal or failed allocation.
// A plane that holds another geometry is made anew (its content is of no
// use to a frame of another size).
bool Setupmosaicarrays(SInt32 width, SInt32 height);
// 0 red, 1 and 2 green, 3 blue, by the camera of the open in progress.
SInt16 Getbayerindex(SInt32 row, SInt32 col);
// x rounded down or up at random, up with the probability of its fraction.
SInt16 Interpolaterandom(double x);
// Frees every plane (tests start from a program that has none).
void Freemosaicarrays();
