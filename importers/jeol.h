// The 8-bit images of JEOL scanning electron microscopes: the IPS2000
// frame store (12), JEOL Windows SEM with its ".PAR" file (1), JSM with a
// text header (40) and JSM-35C (71).
#pragma once
#include <string>

#include "platform/pstring.h"
#include "platform/types.h"

bool Openjeolsemimage();
bool Openjeolwinsemimage();
bool Openjeoljsmimage();
bool Openjsm35csemimage();

// The magnification a JEOL Windows SEM parameter file's first 32 bytes give
// (0 when none can be read).
SInt32 Jeolparmagnification(const UInt8* par, SInt32 count);
// The magnification and voltage texts of a JSM parameter text.
void Jeoljsmtexts(const std::string& text, std::string& magnification, std::string& voltage);
