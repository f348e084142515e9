// Entry points for external acquisition, filter and export plug-ins. The
// program loads no plug-in code: each entry point accepts its call and
// returns at once, so that the menu items and macro commands are accepted.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

void Loadacqplugin(const Str255& name);
void Runacqplugin(SInt16 item);
void Loadexportplugin(const Str255& name);
void Runexportplugin(SInt16 item);
void Loadfilterplugin(const Str255& name);
void Runfilterplugin(SInt16 item);
