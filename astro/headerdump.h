// The header listings of astronomical and planetary images: the header of
// the front image's own file, line by line, in a text window.
#pragma once

void Dofitsparamdump();
void Dosbigparamdump();
void Dopdsparamdump();
