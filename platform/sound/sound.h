// Sound: the system beep and sampled 'snd ' resources, played through the
// front end (the headless one only counts them).
#pragma once
#include "platform/memory/memory.h"
#include "platform/types.h"

constexpr OSErr badChannel = -205;
constexpr OSErr badFormat = -206;

struct SndCommand {
  UInt16 cmd = 0;
  SInt16 param1 = 0;
  SInt32 param2 = 0;
};

// A channel: sounds on it play one after the other through the front end.
struct SndChannel {
  SInt16 synth = 0;
  SInt32 init = 0;
  void* userRoutine = nullptr;
  SInt32 played = 0;  // sounds started on the channel
};
using SndChannelPtr = SndChannel*;

void SysBeep(SInt16 duration);
// The beeps asked for so far (headless runs count them for tests).
SInt32 BeepCount();

// *chan null makes a channel; synth 0 or 5 (sampled) only.
OSErr SndNewChannel(SndChannelPtr* chan, SInt16 synth, SInt32 init, void* userRoutine);
OSErr SndDisposeChannel(SndChannelPtr chan, Boolean quietNow);
// Plays a format 1 or 2 'snd ' with 8-bit samples; a malformed one answers
// badFormat and plays nothing. A null channel plays on the front end's own.
OSErr SndPlay(SndChannelPtr chan, Handle sndHandle, Boolean async);
