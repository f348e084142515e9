// Noran Vantage raw images: one 8-bit electron-microscope image with a
// small tagged header giving its size and its pixel size in micrometres.
#pragma once
#include "platform/types.h"

bool Opennoranimage();
