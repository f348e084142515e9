// The marching outline of the active image's selection.
#pragma once

// One redraw of the outline with the next phase of the ants; the outline
// never stays in the image's pixels afterwards.
void Animateroi();
