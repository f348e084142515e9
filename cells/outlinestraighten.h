// Outline straightening: an elongated object of an RGB stack traced on a
// grey image of its three channels by the object's extent (not its
// intensity centroid), its line fitted, and each channel straightened along
// that line into one colour image.
#pragma once

// Analyze > Specialist > Straighten with Option.
void Straightenoutline();
