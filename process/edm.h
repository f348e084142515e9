// The Euclidean distance map of a binary image (objects 255 on 0), its
// ultimate eroded points and the watershed segmentation built on it.
#pragma once
#include <functional>
#include <vector>

#include "process/neighbourhood.h"

// Polled now and then during long passes; false stops them.
using Edmpoll = std::function<bool()>;

// Chamfer distances in 1/41 pixel, one per pixel (row by row, width apart):
// 41 x pixel, then a forward and a backward pass. False when poll stopped it.
bool Edmdistances(const Pixelplane& img, std::vector<SInt16>& dist, const Edmpoll& poll = nullptr);
// Writes min(255, (d + 20) / 41) into the plane; returns the largest value written.
SInt32 Edmwritemap(const std::vector<SInt16>& dist, const Pixelplane& img);
// Every pixel other than 1 becomes (2 x itself + its neighbours inside) / 10.
void Smoothedm(const Pixelplane& img);

// Mode 16 on a map with levels: every pixel that is not a regional maximum
// becomes 0. Mode 17: the objects cut apart along one-pixel background lines.
// False when poll stopped it (the plane is then partly changed). iterations
// receives the growth repetitions of the watershed.
bool Ultimatepoints(const Pixelplane& img, SInt32 levels, const Edmpoll& poll = nullptr);
bool Watershed(const Pixelplane& img, SInt32 levels, SInt32* iterations = nullptr, const Edmpoll& poll = nullptr);

// The command: 15 distance map, 16 ultimate points, 17 watershed.
void Makeedm(SInt16 mode);
