// The messages held back by Holdmessages (base/messages.h), taken as texts.
#pragma once
#include <vector>

#include "platform/pstring.h"

// Ends holding and hands the held texts over instead of showing them (an
// unattended folder run writes them into its log).
std::vector<Str255> Takeheldmessages();
// How many messages are held now: with Alertsshown, what a caller can tell
// it was told while messages were held.
size_t Numheldmessages();
