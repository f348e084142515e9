#include "plots/pluginhooks.h"

// Running outside code from a folder is not something the program does; the
// hooks stay without effect.
void Loadacqplugin(const Str255&) {}
void Runacqplugin(SInt16) {}
void Loadexportplugin(const Str255&) {}
void Runexportplugin(SInt16) {}
void Loadfilterplugin(const Str255&) {}
void Runfilterplugin(SInt16) {}
