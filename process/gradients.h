// Gradient Values and Gradient Histogram (Analyze menu): the image read as a
// height map, its local slopes averaged over N pixels on each side.
#pragma once
#include "platform/types.h"

constexpr SInt16 kGradValuesDialog = 1785;
constexpr SInt16 kGradHistDialog = 1790;

// Slope and direction pixels of the w x h block whose top-left pixel is at
// src (rowbytes sb; N readable pixels round it), into mag and dir (rowbytes
// ob each). k turns a sum of N differences into a slope; dir 0..3 is the
// reference direction N, E, S, W. row(y) after each row, false stops.
void Gradientplanes(const UInt8* src, SInt32 sb, SInt32 w, SInt32 h, SInt32 N, double k, SInt32 dir, bool invert,
                    UInt8* mag, UInt8* dirout, SInt32 ob, bool (*row)(SInt32 y) = nullptr);
// Adds the x and y slope angles of the w x h block at src to the P x P
// histogram (rowbytes ob), res degrees per pixel, bins stopping at 255.
void Gradhistplane(const UInt8* src, SInt32 sb, SInt32 w, SInt32 h, SInt32 N, double k, double res, SInt32 P,
                   UInt8* out, SInt32 ob, bool (*row)(SInt32 y) = nullptr);

// The commands; each shows its dialog unless a macro runs or Option is held.
void Gradientvalues();
void Gradhistogram();
