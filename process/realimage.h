// Images that carry a real-valued array beside their 8-bit pixels: making
// and filling the array, showing it through its range, the power spectrum
// of a Hartley array, the quadrant swap, and the titles of transform windows.
#pragma once
#include "display/picinfo.h"
#include "process/neighbourhood.h"  // Pixelplane

#include <vector>

// The filter whose inverse transform is under way: 0 none, 1 high-pass,
// 2 low-pass, 3 band-pass; it names the result (" HP", " LP", " BP").
inline SInt32 Passfilterkind = 0;
// Makefftwindow swaps the quadrants of the copy before it fills the array
// (diffraction patterns, whose centre is the zero frequency).
inline bool Swapbeforefilling = false;

// A new image window of the size whose array is not yet filled.
bool Newrealwindow(const Str255& title, SInt32 width, SInt32 height);
// The current image's pixels as reals, into its array (made when needed).
bool Converttoreal();
// Gives the current image the real-valued array block (width x height reals).
void Attachrealdata(PicInfo* p, Handle block);

// Writes the current image's pixels from data (its size) mapped from
// [min, max] onto 0..255 (inverted when asked) and calibrates the image so
// that its values are the reals.
void Displayrealimage(const single* data, single min, single max, bool invert);
// An n x n array scaled onto 1..254, without calibration.
void Scalerealimage(const single* data);
// The same mapping of a plane's size of reals into the plane.
void Scalerealplane(const single* data, const Pixelplane& out);
// The power spectrum of the current image's n x n Hartley array, its
// logarithm onto 1..254, zero frequency at the centre.
void Displaypowerspectrum(const single* data);
// The display level 1..254 of v: v rounded half away from zero, plus one,
// clamped; what lround gives out of its range (NaN, infinities, beyond a
// long) shows as 1.
UInt8 Powerlevel(single v);

// The spectrum's display level of each power p: Powerlevel(s * (log p - lmin))
// for p >= 1, Powerlevel(s * (0 - lmin)) below 1 and for NaN. Where that
// level rises with p (s >= 0, both finite) it is read from a small table of
// the powers where each level begins, built once with the same arithmetic,
// so the levels are the same to the bit without a logarithm per pixel.
// With AVX2 and FMA, map takes eight powers at a time through a polynomial
// logarithm instead: its level is the direct one wherever that logarithm's
// s * (log p - lmin) lies farther from a rounding edge than its error can
// reach, and the few powers nearer one are read from the table.
class Powerlevels {
 public:
  Powerlevels(single lmin, single s);
  // The level of p computed directly.
  UInt8 direct(single p) const;
  // The levels of n powers (through the polynomial logarithm where the
  // processor and the scale allow, unless vectors is false).
  void map(const single* in, UInt8* out, SInt32 n, bool vectors = true) const;
  // Whether map reads the table (else it computes each level).
  bool tabled() const { return !buckets_.empty(); }
  // Whether map may take the polynomial logarithm (the scale's levels are
  // wide enough beside its error).
  bool approximated() const { return margin_ > 0; }

 private:
  // The level from the table (or directly without one).
  UInt8 exact(single p) const;

  // 2^shift_ float bit patterns from 1.0: the level at the first, and the
  // power in them (infinity if none) from which it is from + step.
  struct Bucket {
    single start;
    UInt8 from, step;
  };
  static UInt8 bucketlevel(const Bucket* t, UInt32 shift, UInt32 last, UInt8 below, UInt8 atinf, single p);
  single lmin_, s_;
  // How near a rounding edge the polynomial's level is taken from the
  // table; 0 where the polynomial is not used.
  single margin_ = 0;
  UInt8 below_ = 1, atinf_ = 1;
  UInt32 shift_ = 0, last_ = 0;
  std::vector<Bucket> buckets_;
};
// Exchanges the diagonal quadrants of the current square image.
void Swapimagequadrants();

// A square of power-of-two side of at least 4 (the selection's when it is
// a shown rectangle, else the image's); silent.
bool Checkpowerof2size();
// The same with the message and the macro stopped.
bool Powerof2size();

// A frequency-domain window "FFT n" of the selection, its array filled with the pixels.
bool Makefftwindow();
// Titles the current transform window "FFT n" or "Inverse FFT n" (with the filter's suffix).
void Setfftwindowname(bool inverse);

// The angle of (x, y) in [0, 2 pi).
double Arctan2(double x, double y);
