// The macro procedures of the 3-D plot, the stack projection, the surface
// plot, the plug-in hooks and the spectroscopy maps.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "plots/plot3d.h"
#include "plots/pluginhooks.h"
#include "plots/spectroscopy.h"
#include "process/surfaceplot.h"
#include "stacks/projection.h"

namespace {

// Read once "project" or "setprojectio" has run in the macro: "project" then
// runs without its dialog.
bool Projectsettingsgiven = false;

std::string lowered(const Str255& s) {
  std::string t = s.str();
  // tolower is undefined for negative values other than EOF, so the cast is needed for characters
  // above 127 where char is signed.
  for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// Returns a string even when parsing failed, so callers must test Token for DoneT before they use
// it.
Str255 stringArgument() {
  Getlparen();
  Str255 s = Getstringexpr();
  Getrparen();
  return s;
}

void setplot3dgeo() {
  double v[6] = {};
  if (!Getexpressions(v, 6)) return;
  // Stored as given: the plot limits what it draws with.
  ThetaView = Roundaway16(v[0]);
  PhiView = Roundaway16(v[1]);
  ThetaLight = Roundaway16(v[2]);
  PhiLight = Roundaway16(v[3]);
  // The scale is the sixth value: (30, 60, 50, 100, 1, 4) sets it to 4.
  Zscale3d = Roundaway16(v[5]);
}

void setplot3dopt() {
  Getlparen();
  const std::string text = lowered(Getstringexpr());
  Getcomma();
  const double pc = Getexpression();
  Getrparen();
  if (Token == DoneT) return;
  LUTpc = Roundaway16(pc);
  // The tests below are independent and run in order. A word that is absent leaves its setting
  // alone, and of two that conflict the later test wins: "better faster" ends with Better false.
  auto has = [&](const char* k) { return text.find(k) != std::string::npos; };
  if (has("drawaxes")) Draw3dAxes = true;
  if (has("noaxes")) Draw3dAxes = false;
  // Two flags hold three ways of shading: both false for the table alone, only DoShadowCalc for
  // shadows, both true for the mixture.
  if (has("uselut")) DoShadowCalc = DoMixed3dPlot = false;
  if (has("useshadows")) DoShadowCalc = true, DoMixed3dPlot = false;
  if (has("useboth")) DoShadowCalc = DoMixed3dPlot = true;
  if (has("2dplot")) Do3dPlot = Do4dPlot = false;
  if (has("3dplot")) Do3dPlot = true, Do4dPlot = false;
  if (has("4dplot")) Do4dPlot = true, Do3dPlot = false;
  if (has("better")) Better = true;
  if (has("faster")) Better = false;
}

// Takes two forms: an axis or method name alone, or a setting's name followed by a value. Names
// must match in full, though not in case.
void setprojectio() {
  Getlparen();
  const std::string t = lowered(Getstringexpr());
  if (t == "x-axis" || t == "y-axis" || t == "z-axis") {
    Getrparen();
    if (Token != DoneT) Axisofrotation = t == "x-axis" ? 0 : t == "y-axis" ? 1 : 2;
  } else if (t == "nearest" || t == "brightest" || t == "mean") {
    Getrparen();
    if (Token != DoneT) Projectionmethod = t == "nearest" ? 0 : t == "brightest" ? 1 : 2;
  } else {
    Getcomma();
    const double v = Getexpression();
    Getrparen();
    if (Token == DoneT) return;
    const SInt16 r = Roundaway16(v);
    // The yes-or-no settings test the value before rounding, so 0.4 counts as yes.
    if (t == "save") Saveprojections = v != 0;
    else if (t == "minimize") MinProjSize = v != 0;
    else if (t == "initial") Initangle = r;
    else if (t == "total") Totalangle = r;
    else if (t == "increment") Angleinc = r;
    else if (t == "opacity") Opacity = r;
    else if (t == "surface") Depthcuesurf = SInt16(100 - r);
    else if (t == "interior") Depthcueint = SInt16(100 - r);
    else {
      Macroerror(Str255("String not recognized: ") + Str255(t.c_str()));
      return;
    }
  }
  // Not reached with an unknown name, so such a call does not make project skip its dialog.
  if (Token != DoneT) Projectsettingsgiven = true;
}

void project() {
  // NoInfo stands for no image, so it is ruled out before StackInfo is looked at.
  if (Info == NoInfo || !Info->StackInfo) {
    Macroerror("Stack required");
    return;
  }
  if (Projectsettingsgiven) {
    // With no dialog to ask for it, a spacing that is zero or negative is replaced by 1 before
    // projecting.
    if (Info->StackInfo->SliceSpacing <= 0) Info->StackInfo->SliceSpacing = 1.0f;
    // While density slicing is on, its range also becomes the transparency range of the
    // projection.
    if (DensitySlicing) {
      Transparencylower = Slicestart;
      Transparencyupper = Sliceend;
    }
    Doprojection();
  } else if (Showprojectdialogbox()) {
    Doprojection();
  } else {
    // Declining the dialog stops the whole macro, not just this step.
    Abortmacro();
    return;
  }
  // Once one projection has been run, later ones in the same macro go ahead without the dialog.
  Projectsettingsgiven = true;
}

}  // namespace

// The flag outlives a macro run, and this is the only way to clear it. Without this call, settings
// from an earlier run would keep the dialog from appearing.
void Resetplotcommands() { Projectsettingsgiven = false; }

// Returns true for each code it recognises, including when an image is lacking or the arguments
// fail to parse, and false only for codes that belong elsewhere.
bool Plotcommand() {
  switch (Macrocommand) {
    case Macroproc::Plot3d:  // plot3d
      if (!Needimage()) return true;
      Doplot3d();
      return true;
    case Macroproc::Setplot3dgeo: setplot3dgeo(); return true;
    case Macroproc::Setplot3dopt: setplot3dopt(); return true;
    case Macroproc::Project: project(); return true;
    case Macroproc::Setprojectio: setprojectio(); return true;
    case Macroproc::Surfaceplot:  // surfaceplot
      if (!Needimage()) return true;
      Plotsurface();
      return true;
    case Macroproc::Acquire: {
      const Str255 s = stringArgument();
      if (Token != DoneT) Loadacqplugin(s);
      return true;
    }
    case Macroproc::Callfilter: {
      const Str255 s = stringArgument();
      if (Token != DoneT) Loadfilterplugin(s);
      return true;
    }
    case Macroproc::Callexport: {
      const Str255 s = stringArgument();
      if (Token != DoneT) Loadexportplugin(s);
      return true;
    }
    case Macroproc::Makestsmap: {  // makestsmap(bias): no prompt while the macro runs
      Getlparen();
      const double bias = Getexpression();
      Getrparen();
      // The argument is parsed before the image is asked for, and a failed parse skips that second
      // check.
      if (Token == DoneT || !Needimage()) return true;
      Makestsmap(bias);
      return true;
    }
    case Macroproc::Makestsstack:  // makestsstack
      if (!Needimage()) return true;
      Makestsstack();
      return true;
    default: return false;
  }
}
