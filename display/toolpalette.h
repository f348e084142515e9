// Drawing the Tools palette from its picture: the current tool inverted, the
// line-selection kind, the line-width mark and the colour swatches.
#pragma once

void Drawtools();
