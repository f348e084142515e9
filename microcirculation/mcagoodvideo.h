// The good run of a video as a stack of its own, and its clean-up.
#pragma once

void Extractgoodvideo();
// A 3 x 3 median filter over every frame.
void Cleanupvideo();
