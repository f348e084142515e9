// Retina vessel enhancement: a copy titled "ELF" in which every pixel at
// least 16 pixels inside the edges becomes a response to thin line-shaped
// features through it. An operation for other analyses; no menu item runs it.
#pragma once
#include "platform/types.h"

void Enhanceretinavessels();
// The line score of one direction: q the centre, a and e across the line, b and d along it.
double Ridgescore(SInt16 a, SInt16 b, SInt16 q, SInt16 d, SInt16 e);
