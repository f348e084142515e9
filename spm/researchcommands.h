// The menu rows of the research analyses (shell/dispatch.cpp's kCommands).
#pragma once
#include "platform/types.h"

void Researchcurvature(SInt16 item);
void Researchstrandlengths(SInt16 item);
void Researchquasisymmetry(SInt16 item);
void Researchentanglement(SInt16 item);
void Researchmatchingshapes(SInt16 item);
void Researchdisplacements(SInt16 item);
void Researchfacets(SInt16 item);
