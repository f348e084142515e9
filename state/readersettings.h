// The instrument readers' own settings, which the preferences keep.
#pragma once

// Take over the NanoScope display range and colour table (settings).
inline bool UseDILUT = false;
inline bool UseDICT = false;
