// SPM > Calculations > Poisson Z Value: whether the particles of the image
// lie at random, clustered or regularly (the mean nearest-neighbour distance
// against the one expected of a random arrangement), also for large and
// small particles among each other.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt32 kPoissonMaxParticles = 1000;

struct Poissontest {
  double m = 0, pd = 0, pz = 0;
};
// The test of n points of mean nearest distance m in area A.
Poissontest Poissonstat(double m, SInt32 n, double area);
Str255 Poissonverdict(double pz);

void Calcpoissonzvalue();
