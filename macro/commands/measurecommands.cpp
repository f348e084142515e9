// The macro procedures that read and set results, choose what is measured,
// label the columns, analyse particles, calibrate the current image and take
// histograms. Each runs the routine of the Analyze menu with the macro's
// arguments in place of the dialog.
#include <algorithm>
#include <string>

#include "base/infowindow.h"
#include "base/strings.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/titles.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/loader.h"
#include "macro/tokens.h"
#include "measure/calibration.h"
#include "measure/densitycal.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "measure/units.h"
#include "measure/resultstext.h"
#include "display/histogram.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "state/init.h"
#include "state/settings.h"

namespace {

// Finds the word anywhere in the text, even inside a longer word, and is case-sensitive. The words
// searched for are lower-case, so calibrate and analyzeParticles lower their text first.
bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Parses all five variable references before storing anything, so a call that fails to parse
// leaves the macro's variables as they were.
void getResults() {
  Getlparen();
  SInt16 v[5];
  for (int k = 0; k < 5; ++k) {
    if (k > 0) Getcomma();
    v[k] = Getvarref();
  }
  Getrparen();
  // A Token of DoneT after parsing means the run has stopped; the procedures here test for it and
  // return before they change any setting.
  if (Token == DoneT) return;
  // Results are counted from 1 and Mcount is used directly as the row of the latest one, so it
  // must be at least 1 and lie inside Pixelcount.
  if (Mcount < 1 || size_t(Mcount) >= Pixelcount.size()) {
    Macroerror("No results");
    return;
  }
  Storevariable(v[0], Pixelcount[size_t(Mcount)]);
  Storevariable(v[1], Results.Meanvalue);
  Storevariable(v[2], Results.Modevalue);
  Storevariable(v[3], Results.Minvalue);
  Storevariable(v[4], Results.Maxvalue);
}

void setCounter() {
  Getlparen();
  const SInt32 n = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  if (n < 0 || n > MaxMeasLong) {
    Macroerror("Argument out of range");
    return;
  }
  if (n == 0) Resetcounter();
  // Rows that come into use are cleared before the counter covers them: going from 3 to 5 clears 4
  // and 5, going from 5 to 3 clears none. Mcount must change after the loop, which starts from its
  // old value.
  for (SInt32 i = Mcount + 1; i <= n; ++i) Clearresults(i);
  Mcount = n;
  if (!Macroupdatesoff) {
    Updatelist();
    Showinfo();
  }
}

void updateResult() {
  Showinfo();
  if (Mcount < 1) return;
  // The line of the latest result is removed first, so that appending it again replaces it instead
  // of listing it twice.
  Deletelines(Mcount, Mcount);
  Appendresults();
}

void setOptions() {
  const std::string o = Getoptionstring();
  if (Token == DoneT) return;
  const UInt32 old = Measurements;
  // The set is built up from nothing, so a measurement whose word is absent is switched off, even
  // one that setLabel had switched on.
  UInt32 m = 0;
  auto add = [&](const char* word, int kind) {
    if (has(o, word)) m |= Measurementbit(kind);
  };
  add("minor", 7);
  add("area", 0);
  add("mean", 1);
  add("st", 2);
  add("center", 3);
  add("mode", 4);
  add("per", 5);
  add("length", 5);
  add("major", 6);
  add("angle", 8);
  add("int", 9);
  add("max", 10);
  add("bbox", 11);
  static const char* const kUser[] = {"1", "2", "3", "4", "5", "6"};
  // The digits choose user columns: "3" has k = 2 and gives kind 14, the kind Setuser3labe passes
  // to setLabel. The two numberings must stay in step.
  for (int k = 0; k < 6; ++k) add(kUser[k], 12 + k);
  Measurements = m;
  Updatefitellipse();
  if (Measurements != old) Updatelist();
}

// The label setters: the column's label and its measurement kind.
void setLabel(Str11& label, int kind) {
  Str255 text = Gettextlist(false);
  if (Token == DoneT) return;
  // Cut before the comparison below, so a long text that shortens to the present label does not
  // count as a change.
  if (text.length() > 9) text = Str255(text.str().substr(0, 9));
  const bool changed = label.str() != text.str();
  label = Str11(text.str());
  // Naming a column also switches its measurement on and leaves the other measurements alone.
  Measurements |= Measurementbit(kind);
  Showinfo();
  if (changed) Updatelist();
}

void analyzeParticles() {
  Gettoken();
  // Looks one token ahead and puts it back: without an argument list the analysis runs with the
  // settings already in force.
  const bool given = Token == LeftParen;
  Putbacktoken();
  if (!given) {
    Analyzeparticles();
    return;
  }
  const std::string o = Lowercase(Gettextlist(false)).str();
  if (Token == DoneT) return;
  // This word takes precedence: any others in the text are ignored, and no analysis runs if the
  // dialog returns false.
  if (has(o, "dialog")) {
    if (Doapdialog()) Analyzeparticles();
    return;
  }
  // Each flag is assigned, not just raised: "label reset" turns on LabelParticles and APReset and
  // turns the other five off. They keep these values for later calls without arguments, apart from
  // Clearinvalidparticles.
  LabelParticles = has(o, "label");
  OutlineParticles = has(o, "outline");
  IgnoreParticlesTouchingEdge = has(o, "ignore");
  IncludeHoles = has(o, "include");
  APReset = has(o, "reset");
  APstopAtMax = has(o, "stopat");
  Clearinvalidparticles = has(o, "blank");
  Analyzeparticles();
  // Blanking lasts for this one analysis, so it is switched off again as soon as the run returns.
  Clearinvalidparticles = false;
}

void calibrate() {
  Getlparen();
  const std::string fit = Lowercase(Getstringexpr()).str();
  if (Token == DoneT) return;
  // 0 is a valid kind (straight), so a fit that was not found needs a negative value.
  SInt32 kind = -1;
  static const struct {
    const char* word;
    SInt32 kind;
  } kFits[] = {{"straight", 0}, {"rodbard", 8}, {"od", 11}, {"uncal", 10}, {"exp", 5}, {"log", 7},
               {"pow", 6},      {"poly2", 1},   {"poly3", 2}, {"poly4", 3},  {"poly5", 4}};
  // The first match wins, so the table's order matters: "rodbard" contains "od" and would get kind
  // 11 instead of 8 if "od" came before it.
  for (const auto& f : kFits)
    if (has(fit, f.word)) {
      kind = f.kind;
      break;
    }
  if (kind < 0) {
    Macroerror("Unknown fit");
    return;
  }
  // These two kinds take no unit or standards, so the closing parenthesis must follow the fit's
  // name directly.
  if (kind == 10 || kind == 11) {
    Getrparen();
    if (Token == DoneT) return;
    Info->DensityFunction = kind;
    Calibrate();
    return;
  }
  Getcomma();
  const Str255 unit = Getstringexpr();
  double measured[21] = {}, known[21] = {};
  SInt32 n = 0;
  // Reads pairs of measured and known values for as long as a comma follows; the token that ends
  // the list is put back for Getrparen.
  for (;;) {
    Gettoken();
    if (Token != comma) {
      Putbacktoken();
      break;
    }
    const double m = Getexpression();
    Getcomma();
    const double k = Getexpression();
    if (Token == DoneT) return;
    // Pairs are stored from slot 1, and the limit of 20 keeps the index inside the 21-element
    // arrays.
    n = std::min<SInt32>(n + 1, 20);
    measured[n] = m;
    known[n] = k;
  }
  Getrparen();
  if (Token == DoneT) return;
  if (n < 2) {
    Macroerror("More arguments expected");
    return;
  }
  // The image is first changed here, after all the arguments are parsed and counted, so a rejected
  // list of standards leaves its calibration as it was.
  Info->DensityFunction = kind;
  Info->ZUnit = Str15(unit.str().substr(0, 15));
  Nknownvalues = Nstandards = SInt16(n);
  // The standards take the place of results 1 to n, as if they had been measured. Calibrate has no
  // parameters, so the values, their counts and the fit must be in the shared state before it is
  // called.
  for (SInt32 j = 1; j <= n; ++j) {
    Clearresults(j);
    Umean[j] = measured[j];
    if (size_t(j) < Mean.size()) Mean[size_t(j)] = single(measured[j]);
    Standardvalues[j] = known[j];
  }
  Mcount = n;
  Updatelist();
  Calibrate();
}

void setScale() {
  Getlparen();
  const double scale = Getreal();
  Getcomma();
  const Str255 unit = Getstringexpr();
  Gettoken();
  // 0 stands for "not given"; the code below then makes the pixels square.
  double aspect = 0;
  if (Token == comma) aspect = Getreal();
  else Putbacktoken();
  Getrparen();
  if (Token == DoneT) return;
  // An empty unit hands over to Setscale, and the scale and aspect parsed above are not used.
  if (unit.empty()) {
    Setscale();
    return;
  }
  if (scale < 0) {
    Macroerror("Scale<0");
    return;
  }
  const std::string u = Lowercase(unit).str().substr(0, 11);
  Info->XYUnit = Str11(u);
  Info->XScale = scale;
  if (aspect > 0) {
    Info->PixelAspectRatio = aspect;
    // The aspect ratio divides the vertical scale: a scale of 10 with an aspect of 2 gives a
    // YScale of 5.
    Info->YScale = scale / aspect;
  } else {
    Info->YScale = scale;
    Info->PixelAspectRatio = 1;
  }
  // A scale of 0 or a unit of pixels marks the image as uncalibrated, and getScale then reports 1
  // and "pixel" whatever was stored above.
  Info->SpatiallyCalibrated = u != "pixel" && u != "pixels" && scale != 0;
  Updatetitlebar();
}

void getScale() {
  Getlparen();
  const SInt16 scale = Getvarref();
  Getcomma();
  Gettoken();
  if (Token != StringVariable) {
    // Complains only if the run is still going; with DoneT it has already stopped.
    if (Token != DoneT) Macroerror("String variable expected");
    return;
  }
  // Taken before the next Gettoken, which moves on to another token.
  const SInt16 unit = Tokenstackloc;
  Gettoken();
  SInt16 aspect = 0;
  if (Token == comma) aspect = Getvarref();
  else Putbacktoken();
  Getrparen();
  if (Token == DoneT) return;
  const bool calibrated = Info->SpatiallyCalibrated;
  Storevariable(scale, calibrated ? Info->XScale : 1.0);
  if (Macrosp->Stack[unit].Str) Setstringtext(Macrosp->Stack[unit].Str, calibrated ? Str255(Info->XYUnit.str()) : Str255("pixel"));
  Storevariable(aspect, calibrated ? Info->PixelAspectRatio : 1.0);
}

void getHistogram() {
  Getlparen();
  SInt32 v[4];
  for (int k = 0; k < 4; ++k) {
    if (k > 0) Getcomma();
    v[k] = Getinteger();
  }
  Getrparen();
  if (Token == DoneT) return;
  // A width or height below 1 is raised to 1, so the rectangle is never empty before it is limited
  // to 16 bits.
  const SInt32 w = std::max<SInt32>(v[2], 1), h = std::max<SInt32>(v[3], 1);
  auto clamp16 = [](SInt32 x) { return SInt16(std::clamp<SInt32>(x, -32768, 32767)); };
  // The rectangle stands in for the selection while the histogram is taken.
  const Rect kept = Info->RoiRect;
  const bool shown = Info->RoiShowing;
  // The arguments come as left, top, width, height, but a Rect is top, left, bottom, right: (10,
  // 20, 30, 40) becomes {20, 10, 60, 40}.
  Info->RoiRect = Rect{clamp16(v[1]), clamp16(v[0]), clamp16(v[1] + h), clamp16(v[0] + w)};
  Info->RoiShowing = true;
  Getrecthistogram();
  // Must be reached on every path after the swap, or the macro's rectangle would stay behind as
  // the image's selection.
  Info->RoiRect = kept;
  Info->RoiShowing = shown;
}

void precision() {
  Getlparen();
  const SInt32 decimals = Getinteger();
  Gettoken();
  SInt32 width = 0;
  bool given = false;
  if (Token == comma) {
    width = Getinteger();
    given = true;
  } else {
    Putbacktoken();
  }
  Getrparen();
  if (Token == DoneT) return;
  // Each value is checked separately and ignored when out of range: (3, 20) sets three decimals
  // and leaves the field width alone.
  if (decimals >= 0 && decimals <= 12) Precx = SInt16(decimals);
  if (given && width >= 1 && width <= 18) FieldWidth = SInt16(width);
}

void setParticles() {
  Getlparen();
  const SInt32 lo = Getinteger();
  Getcomma();
  const SInt32 hi = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  MinParticleSize = lo;
  MaxParticleSize = hi;
}

// Changes the setting through the reference only if the whole argument list was parsed, so a
// failed call keeps the old value.
void booleanSetting(bool& setting) {
  Getlparen();
  const bool b = Getboolean();
  Getrparen();
  if (Token != DoneT) setting = b;
}

bool imageNeeded() { return Needimage(); }

}  // namespace

