// The Apple events the program answers: open application, open and print
// documents (files named on the command line, dropped on the window, or
// given to --print), quit (the window closed, SIGTERM) and preferences.
#pragma once
#include "platform/events/appleevents.h"
#include "platform/files/files.h"

constexpr OSErr errAEParamMissed = -1715;

// Installs the handlers (once at start-up); errors are ignored.
void Installappleevents();
OSErr Handleopenapp(const AppleEvent* event, AppleEvent* reply, SInt32 refCon);
OSErr Handleopendocs(const AppleEvent* event, AppleEvent* reply, SInt32 refCon);
OSErr Handleprintdocs(const AppleEvent* event, AppleEvent* reply, SInt32 refCon);
OSErr Handlequit(const AppleEvent* event, AppleEvent* reply, SInt32 refCon);
OSErr Handleprefs(const AppleEvent* event, AppleEvent* reply, SInt32 refCon);
// Opens (and with print, prints and closes) every document of the event's
// list; answers the result of the last one.
OSErr Opendocumentlist(const AppleEvent* event, AppleEvent* reply, SInt32 refCon, bool print);
// 0 when the handler has read every required parameter of the event.
OSErr Gotrequiredparams(const AppleEvent* event);
// 0 when the document opened (and, with print, was printed), -43 when not.
OSErr Openonedocument(const FSSpec& spec, bool print);
