/*
 * Hands beeps and parsed 'snd ' samples to the current front end; a channel only stores its
 * settings and counts the sounds started on it.
 */
#include "platform/sound/sound.h"

#include <new>

#include "platform/frontend/frontend.h"
#include "platform/resources/templates.h"

void SysBeep(SInt16) { CurrentFrontEnd()->beep(); }

SInt32 BeepCount() { return SInt32(CurrentFrontEnd()->beepCount()); }

OSErr SndNewChannel(SndChannelPtr* chan, SInt16 synth, SInt32 init, void* userRoutine) {
  if (!chan) return paramErr;
  if (synth != 0 && synth != 5) return badChannel;  // only sampled sound is played
  // A channel passed in by the caller is reused and keeps its played count.
  if (!*chan) {
    *chan = new (std::nothrow) SndChannel;
    if (!*chan) return memFullErr;
  }
  (**chan).synth = synth;
  (**chan).init = init;
  (**chan).userRoutine = userRoutine;
  return noErr;
}

OSErr SndDisposeChannel(SndChannelPtr chan, Boolean) {
  if (!chan) return badChannel;
  delete chan;
  return noErr;
}

OSErr SndPlay(SndChannelPtr chan, Handle sndHandle, Boolean) {
  if (!sndHandle || !*sndHandle) return badFormat;
  SoundSamples sound;
  if (!ParseSound(sndHandle, sound)) return badFormat;
  // Written as a negated range so that NaN is refused too. The 0.5 below rounds: 22254.5 becomes
  // 22255.
  if (!(sound.rate >= 1.0 && sound.rate <= 1.0e6)) return badFormat;
  if (chan) ++chan->played;
  if (!sound.samples.empty())
    CurrentFrontEnd()->playSound(sound.samples.data(), sound.samples.size(), UInt32(sound.rate + 0.5));
  return noErr;
}