// Runs the procedure named by Macrocommand. True means the code belongs here, even if the
// procedure ended in an error; false means that nothing was done and the code is not one of these.
bool Measurecommand() {
  switch (Macrocommand) {
    case Macroproc::Getresults: getResults(); return true;
    case Macroproc::Setcounter: setCounter(); return true;
    case Macroproc::Resetcounter: Resetcounter(); return true;
    case Macroproc::Updateresult: updateResult(); return true;
    case Macroproc::Showresults:
      Showresults();
      Updatelist();
      return true;
    case Macroproc::Copyresults:
      if (Mcount < 1) Macroerror("Copy Results failed");
      else Copyresults();
      return true;
    case Macroproc::Setoptions: setOptions(); return true;
    // User columns 1 to 9 are kinds 12 to 20; setOptions has words only for the first six of them.
    case Macroproc::Setuser1labe: setLabel(User1label, 12); return true;
    case Macroproc::Setuser2labe: setLabel(User2label, 13); return true;
    case Macroproc::Setuser3labe: setLabel(User3label, 14); return true;
    case Macroproc::Setuser4labe: setLabel(User4label, 15); return true;
    case Macroproc::Setuser5labe: setLabel(User5label, 16); return true;
    case Macroproc::Setuser6labe: setLabel(User6label, 17); return true;
    case Macroproc::Setuser7labe: setLabel(User7label, 18); return true;
    case Macroproc::Setuser8labe: setLabel(User8label, 19); return true;
    case Macroproc::Setuser9labe: setLabel(User9label, 20); return true;
    case Macroproc::Setmajorlabe: setLabel(Majorlabel, 6); return true;
    case Macroproc::Setminorlabe: setLabel(Minorlabel, 7); return true;
    case Macroproc::Setparticles: setParticles(); return true;
    case Macroproc::Analyzeparti: analyzeParticles(); return true;
    case Macroproc::Adjustareas: booleanSetting(WandAdjustAreas); return true;
    case Macroproc::Ignorepartic: booleanSetting(IgnoreParticlesTouchingEdge); return true;
    case Macroproc::Outlineparti: booleanSetting(OutlineParticles); return true;
    case Macroproc::Labelparticl: booleanSetting(LabelParticles); return true;
    case Macroproc::Includeinter: booleanSetting(IncludeHoles); return true;
    case Macroproc::Wandautomeas: booleanSetting(WandAutoMeasure); return true;
    case Macroproc::Redirect: booleanSetting(RedirectSampling); return true;
    case Macroproc::Setprecision: precision(); return true;
    case Macroproc::Calibrate: calibrate(); return true;
    case Macroproc::Setscale: setScale(); return true;
    case Macroproc::Getscale: getScale(); return true;
    case Macroproc::Getxyscale:  // getxyscale: the added name of getscale
      if (imageNeeded()) getScale();
      return true;
    case Macroproc::Showhistogra:
      Dohistogram();
      Drawhistogram();
      return true;
    case Macroproc::Gethistogram: getHistogram(); return true;
    default: return false;
  }
}
