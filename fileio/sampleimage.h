// The sample image the program is shown with: a synthetic scanning-tunnelling
// topograph of 512 x 512 pixels over 20 nm (three terraces with monatomic
// steps, a hexagonal atomic lattice on each and a little noise), calibrated
// in nm across and in height, written as the program's own TIFF.
#pragma once
#include "platform/files/files.h"

// Makes the image in a new window (the current image) and saves it to spec.
bool Writesampleimage(const FSSpec& spec);
