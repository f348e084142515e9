// The live-video procedures: capture, averaging and movies from the frame grabber.
#include <algorithm>
#include <string>

#include "base/keys.h"
#include "base/strings.h"
#include "display/titles.h"

#include "base/messages.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "state/settings.h"
#include "display/stackservices.h"
#include "stacks/video/capture.h"

namespace {

// Runs the live-video procedures on the frame grabber. Videocommand picks the action by
// Macrocommand; movies and averaging first turn their option string into global capture settings,
// which Makemovie and Averageframes then work from. Option words are matched anywhere in the
// lowercased string.
bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

void makemovie() {
  Getlparen();
  const Str255 raw = Getstringexpr();
  Getcomma();
  const SInt32 frames = Getinteger();
  Getcomma();
  const double seconds = Getreal();
  Getrparen();
  if (Token == DoneT) return;
  const std::string exact(raw.view());
  // Exactly 'dialog' opens the dialog with the settings untouched, though frames and seconds must
  // still be given. With other words beside it, the settings are changed first.
  if (exact == "dialog") {
    Makemovie(true);
    return;
  }
  // Zero or fewer frames keeps the earlier number, and the cap of 16384 fits an SInt16. An
  // interval of 0 is accepted; a negative one keeps the old value.
  if (frames > 0) Frameswanted = SInt16(std::min<SInt32>(frames, 16384));
  if (seconds >= 0) Secondsperframe = seconds;
  const std::string o = Lowercase(raw).str();
  BlindMovieCapture = has(o, "blind");
  LG3BufferCapture = has(o, "buffer");
  TimeStamp = has(o, "stamp");
  UseExistingStack = has(o, "existing");
  // 'trigger' counts only together with 'first' or 'each'; with both, 'each' wins.
  TriggerFirstFrameOnly = true;
  if (has(o, "trigger") && has(o, "first")) ExternalTrigger = true;
  if (has(o, "trigger") && has(o, "each")) {
    ExternalTrigger = true;
    TriggerFirstFrameOnly = false;
  }
  if (LG3BufferCapture) {
    // Cleared again so that the refused option does not stay set after the run.
    LG3BufferCapture = false;
    Puterror("Capturing to an on-board frame buffer requires a Scion LG-3.");
    Abortmacro();
    return;
  }
  Makemovie(has(o, "dialog"));
}

void averageframes() {
  Gettoken();
  const bool given = Token == LeftParen;
  Putbacktoken();
  // Without arguments, averaging runs with the settings as they stand.
  if (!given) {
    Averageframes();
    return;
  }
  Getlparen();
  const std::string o = Lowercase(Getstringexpr()).str();
  Getcomma();
  const SInt32 frames = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  if (frames > 0) FramesToAverage = frames;
  VideoRateAveraging = false;
  SumFrames = has(o, "int") || has(o, "sum");
  IntegrateOnChip = false;
  VideoRateAveraging = has(o, "video");
  if (has(o, "camera") || has(o, "chip")) {
    Puterror("On-chip integration requires a Scion frame grabber.");
    Abortmacro();
    return;
  }
  // A frame count below 1 asks for the options first, and a false answer skips the averaging.
  if (frames < 1 && !Doaveragingoptions()) return;
  Averageframes();
}

}  // namespace

bool Videocommand() {
  switch (Macrocommand) {
    case Macroproc::Startcapturi:
      if (!Digitizing) Startdigitizing();
      return true;
    case Macroproc::Stopcapturin: Stopdigitizing(); return true;
    case Macroproc::Capture:
      if (!Vdig) Openvdig();
      if (!Vdig) {
        Macroerror("Frame grabber not installed");
        return true;
      }
      if (!Digitizing) Startdigitizing();
      Captureanddisplayframe();
      // Capture ends with live video stopped, even if it was running before.
      Stopdigitizing();
      return true;
    case Macroproc::Averageframe: averageframes(); return true;
    case Macroproc::Makemovie: makemovie(); return true;
    case Macroproc::Capturecolor: Capturecolor(); return true;
    default: return false;
  }
}
