// Nanosurf scan files (format code 62): a text header of bracketed
// sections and key=value lines that lists the recorded channels by groups
// (forward and backward scan), ended by "#!", then the samples of every
// channel one after another. Each wanted channel becomes an image window.
#pragma once
#include "platform/types.h"

bool Opennanosurfimage();
