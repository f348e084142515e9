// The frame rectangle of a video (inside its dark camera border), the two
// saved selections made from it and the area in which vessels are analysed.
#pragma once

// Frame 1 of Mcavideoinfo: Mcavalidrect := the rectangle inside the dark border.
void Setframerect();
// Selections 1 (frame) and 2 (inset by 20, the vessel rectangle) and Mcavalidrectarea.
void Savevalidrects();
// After stabilisation: shrinks the frame rectangle by the extreme shifts of Sh.
void Adjustvalidrect();
